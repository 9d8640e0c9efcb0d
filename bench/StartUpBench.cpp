// Bench-only program: the real korvane started the way a player starts it, in a scratch copy of
// the run folder under a private Xvfb, its configuration dialog accepted by a click on Accept
// after the dialog has been open for a given time; timed from that click to the first title
// frame in the game's window.
//
//   korvane_startbench [runs] [dialog open ms] [paired|disabled]
//
// paired: each run is a pair of starts, one with a warm shader cache (filled by an earlier
// start, as on a player's machine from the second start on) and one with an empty one (a new
// player's very first start, or the first after a driver upgrade), which goes first taking
// turns; the ratio is taken pair by pair. Each start's cache is a scratch folder of the bench's.
// disabled: the renderer's cache switched off, so no start can profit from an earlier one or
// from the game's preparation of it: what compiling every program on the way costs.
//
// The clock starts just before the click is sent (so the figure never flatters the game) and
// stops when the first capture of the game's window that holds a drawn picture was asked for:
// the window is black until the first frame is swapped into it, so that frame was there by then.
// Only a band across the window's middle is read, a few milliseconds a capture, so the clock
// stops soon after the frame arrives (a whole-window capture took tens of milliseconds, and the
// frame could wait that long unseen). Prints one "startup" line per kind of start: the median,
// the fastest and the slowest run, and every run; paired, a "startratio" line as well.
#include "tests/window/Image.h"
#include "tests/window/RunFolder.h"
#include "tests/window/Subprocess.h"
#include "tests/window/XServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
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

enum class Cache { Warm, Empty, Disabled };

const char* cacheName(Cache cache)
{
    return cache == Cache::Warm ? "warm" : cache == Cache::Empty ? "cold" : "disabled";
}

// The warm starts' cache, kept from start to start for the whole bench run.
const std::string WARM_CACHE = std::string(KORVANE_TEST_OUTPUT_DIR) + "/StartUpBench_warm-shader-cache";

// Milliseconds from the Accept click to the first drawn title frame; nothing if a step failed.
std::optional<double> oneStart(const std::string& name, Cache cache, milliseconds dialogOpen)
{
    const window::RunFolder folder("StartUpBench_" + name);
    window::XServer server(folder.outputDir() + "/xvfb.log");
    if (!server.ready()) {
        std::cerr << "korvane_startbench: no X server" << std::endl;
        return std::nullopt;
    }
    window::Launch launch;
    launch.argv = {folder.file("korvane")};
    launch.workingDirectory = folder.path();
    launch.setEnv["DISPLAY"] = server.name();
    if (cache == Cache::Disabled) {
        launch.setEnv["MESA_SHADER_CACHE_DISABLE"] = "true";
    } else {
        const std::string cacheFolder = cache == Cache::Warm ? WARM_CACHE : folder.outputDir() + "/shader-cache";
        std::filesystem::create_directories(cacheFolder);
        launch.setEnv["MESA_SHADER_CACHE_DIR"] = cacheFolder;
        launch.unsetEnv.push_back("MESA_SHADER_CACHE_DISABLE");
    }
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
    // The player reads the dialog before clicking.
    window::sleepFor(dialogOpen);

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
    if (!result) std::cerr << "korvane_startbench: no title frame in start " << name << std::endl;

    // Esc ends the game the way a player ends it; stopped by force if it does not.
    server.xdotool({"keydown", "Escape"});
    window::sleepFor(KEY_HELD);
    server.xdotool({"keyup", "Escape"});
    if (!game.waitFor(EXIT_TIMEOUT)) game.stop();
    return result;
}
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1) + 0.5)];
}

std::string eachOf(const std::vector<double>& values, const char* format)
{
    std::string each;
    for (double value : values) {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        each += (each.empty() ? "" : ",") + std::string(text);
    }
    return each;
}

void printStarts(Cache cache, milliseconds dialogOpen, const std::vector<double>& times)
{
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    std::printf("startup cache=%s open_ms=%lld runs=%zu median_ms=%.1f min_ms=%.1f max_ms=%.1f each_ms=%s\n",
                cacheName(cache), static_cast<long long>(dialogOpen.count()), times.size(), median(times),
                *fastest, *slowest, eachOf(times, "%.0f").c_str());
}

std::optional<double> timedStart(const std::string& name, Cache cache, milliseconds dialogOpen)
{
    try {
        return oneStart(name, cache, dialogOpen);
    } catch (const std::exception& error) {
        std::cerr << "korvane_startbench: " << error.what() << std::endl;
    }
    return std::nullopt;
}
}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const milliseconds dialogOpen(argc > 2 ? std::max(0, std::atoi(argv[2])) : 2000);
    const bool paired = !(argc > 3 && std::string(argv[3]) == "disabled");
    const std::string tag = "open" + std::to_string(dialogOpen.count());
    if (!paired) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            const std::optional<double> ms = timedStart(tag + "_disabled" + std::to_string(run), Cache::Disabled, dialogOpen);
            if (!ms) return 1;
            times.push_back(*ms);
        }
        printStarts(Cache::Disabled, dialogOpen, times);
        return 0;
    }
    // One start that is not timed fills the warm cache, as a player's first start does.
    std::error_code ignored;
    std::filesystem::remove_all(WARM_CACHE, ignored);
    if (!timedStart(tag + "_filling", Cache::Warm, dialogOpen)) return 1;
    std::vector<double> warm, cold, ratios;
    for (int run = 0; run < runs; ++run) {
        std::optional<double> warmMs, coldMs;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + run) % 2 == 0) warmMs = timedStart(tag + "_warm" + std::to_string(run), Cache::Warm, dialogOpen);
            else coldMs = timedStart(tag + "_cold" + std::to_string(run), Cache::Empty, dialogOpen);
        }
        if (!warmMs || !coldMs) return 1;
        warm.push_back(*warmMs);
        cold.push_back(*coldMs);
        ratios.push_back(*coldMs / *warmMs);
    }
    printStarts(Cache::Warm, dialogOpen, warm);
    printStarts(Cache::Empty, dialogOpen, cold);
    std::printf("startratio open_ms=%lld pairs=%zu cold_over_warm=%.3f p10=%.3f p90=%.3f each=%s\n",
                static_cast<long long>(dialogOpen.count()), ratios.size(), median(ratios), percentile(ratios, 0.1),
                percentile(ratios, 0.9), eachOf(ratios, "%.2f").c_str());
    return 0;
}
