// A private Xvfb for one test, started on a free display (of the range KORVANE_X_DISPLAYS gives,
// "FIRST-LAST", if set) and left bare, as a kiosk's or a CI machine's is: no window manager,
// and no atom made before the game makes its own.
#pragma once

#include "tests/window/Image.h"
#include "tests/window/Subprocess.h"

#include <chrono>
#include <memory>
#include <string>

typedef struct _XDisplay Display;

namespace window {

class XServer {
public:
    // How the server takes its last client leaving: as it was, or reset, as a bare X server
    // does by default (its atoms gone, no connection taken for a moment). A resetting server
    // keeps no connection of the harness's, so only xdotool reaches it.
    enum class WhenIdle { Stays, Resets };
    // Xvfb's own messages go to logPath.
    explicit XServer(const std::string& logPath, WhenIdle whenIdle = WhenIdle::Stays);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ready() const { return accepting; }
    // ":N", for DISPLAY.
    const std::string& name() const { return displayName; }

    // A top-level window with this exact title, or 0 when none appears in time.
    unsigned long findWindow(const std::string& title, std::chrono::milliseconds timeout);
    bool windowExists(unsigned long window);
    bool windowSize(unsigned long window, int& width, int& height);
    // Mapped, with every ancestor mapped: on the screen and able to take a click.
    bool windowViewable(unsigned long window);
    // Number of windows below this one: the dialog's buttons exist once it is built.
    int descendantCount(unsigned long window);

    Image capture(unsigned long window);
    // Only a part of the window, in fractions of its size: a far quicker read when a test
    // polls for a change and must see it soon after it happens.
    Image capture(unsigned long window, Region region);
    // The whole screen, for evidence when the game is stuck somewhere unexpected.
    Image captureScreen();
    void resize(unsigned long window, int width, int height);
    // What a window manager sends on the close button: WM_PROTOCOLS / WM_DELETE_WINDOW.
    void requestClose(unsigned long window);
    // Another client destroying the window, as any client may.
    void destroyWindow(unsigned long window);
    // What a window manager does to a window that takes no close requests: its client's
    // connection is cut.
    void killClient(unsigned long window);
    // Whether some client has made the atom of this name on the server.
    bool atomExists(const std::string& name);
    // The server goes away under its clients.
    void stop();

    // Keyboard focus, as a window manager gives it: without one, keys go to the window under
    // the pointer unless a window is given the focus.
    void focus(unsigned long window);
    unsigned long focusedWindow();
    // Another program's window: plain, mapped, at the given place on the screen.
    unsigned long openOtherWindow(int x, int y, int width, int height);
    // True when a new client, as any other program would, gets the whole keyboard.
    bool otherClientCanGrabKeyboard();
    void movePointer(int x, int y);
    bool pointerPosition(int& x, int& y);

    // xdotool with DISPLAY set to this server; its exit status.
    int xdotool(const std::vector<std::string>& args);

private:
    // Starts Xvfb on the wanted display (":N"), or the lowest free one if empty; display stays
    // null if it did not come up.
    void start(const std::string& wanted, const std::string& logPath);

    std::unique_ptr<Subprocess> server;
    Display* display = nullptr;
    std::string displayName;
    WhenIdle idle = WhenIdle::Stays;
    bool accepting = false;
};

}  // namespace window
