// The renderer's largest viewport is asked of GL itself, in the game's context: the engine's
// capabilities do not carry it.
#include "app/WindowSizeGuard.h"

#include <OgreLogManager.h>
#include <OgreRenderWindow.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>

namespace {
std::string sizeText(ScreenSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}
}  // namespace

WindowSizeGuard::WindowSizeGuard(Ogre::RenderWindow* window, ScreenSize screen)
    : window(window), limit(screen)
{
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    if (largest[0] > 0 && largest[1] > 0)
        limit = {std::min(limit.width, int(largest[0])), std::min(limit.height, int(largest[1]))};
    limitDrawableSize(*window, limit);
    window->addListener(this);
}

WindowSizeGuard::~WindowSizeGuard()
{
    window->removeListener(this);
}

void WindowSizeGuard::preRenderTargetUpdate(const Ogre::RenderTargetEvent&)
{
    // Full screen, the window keeps the display's own mode.
    if (window->isFullScreen()) return;
    const ScreenSize now = currentWindowSize(*window);
    if (now.width <= limit.width && now.height <= limit.height) return;
    const ScreenSize kept{std::min(now.width, limit.width), std::min(now.height, limit.height)};
    Ogre::LogManager::getSingleton().logMessage("Window: resized to " + sizeText(now) +
                                                ", beyond what the screen and the renderer hold (" +
                                                sizeText(limit) + "): " + sizeText(kept) + " instead.");
    resizeWindowNow(*window, kept);
    window->windowMovedOrResized();
}
