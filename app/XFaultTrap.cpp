// Xlib's handlers are plain functions with no context of their own: the phase and the first
// error live in this file, and nowhere else.
#include "app/XFaultTrap.h"

#include "app/ErrorReport.h"
#include "app/RendererPreparation.h"

#include <OgreException.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

std::string firstGameXError;

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

int keepFirstXError(Display* display, XErrorEvent* event)
{
    if (firstGameXError.empty()) {
        char text[256] = "";
        XGetErrorText(display, event->error_code, text, sizeof text);
        // Core requests have names; an extension's only its major and minor numbers.
        const std::string numbers = std::to_string(event->request_code) + "." + std::to_string(event->minor_code);
        char request[128] = "";
        XGetErrorDatabaseText(display, "XRequest", std::to_string(event->request_code).c_str(),
                              ("request " + numbers).c_str(), request, sizeof request);
        firstGameXError = std::string("X error ") + text + " in " + request + " on resource " +
                          std::to_string(event->resourceid) + ".";
    }
    return 0;
}

[[noreturn]] int endWithErrorLine(Display* display)
{
    // _Exit runs no destructor: the preparation helper is ended here, not left to die after.
    endChildProcesses();
    reportFatalError(std::string("The connection to the X server ") + DisplayString(display) +
                     " was lost.");
    std::_Exit(1);
}

// A window manager kills the connection of a window that does not take close requests: if
// the server still answers, the dialog was closed, not lost.
[[noreturn]] int endDialog(Display* display)
{
    if (Display* again = XOpenDisplay(DisplayString(display))) {
        XCloseDisplay(again);
        endChildProcesses();
        std::_Exit(0);
    }
    endWithErrorLine(display);
}

// The X library writes to its connection without asking the kernel to spare it the broken-pipe
// signal: when the server is gone and the next thing a connection does is a write, not a read,
// that signal would end the process before the lost connection reaches the handlers here.
// Ignored, the write fails instead and the loss ends the way every other one does.
void letLostConnectionsReachTheHandlers()
{
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

void trapDialogXFaults()
{
    letLostConnectionsReachTheHandlers();
    XSetErrorHandler(ignoreXError);
    XSetIOErrorHandler(endDialog);
}

void trapGameXFaults()
{
    letLostConnectionsReachTheHandlers();
    XSetErrorHandler(keepFirstXError);
    XSetIOErrorHandler(endWithErrorLine);
}

void throwIfXFailed()
{
    if (!firstGameXError.empty()) {
        OGRE_EXCEPT(Ogre::Exception::ERR_RENDERINGAPI_ERROR, firstGameXError, "the X server");
    }
}
