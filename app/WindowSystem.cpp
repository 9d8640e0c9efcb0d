// Short Xlib conversations on private connections, made before the engine's own.
#include "app/WindowSystem.h"

#include <OgreException.h>

#include <X11/Xlib.h>

namespace {

Display* openDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = XDisplayName(nullptr);
        OGRE_EXCEPT(Ogre::Exception::ERR_RENDERINGAPI_ERROR,
                    std::string("Cannot open the X display '") + (name ? name : "") + "'.", "openDisplay");
    }
    return display;
}
}  // namespace

void createCloseRequestAtom()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XInternAtom(display, CLOSE_REQUEST_ATOM, False);
    // Atoms outlive the client that made them.
    XCloseDisplay(display);
}

ScreenSize screenSize()
{
    Display* display = openDisplay();
    const ScreenSize screen{DisplayWidth(display, DefaultScreen(display)),
                            DisplayHeight(display, DefaultScreen(display))};
    XCloseDisplay(display);
    return screen;
}
