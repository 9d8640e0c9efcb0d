// Bench-only program: the real korvane started the way a player starts it, in a scratch copy of
// the run folder under a private Xvfb, its configuration dialog accepted by a click on Accept;
// timed from that click to the first title frame in the game's window.
//
//   korvane_startbench [runs] [warm|cold]
//
// warm: the renderer keeps its compiled shaders in its disk cache between starts, as on a
// player's machine from the second start on; cold: that cache switched off, so every start is
// like the very first one on a new machine.
//
// The clock starts just before the click is sent (so the figure never flatters the game) and
// stops when the first capture of the game's window that holds a drawn picture was asked for:
// the window is black until the first frame is swapped into it, so that frame was there by then.
// Only a band across the window's middle is read, a few milliseconds a capture, so the clock
// stops soon after the frame arrives (a whole-window capture took tens of milliseconds, and the
// frame could wait that long unseen). Prints one "startup" line: the median, the
// fastest and the slowest run, and every run.
#include "tests/window/Image.h"
#include "tests/window/RunFolder.h"
#include "tests/window/Subprocess.h"
#include "tests/window/XServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* DIALOG_TITLE = "Rendering Settings";
constexpr const char* GAME_WINDOW_TITLE = "OGRE Render Window";
// The dialog's Accept button in its own coordinates, and the widgets it has once built.
constexpr int ACCEPT_X = 446, ACCEPT_Y = 353;
constexpr int DIALOG_MIN_WIDGETS = 5;
// A drawn title covers most of the window's middle (the title panel over the course); the
// empty window is black.
constexpr window::Region MIDDLE_BAND = {0.0f, 0.5f, 1.0f, 0.6f};
constexpr double DRAWN_SHARE = 0.3;
constexpr milliseconds DIALOG_TIMEOUT(15000);
constexpr milliseconds DIALOG_SETTLE(300);
// A click the dialog has not taken by then is sent again, and the clock starts again with it.
constexpr milliseconds CLICK_TAKEN_TIMEOUT(1500);
constexpr milliseconds TITLE_TIMEOUT(20000);
constexpr milliseconds KEY_HELD(300);
constexpr milliseconds EXIT_TIMEOUT(10000);

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool dialogReady(window::XServer& server, unsigned long& dialog)
{
    dialog = server.findWindow(DIALOG_TITLE, milliseconds(0));
    return dialog && server.descendantCount(dialog) >= DIALOG_MIN_WIDGETS;
}

// Milliseconds from the Accept click to the first drawn title frame; nothing if a step failed.
std::optional<double> oneStart(int run, bool cold)
{
    const window::RunFolder folder("StartUpBench_run" + std::to_string(run));
    window::XServer server(folder.outputDir() + "/xvfb.log");
    if (!server.ready()) {
        std::cerr << "korvane_startbench: no X server" << std::endl;
        return std::nullopt;
    }
    window::Launch launch;
    launch.argv = {folder.file("korvane")};
    launch.workingDirectory = folder.path();
    launch.setEnv["DISPLAY"] = server.name();
    if (cold) launch.setEnv["MESA_SHADER_CACHE_DISABLE"] = "true";
    launch.stdoutPath = folder.outputDir() + "/stdout.txt";
    launch.stderrPath = folder.outputDir() + "/stderr.txt";
    window::Subprocess game(launch);

    unsigned long dialog = 0;
    const Clock::time_point dialogDeadline = Clock::now() + DIALOG_TIMEOUT;
    while (!dialogReady(server, dialog)) {
        if (Clock::now() > dialogDeadline || !game.running()) {
            std::cerr << "korvane_startbench: the dialog never came up" << std::endl;
            return std::nullopt;
        }
        window::sleepFor(milliseconds(20));
    }
    window::sleepFor(DIALOG_SETTLE);

    const auto click = [&] {
        const Clock::time_point at = Clock::now();
        // No delay after the click: by default xdotool waits 100 ms after it before returning,
        // and the frame could arrive, unseen, inside that wait.
        server.xdotool({"mousemove", "--window", std::to_string(dialog), std::to_string(ACCEPT_X),
                        std::to_string(ACCEPT_Y), "click", "--delay", "0", "1"});
        return at;
    };
    Clock::time_point clicked = click();
    unsigned long gameWindow = 0;
    std::optional<double> result;
    const Clock::time_point titleDeadline = Clock::now() + TITLE_TIMEOUT;
    while (Clock::now() < titleDeadline && game.running()) {
        if (!gameWindow) {
            gameWindow = server.findWindow(GAME_WINDOW_TITLE, milliseconds(0));
            if (!gameWindow && Clock::now() - clicked > CLICK_TAKEN_TIMEOUT &&
                server.findWindow(DIALOG_TITLE, milliseconds(0))) {
                clicked = click();
            }
        }
        const Clock::time_point asked = Clock::now();
        if (gameWindow && server.capture(gameWindow, MIDDLE_BAND).litShare() > DRAWN_SHARE) {
            result = millisecondsBetween(clicked, asked);
            break;
        }
        window::sleepFor(milliseconds(1));
    }
    if (!result) std::cerr << "korvane_startbench: no title frame in run " << run << std::endl;

    // Esc ends the game the way a player ends it; stopped by force if it does not.
    server.xdotool({"keydown", "Escape"});
    window::sleepFor(KEY_HELD);
    server.xdotool({"keyup", "Escape"});
    if (!game.waitFor(EXIT_TIMEOUT)) game.stop();
    return result;
}
}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const bool cold = argc > 2 && std::string(argv[2]) == "cold";
    std::vector<double> times;
    std::string each;
    for (int run = 0; run < runs; ++run) {
        std::optional<double> ms;
        try {
            ms = oneStart(run, cold);
        } catch (const std::exception& error) {
            std::cerr << "korvane_startbench: " << error.what() << std::endl;
        }
        if (!ms) return 1;
        times.push_back(*ms);
        each += (each.empty() ? "" : ",") + std::to_string(int(*ms + 0.5));
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                            : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::printf("startup cache=%s runs=%d median_ms=%.1f min_ms=%.1f max_ms=%.1f each_ms=%s\n", cold ? "cold" : "warm",
                runs, median, sorted.front(), sorted.back(), each.c_str());
    return 0;
}
