// Xvfb start-up through -displayfd (on a display of the range KORVANE_X_DISPLAYS gives, if set), window lookup by title, capture and window requests via Xlib.
#include "tests/window/XServer.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace window {
namespace {

// One budget for a single start, not for the constructor's whole walk: three display numbers that
// each hang would cost 45 seconds or more.
constexpr auto XVFB_START_TIMEOUT = std::chrono::milliseconds(15000);

// The display numbers this run's servers may take, from KORVANE_X_DISPLAYS ("FIRST-LAST", both
// taken): two runs on one machine given ranges apart never meet. Unset, Xvfb picks.
struct DisplayRange {
    int first;
    int last;
};

// Unset and empty both mean no range. A malformed value ends the run instead of falling back to
// Xvfb's own choice, which could land on a display meant for another run.
std::optional<DisplayRange> displayRange()
{
    const char* setting = std::getenv("KORVANE_X_DISPLAYS");
    if (!setting || !*setting) return std::nullopt;
    DisplayRange range{};
    char end = 0;
    // The extra %c catches trailing text: "100-199" converts two items and passes, "100-199x"
    // converts three and "100" only one, so both are refused. "5-5" is a valid range of one
    // display.
    if (std::sscanf(setting, "%d-%d%c", &range.first, &range.last, &end) != 2 || range.first < 0 ||
        range.last < range.first) {
        std::fprintf(stderr, "KORVANE_X_DISPLAYS must read FIRST-LAST (such as 100-199), not '%s'\n", setting);
        std::abort();
    }
    return range;
}
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(50);

// Xlib's default handler would end the whole test program on an error such as BadWindow. With this
// one, a failed request shows only in what the Xlib call returns.
int ignoreXErrors(Display*, XErrorEvent*)
{
    // Windows come and go under the harness's feet (the dialog closes, the game exits).
    return 0;
}

// Looks at direct children only, which is enough under the root because no window manager wraps
// the windows in frames. XQueryTree lists them bottom to top, so of two equal titles the lower
// window wins.
unsigned long findByTitle(Display* display, Window parent, const std::string& title)
{
    Window rootReturn, parentReturn;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &rootReturn, &parentReturn, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        // A child may vanish after XQueryTree listed it; the fetch then fails and the child is
        // passed over.
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// The parent itself is not counted: two children, one of them with three of its own, give 5.
int countDescendants(Display* display, Window parent)
{
    Window rootReturn, parentReturn;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &rootReturn, &parentReturn, &children, &count)) return 0;
    int total = int(count);
    for (unsigned int i = 0; i < count; ++i) total += countDescendants(display, children[i]);
    if (children) XFree(children);
    return total;
}

}  // namespace

XServer::XServer(const std::string& logPath, WhenIdle whenIdle) : idle(whenIdle)
{
    const std::optional<DisplayRange> range = displayRange();
    if (!range) {
        start("", logPath);
        return;
    }
    for (int number = range->first; number <= range->last && !accepting; ++number) {
        // Taken already: Xvfb would refuse it too, only later.
        if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) continue;
        // Another server can still take the number after the lock check. Xvfb then exits,
        // accepting stays false and the loop moves on to the next number.
        start(":" + std::to_string(number), logPath);
    }
}

void XServer::start(const std::string& wanted, const std::string& logPath)
{
    // The constructor may call this several times, so what a failed try left is cleared first.
    server.reset();
    accepting = false;
    int fds[2];
    if (pipe(fds) != 0) return;
    Launch launch;
    // Given no display, Xvfb takes the lowest free one; either way it writes the number it
    // took to the pipe once it accepts clients. -noreset: the server stays as it was when a
    // client leaves (the dialog's connection closes before the game's window opens).
    launch.argv = {"Xvfb"};
    if (!wanted.empty()) launch.argv.push_back(wanted);
    launch.argv.insert(launch.argv.end(), {"-displayfd", std::to_string(fds[1])});
    if (idle == WhenIdle::Stays) launch.argv.push_back("-noreset");
    launch.argv.insert(launch.argv.end(), {"-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    launch.stderrPath = logPath;
    launch.extraFd = fds[1];
    server = std::make_unique<Subprocess>(launch);
    // Closed only once the child has its copy. If the harness kept this end open, the read below
    // would never see end of file after Xvfb died.
    close(fds[1]);

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + XVFB_START_TIMEOUT;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{fds[0], POLLIN, 0};
        // The short wait brings the loop back to check the deadline and whether Xvfb still lives.
        if (poll(&waiting, 1, 100) > 0) {
            char buffer[32];
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            number.append(buffer, std::size_t(got));
            // The number may come in pieces: "9" and then "9\n" is display 99, so only the newline
            // ends the reading.
            if (number.find('\n') != std::string::npos) break;
        }
        if (!server->running()) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        server.reset();
        return;
    }
    displayName = ":" + number;
    // The handler is process-wide, so it also covers the second connection
    // otherClientCanGrabKeyboard() opens.
    XSetErrorHandler(ignoreXErrors);
    display = XOpenDisplay(displayName.c_str());
    accepting = display != nullptr;
    // The connection has proved that the server takes clients; keeping it would stop the server
    // from ever being idle. From here ready() is true while display is null, so the methods that
    // need display return 0, false or an empty image.
    if (display && idle == WhenIdle::Resets) {
        XCloseDisplay(display);
        display = nullptr;
    }
}

XServer::~XServer()
{
    stop();
}

// The deadline is tested after the search, so even a zero timeout looks once.
unsigned long XServer::findWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    if (!display) return 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const unsigned long found = findByTitle(display, DefaultRootWindow(display), title);
        if (found) return found;
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        sleepFor(POLL_INTERVAL);
    }
}

bool XServer::windowExists(unsigned long window)
{
    XWindowAttributes attributes;
    return display && XGetWindowAttributes(display, window, &attributes) != 0;
}

bool XServer::windowViewable(unsigned long window)
{
    XWindowAttributes attributes;
    return display && XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// On failure width and height keep the caller's values.
bool XServer::windowSize(unsigned long window, int& width, int& height)
{
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

int XServer::descendantCount(unsigned long window)
{
    return display ? countDescendants(display, window) : 0;
}

Image XServer::capture(unsigned long window)
{
    return capture(window, {0, 0, 1, 1});
}

Image XServer::capture(unsigned long window, Region region)
{
    int width = 0, height = 0;
    if (!windowSize(window, width, height) || width <= 0 || height <= 0) return {};
    // Fractions become pixel edges: left 0.25 and right 0.5 of 1280 give x0 = 320 and a width of
    // 640 - 320 = 320. A part too thin for a pixel still reads one.
    const int x0 = int(region.left * width), y0 = int(region.top * height);
    const int partWidth = std::max(1, int(region.right * width) - x0);
    const int partHeight = std::max(1, int(region.bottom * height) - y0);
    // Null when the window is not viewable or the part reaches beyond the window or the screen.
    XImage* shot = XGetImage(display, window, x0, y0, unsigned(partWidth), unsigned(partHeight), AllPlanes, ZPixmap);
    if (!shot) return {};
    Image image(partWidth, partHeight);
    // Scales one colour field to 0-255 whatever its width: under mask 0xf800 the shift is 11 and
    // max 31, so a field of 16 gives 16 * 255 / 31 = 131. A zero mask must return early, or the
    // search for its lowest bit would not end.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask) return std::uint8_t(0);
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long max = mask >> shift;
        return std::uint8_t(((pixel & mask) >> shift) * 255 / max);
    };
    for (int y = 0; y < partHeight; ++y) {
        for (int x = 0; x < partWidth; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.set(x, y, {channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                             channel(pixel, shot->blue_mask)});
        }
    }
    XDestroyImage(shot);
    return image;
}

Image XServer::captureScreen()
{
    // DefaultRootWindow reads the display structure, so the null test must come before capture()'s
    // own.
    return display ? capture(DefaultRootWindow(display)) : Image();
}

void XServer::resize(unsigned long window, int width, int height)
{
    if (!display) return;
    XResizeWindow(display, window, unsigned(width), unsigned(height));
    // Xlib buffers requests; XSync sends them and waits until the server has handled them. The
    // client may still have to react.
    XSync(display, False);
}

void XServer::requestClose(unsigned long window)
{
    if (!display) return;
    // Made only now, as a window manager would: the game must not depend on its existing sooner.
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // False creates the atom if it is absent, so after this call atomExists() finds both names
    // even if the game never made them.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void XServer::destroyWindow(unsigned long window)
{
    if (!display) return;
    XDestroyWindow(display, window);
    XSync(display, False);
}

void XServer::killClient(unsigned long window)
{
    if (!display) return;
    XKillClient(display, window);
    XSync(display, False);
}

bool XServer::atomExists(const std::string& name)
{
    // True asks without creating, so the test does not change its own answer.
    return display && XInternAtom(display, name.c_str(), True) != None;
}

void XServer::stop()
{
    // The connection closes before the server ends, because Xlib's default reaction to a broken
    // connection is to exit the program.
    if (display) XCloseDisplay(display);
    display = nullptr;
    if (server) server->stop();
}

void XServer::focus(unsigned long window)
{
    if (!display) return;
    // The server refuses a window that is not viewable, and the focus stays where it was. If the
    // focused window later goes, keys follow the pointer again.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

unsigned long XServer::focusedWindow()
{
    if (!display) return 0;
    Window focused = 0;
    int revertTo = 0;
    // Besides a window this can yield PointerRoot (1), when keys follow the pointer, or None (0).
    XGetInputFocus(display, &focused, &revertTo);
    return focused;
}

unsigned long XServer::openOtherWindow(int x, int y, int width, int height)
{
    if (!display) return 0;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, unsigned(width),
                                              unsigned(height), 0, 0, WhitePixel(display, DefaultScreen(display)));
    XMapWindow(display, window);
    XSync(display, False);
    // The focus can only be given to a window that is on the screen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    XWindowAttributes attributes;
    while (XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsViewable &&
           std::chrono::steady_clock::now() < deadline)
        sleepFor(POLL_INTERVAL);
    return window;
}

bool XServer::otherClientCanGrabKeyboard()
{
    Display* other = XOpenDisplay(displayName.c_str());
    if (!other) return false;
    // Fails with AlreadyGrabbed while another client holds the keyboard. The ungrab releases only
    // this connection's own grab, so it does nothing after a failure.
    const int status = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabKeyboard(other, CurrentTime);
    XCloseDisplay(other);
    return status == GrabSuccess;
}

void XServer::movePointer(int x, int y)
{
    if (!display) return;
    // With no source window the move is unconditional, and the root as destination makes x and y
    // screen coordinates.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
}

bool XServer::pointerPosition(int& x, int& y)
{
    if (!display) return false;
    Window rootReturn, childReturn;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &rootReturn, &childReturn, &x, &y, &windowX,
                         &windowY, &buttons);
}

int XServer::xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Needs only the display's name, not the harness's connection, so it works on a resetting
    // server too.
    return runTool(argv, {{"DISPLAY", displayName}});
}

}  // namespace window
