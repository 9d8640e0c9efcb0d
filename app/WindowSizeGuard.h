// Keeps the game's window within what the renderer can draw into: another client (or a window
// manager) may resize it to any size the X server allows, and the software renderer faults on
// a drawable beyond its largest viewport. The renderer is never told of a size past the limit
// (limitDrawableSize), whenever in a frame the resize lands; the window itself is put back to
// the limit before its next frame is drawn, with one line in Ogre.log, and play goes on. Nothing
// asks the X server in a frame where the window was not resized: the size is read from the
// configure events already come, which the engine's message pump reads later.
#pragma once

#include "app/WindowSystem.h"

#include <OgreRenderTargetListener.h>

#include <functional>
#include <optional>

class WindowSizeGuard : public Ogre::RenderTargetListener {
public:
    // How the window's size is had from the X server (a round trip), and from the configure
    // events already come (none).
    using SizeOfWindow = std::function<ScreenSize(Ogre::RenderWindow&)>;
    using QueuedSize = std::function<std::optional<ScreenSize>(Ogre::RenderWindow&)>;

    // The limit: the smaller of the screen and the renderer's largest viewport.
    WindowSizeGuard(Ogre::RenderWindow* window, ScreenSize screen);
    // The limit as given, the sizes had through these.
    WindowSizeGuard(Ogre::RenderWindow* window, ScreenSize limit, SizeOfWindow sizeOf, QueuedSize queued);
    ~WindowSizeGuard() override;
    WindowSizeGuard(const WindowSizeGuard&) = delete;
    WindowSizeGuard& operator=(const WindowSizeGuard&) = delete;

    // Just before the window's first drawing of a frame, which is when the renderer next reads
    // the window's size: the configure events come since the engine's message pump ran say
    // whether it was resized; the X server is asked at the first frame, as the window may have
    // been given its size before the guard, and when the engine's own size of the window changed.
    void preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;

private:
    // Puts a window of this size back within the limit; false if it was within.
    bool keepWithin(ScreenSize now);

    Ogre::RenderWindow* window;
    ScreenSize limit;
    SizeOfWindow sizeOf;
    QueuedSize queued;
    // The engine's size of the window when the guard last knew it; none before the first look.
    ScreenSize seen{-1, -1};
};
