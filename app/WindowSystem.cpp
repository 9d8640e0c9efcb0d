// Short Xlib conversations on private connections, made before the engine's own.
#include "app/WindowSystem.h"

#include <OgreException.h>
#include <OgreRenderWindow.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>

namespace {

// The one window whose size the renderer hears limited, and the limit; none until the game's
// window is made. Set once, read by the renderer's own calls.
std::atomic<Window> limitedDrawable{0};
std::atomic<int> drawableWidthLimit{0};
std::atomic<int> drawableHeightLimit{0};

// The engine's own connection and its window's id.
struct EngineWindow {
    Display* display = nullptr;
    Window id = 0;
};

EngineWindow engineWindow(Ogre::RenderWindow& window)
{
    EngineWindow found;
    window.getCustomAttribute("XDISPLAY", &found.display);
    window.getCustomAttribute("WINDOW", &found.id);
    return found;
}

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

ScreenSize currentWindowSize(Ogre::RenderWindow& window)
{
    const EngineWindow x = engineWindow(window);
    XWindowAttributes attributes;
    if (!x.display || !XGetWindowAttributes(x.display, x.id, &attributes))
        return {int(window.getWidth()), int(window.getHeight())};
    return {attributes.width, attributes.height};
}

void resizeWindowNow(Ogre::RenderWindow& window, ScreenSize size)
{
    const EngineWindow x = engineWindow(window);
    if (!x.display) return;
    XResizeWindow(x.display, x.id, unsigned(size.width), unsigned(size.height));
    // Processed by the server before anything the renderer asks after it.
    XSync(x.display, False);
}

void limitDrawableSize(Ogre::RenderWindow& window, ScreenSize limit)
{
    drawableWidthLimit = limit.width;
    drawableHeightLimit = limit.height;
    limitedDrawable = engineWindow(window).id;
}

// Takes the place of Xlib's function for the whole program (the executable exports it, so the
// renderer's own calls come here too), and calls Xlib's own. The software renderer sizes its
// buffers by the answer.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y,
                               unsigned int* width, unsigned int* height, unsigned int* border,
                               unsigned int* depth)
{
    using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*,
                                   unsigned int*, unsigned int*);
    static const auto getGeometry = reinterpret_cast<GetGeometry>(dlsym(RTLD_NEXT, "XGetGeometry"));
    const Status status = getGeometry(display, drawable, root, x, y, width, height, border, depth);
    const Window limited = limitedDrawable;
    if (status && limited && drawable == limited) {
        *width = std::min(*width, unsigned(drawableWidthLimit.load()));
        *height = std::min(*height, unsigned(drawableHeightLimit.load()));
    }
    return status;
}
