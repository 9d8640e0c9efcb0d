// The engine's configuration dialog (an Xt program inside the engine's helper library) knows
// no close request: a window manager then kills its connection, and a dialog window destroyed
// from outside leaves it waiting for ever. Its realisation of the top-level shell is taken
// over here, the one moment its window exists and can be given what it lacks: the close
// request among its protocols, and a handler that ends it as its Cancel button does.
#include "app/WindowSystem.h"

#include <X11/Intrinsic.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

namespace {

Atom closeRequestAtom = None;

void closeAsCancel(Widget shell, XtPointer, XEvent* event, Boolean*)
{
    const bool closeRequest = event->type == ClientMessage && event->xclient.format == 32 &&
                              Atom(event->xclient.data.l[0]) == closeRequestAtom;
    const bool destroyed = event->type == DestroyNotify && event->xdestroywindow.window == XtWindow(shell);
    // Leaving the main loop without Accept is how the dialog answers "cancelled".
    if (closeRequest || destroyed) XtAppSetExitFlag(XtWidgetToApplicationContext(shell));
}

}  // namespace

// Takes the place of the toolkit's function for the whole program (the executable's symbols
// come first), and calls the toolkit's own.
extern "C" void XtRealizeWidget(Widget widget)
{
    using Realize = void (*)(Widget);
    static const auto realize = reinterpret_cast<Realize>(dlsym(RTLD_NEXT, "XtRealizeWidget"));
    realize(widget);
    if (XtParent(widget) || !XtIsRealized(widget)) return;  // only top-level shells
    Display* display = XtDisplay(widget);
    closeRequestAtom = XInternAtom(display, CLOSE_REQUEST_ATOM, False);
    XSetWMProtocols(display, XtWindow(widget), &closeRequestAtom, 1);
    // Client messages are not selected by any mask: the handler asks for them as non-maskable.
    XtAddEventHandler(widget, StructureNotifyMask, True, closeAsCancel, nullptr);
}
