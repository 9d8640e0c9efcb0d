// The engine's configuration dialog (an Xt program inside the engine's helper library) knows
// no close request: a window manager then kills its connection, and a dialog window destroyed
// from outside leaves it waiting for ever. Its realisation of the top-level shell is taken
// over here, the one moment its window exists and can be given what it lacks: the close
// request among its protocols, and a handler that ends it as its Cancel button does.
#include "app/WindowSystem.h"

#include <X11/Intrinsic.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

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
// come first: the link names it among them), and calls the toolkit's own. The toolkit has no
// hook of its own for this: its per-display hooks exist only on the dialog's connection, which
// the engine opens and keeps to itself. Nothing changes but for a top-level shell as it is
// first realised; the dialog is the program's one Xt client.
extern "C" void XtRealizeWidget(Widget widget)
{
    using Realize = void (*)(Widget);
    static const auto realize = reinterpret_cast<Realize>(dlsym(RTLD_NEXT, "XtRealizeWidget"));
    if (!realize) {
        // Only a caller that found the toolkit comes here, so the toolkit is loaded: unreachable
        // but by a broken installation, and then nothing could draw the dialog.
        std::fputs("XtRealizeWidget: the X toolkit's own cannot be found.\n", stderr);
        std::abort();
    }
    const bool wasRealized = XtIsRealized(widget);
    realize(widget);
    if (wasRealized || XtParent(widget) || !XtIsTopLevelShell(widget) || !XtIsRealized(widget)) return;
    Display* display = XtDisplay(widget);
    closeRequestAtom = XInternAtom(display, CLOSE_REQUEST_ATOM, False);
    XSetWMProtocols(display, XtWindow(widget), &closeRequestAtom, 1);
    // Client messages are not selected by any mask: the handler asks for them as non-maskable.
    XtAddEventHandler(widget, StructureNotifyMask, True, closeAsCancel, nullptr);
}
