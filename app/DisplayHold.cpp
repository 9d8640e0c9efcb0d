// The held connection, opened and closed with Xlib.
#include "app/DisplayHold.h"

#include <X11/Xlib.h>

DisplayHold::DisplayHold() : display(XOpenDisplay(nullptr))
{
}

DisplayHold::~DisplayHold()
{
    if (display) XCloseDisplay(static_cast<Display*>(display));
}
