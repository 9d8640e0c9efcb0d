// The renderer's largest viewport is asked of GL itself, in the game's context: the engine's
// capabilities do not carry it.
#include "app/WindowSizeGuard.h"

#include <OgreLogManager.h>
#include <OgreRenderWindow.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {
std::string sizeText(ScreenSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// The smaller of the screen and the largest viewport of the renderer in the current context.
ScreenSize drawableLimit(ScreenSize screen)
{
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    if (largest[0] <= 0 || largest[1] <= 0) return screen;
    return {std::min(screen.width, int(largest[0])), std::min(screen.height, int(largest[1]))};
}
}  // namespace

WindowSizeGuard::WindowSizeGuard(Ogre::RenderWindow* window, ScreenSize screen)
    : WindowSizeGuard(window, drawableLimit(screen), currentWindowSize, queuedWindowSize)
{
}

WindowSizeGuard::WindowSizeGuard(Ogre::RenderWindow* window, ScreenSize limit, SizeOfWindow sizeOf,
                                 QueuedSize queued)
    : window(window), limit(limit), sizeOf(std::move(sizeOf)), queued(std::move(queued))
{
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
    const std::optional<ScreenSize> coming = queued(*window);
    if (coming && keepWithin(*coming)) return;
    const ScreenSize engineSize{int(window->getWidth()), int(window->getHeight())};
    if (engineSize.width == seen.width && engineSize.height == seen.height) return;
    seen = engineSize;
    keepWithin(sizeOf(*window));
}

bool WindowSizeGuard::keepWithin(ScreenSize now)
{
    if (now.width <= limit.width && now.height <= limit.height) return false;
    const ScreenSize kept{std::min(now.width, limit.width), std::min(now.height, limit.height)};
    Ogre::LogManager::getSingleton().logMessage("Window: resized to " + sizeText(now) +
                                                ", beyond what the screen and the renderer hold (" +
                                                sizeText(limit) + "): " + sizeText(kept) + " instead.");
    resizeWindowNow(*window, kept);
    window->windowMovedOrResized();
    seen = {int(window->getWidth()), int(window->getHeight())};
    return true;
}
