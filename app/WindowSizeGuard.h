// Keeps the game's window within what the renderer can draw into: another client (or a window
// manager) may resize it to any size the X server allows, and the software renderer faults on
// a drawable beyond its largest viewport. The renderer is never told of a size past the limit
// (limitDrawableSize), whenever in a frame the resize lands; the window itself is put back to
// the limit before its next frame is drawn, with one line in Ogre.log, and play goes on.
#pragma once

#include "app/WindowSystem.h"

#include <OgreRenderTargetListener.h>

class WindowSizeGuard : public Ogre::RenderTargetListener {
public:
    // The limit: the smaller of the screen and the renderer's largest viewport.
    WindowSizeGuard(Ogre::RenderWindow* window, ScreenSize screen);
    ~WindowSizeGuard() override;
    WindowSizeGuard(const WindowSizeGuard&) = delete;
    WindowSizeGuard& operator=(const WindowSizeGuard&) = delete;

    // Just before the window's first drawing of a frame, which is when the renderer next
    // reads the window's size.
    void preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;

private:
    Ogre::RenderWindow* window;
    ScreenSize limit;
};
