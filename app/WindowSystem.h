// What the game asks of the X server itself, around the window the engine makes.
#pragma once

#include "common/KeyboardLayout.h"

#include <OgrePrerequisites.h>

#include <optional>

// The atom a close request (a window manager's close button) names.
constexpr const char* CLOSE_REQUEST_ATOM = "WM_DELETE_WINDOW";

struct ScreenSize {
    int width;
    int height;
};

// Makes sure the close-request atom exists on the X server, before the engine starts: the
// engine only looks it up (never creates it) as its render system loads, and on a server
// where no client made it before (a fresh one with no window manager) it would ignore every
// close request to its window. Without a display it does nothing: there is no window to close,
// and a fault the start-up meets before the window must still be the one reported.
void createCloseRequestAtom();

// The keymap of the display the game runs on, read once at the start (a player changes layouts
// between games, not mid-flight); a US keyboard's where there is no display.
KeyboardLayout keyboardLayout();

// The size of the default screen of the display the game runs on.
ScreenSize screenSize();

// The size the X server gives the engine's window now, which may be newer than the engine's.
ScreenSize currentWindowSize(Ogre::RenderWindow& window);

// The size in the last configure event of the engine's window that the X server has sent and the
// engine has not read yet, or none. No round trip: it only reads what has already arrived, and
// leaves every event where it is for the engine's message pump.
std::optional<ScreenSize> queuedWindowSize(Ogre::RenderWindow& window);

// Asks the X server to give the engine's window this size, and returns once it has.
void resizeWindowNow(Ogre::RenderWindow& window, ScreenSize size);

// From now on the renderer is never told the engine's window is larger than this
// (DrawableSizeLimit.h): another client may resize the window at any moment of a frame, and what
// the renderer is told stays within what it can make; the window itself is put back by
// WindowSizeGuard. One Ogre.log line if it cannot be done.
void limitDrawableSize(Ogre::RenderWindow& window, ScreenSize limit);
