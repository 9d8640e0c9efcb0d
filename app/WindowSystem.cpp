// Short Xlib conversations on private connections, made before the engine's own.
#include "app/WindowSystem.h"

#include "app/DrawableSizeLimit.h"

#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>

#include <X11/Xlib.h>

#include <map>

namespace {

// The engine's own connection and its window's id.
struct EngineWindow {
    Display* display = nullptr;
    Window id = 0;
};

// The connection returned is the engine's own and must not be closed here. The functions below
// test the display for null before they hand it to Xlib.
EngineWindow engineWindow(Ogre::RenderWindow& window)
{
    EngineWindow found;
    window.getCustomAttribute("XDISPLAY", &found.display);
    window.getCustomAttribute("WINDOW", &found.id);
    return found;
}

// Throws instead of returning null, for callers that have no fallback; those that can do without a
// display call XOpenDisplay themselves.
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
    // False here means "not only if it exists", so the server creates the atom when it is missing.
    XInternAtom(display, CLOSE_REQUEST_ATOM, False);
    // Atoms outlive the client that made them.
    XCloseDisplay(display);
}

KeyboardLayout keyboardLayout()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return KeyboardLayout();
    int first = 0, last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perKey = 0;
    // One flat table with perKey symbols for each keycode, starting at the first keycode; it has
    // to be released with XFree.
    KeySym* table = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perKey);
    std::map<int, KeyboardLayout::Symbol> symbols;
    // The first symbol of a key is its unshifted one in the first group, the one the input
    // library reads with the modifiers masked out.
    for (int code = first; table && perKey > 0 && code <= last; ++code) {
        // With first = 8 and perKey = 7, keycode 10 reads entry (10 - 8) * 7 = 14.
        const KeySym symbol = table[(code - first) * perKey];
        if (symbol != NoSymbol) symbols[code] = symbol;
    }
    if (table) XFree(table);
    XCloseDisplay(display);
    return KeyboardLayout(std::move(symbols));
}

ScreenSize screenSize()
{
    Display* display = openDisplay();
    const ScreenSize screen{DisplayWidth(display, DefaultScreen(display)),
                            DisplayHeight(display, DefaultScreen(display))};
    // Closed only after both sizes are read, since they come out of the Display structure itself.
    XCloseDisplay(display);
    return screen;
}

ScreenSize currentWindowSize(Ogre::RenderWindow& window)
{
    const EngineWindow x = engineWindow(window);
    XWindowAttributes attributes;
    // Without a display, or when the request fails, the attributes hold nothing usable and the
    // engine's own size stands in.
    if (!x.display || !XGetWindowAttributes(x.display, x.id, &attributes))
        return {int(window.getWidth()), int(window.getHeight())};
    return {attributes.width, attributes.height};
}

namespace {
// Carries the window sought into noteConfigure and the size found back out.
struct QueuedSize {
    Window window;
    std::optional<ScreenSize> size;
};

// Looks at each queued event and takes none.
Bool noteConfigure(Display*, XEvent* event, XPointer pointer)
{
    auto* queued = reinterpret_cast<QueuedSize*>(pointer);
    // Later events overwrite earlier ones: 800 x 600 followed by 1024 x 768 leaves 1024 x 768.
    if (event->type == ConfigureNotify && event->xconfigure.window == queued->window)
        queued->size = ScreenSize{event->xconfigure.width, event->xconfigure.height};
    // True would end the scan at this event and remove it from the queue, so the engine would miss
    // it.
    return False;
}
}  // namespace

std::optional<ScreenSize> queuedWindowSize(Ogre::RenderWindow& window)
{
    const EngineWindow x = engineWindow(window);
    if (!x.display) return std::nullopt;
    QueuedSize queued{x.id, std::nullopt};
    XEvent unused;
    // Called for the scan alone: the result is always False and the event is never filled in. The
    // predicate must not call Xlib.
    XCheckIfEvent(x.display, &unused, noteConfigure, reinterpret_cast<XPointer>(&queued));
    return queued.size;
}

void resizeWindowNow(Ogre::RenderWindow& window, ScreenSize size)
{
    const EngineWindow x = engineWindow(window);
    if (!x.display) return;
    // Both sides must be above zero: the server rejects a zero, and a negative number would
    // convert to a huge unsigned one.
    XResizeWindow(x.display, x.id, unsigned(size.width), unsigned(size.height));
    // Processed by the server before anything the renderer asks after it.
    XSync(x.display, False);
}

void limitDrawableSize(Ogre::RenderWindow& window, ScreenSize limit)
{
    const EngineWindow x = engineWindow(window);
    if (!x.display) return;
    // Calls the overload for a display and window id, not this function again; an empty text means
    // success.
    const std::string missing = limitDrawableSize(x.display, x.id, {limit.width, limit.height});
    if (!missing.empty())
        Ogre::LogManager::getSingleton().logMessage("Window: " + missing +
                                                    " cannot be found; the renderer may see the window "
                                                    "larger than the screen until it is put back.");
}
