// The size the renderer is told of one window, limited: the software renderer asks the X server
// for its drawable's size whenever it sets a viewport, through Xlib (XGetGeometry) or XCB
// (xcb_get_geometry and its reply), at any moment of a frame, and sizes its buffers by the
// answer. This program's own definitions of those functions stand in for the libraries' for
// every caller in the process (the executable's symbols come first); each passes the call on
// to the library's own and changes nothing but the width and height it returns for that one
// window of that one connection. No other hook exists: the engine and Mesa's GLX take the
// size from the X server alone.
#pragma once

#include <string>

typedef struct _XDisplay Display;

struct DrawableLimit {
    int width;
    int height;
};

// From now on the window `window` of `display` (and of the XCB connection under it) answers
// no larger than `limit`, axis by axis. Returns the name of a library function it could not
// find (nothing is then limited), or an empty text.
std::string limitDrawableSize(Display* display, unsigned long window, DrawableLimit limit);
