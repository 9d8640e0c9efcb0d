// The harness's moves, each with a deadline so that a stuck game fails a test instead of hanging it.
#include "tests/window/GameSession.h"

#include "tests/window/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <vector>

namespace window {
namespace {

// The dialog's buttons, in its own coordinates (the dialog is 500 x 380).
constexpr int ACCEPT_X = 446, ACCEPT_Y = 353;
constexpr int CANCEL_X = 372, CANCEL_Y = 353;
constexpr int DIALOG_CLICK_TRIES = 3;
// The dialog's widgets are child windows (five even with no render system to list);
// it is ready for a click once they exist.
constexpr int DIALOG_MIN_WIDGETS = 5;
constexpr const char* UNPRIVILEGED_USER = "nobody";

// A file that cannot be opened gives an empty string, so to a caller a log that was not written
// looks the same as an empty one.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Keeps only a reference to the folder, so the RunFolder must outlive the session; the tests
// declare it first. The display starts here, the game not before a launch call.
GameSession::GameSession(const RunFolder& folder, Display display)
    : runFolder(folder), workingFolder(folder.path()), displayMode(display)
{
    if (displayMode == Display::Private) server = std::make_unique<XServer>(folder.outputDir() + "/xvfb.log");
}

// The explicit resets fix the order here, so it does not hang on how the members are declared.
GameSession::~GameSession()
{
    // The game first, then its display.
    process.reset();
    server.reset();
}

// Without a private display there is nothing to wait for, so Display::None is ready at once.
bool GameSession::serverReady() const
{
    return displayMode == Display::None || (server && server->ready());
}

// Variables collected by setEnvironment are read here, so they must be set before the launch.
void GameSession::launch()
{
    launchCommand({runFolder.file("korvane")}, environment, {}, runFolder.path());
}

// The command starts in the run folder whatever gameFolder is. gameFolder only tells ogreLog and
// the check for left-over processes where to look.
void GameSession::launchCommand(const std::vector<std::string>& argv,
                                const std::map<std::string, std::string>& setEnv,
                                const std::vector<std::string>& unsetEnv,
                                const std::string& gameFolder)
{
    workingFolder = gameFolder;
    Launch launch;
    launch.argv = argv;
    launch.workingDirectory = runFolder.path();
    launch.setEnv = setEnv;
    launch.unsetEnv = unsetEnv;
    launch.stdoutPath = runFolder.outputDir() + "/stdout.txt";
    launch.stderrPath = runFolder.outputDir() + "/stderr.txt";
    // Written after the caller's variables are copied, so the private display wins over a DISPLAY
    // in setEnv. With no server the variable is removed, so the game cannot find the display of
    // the machine that runs the tests.
    if (server) launch.setEnv["DISPLAY"] = server->name();
    else launch.unsetEnv.push_back("DISPLAY");
    // Removed in both cases, so that no Wayland session can stand in for the private X display.
    launch.unsetEnv.push_back("WAYLAND_DISPLAY");
    // Only root can start a process as another user. When the harness is not root, or the user is
    // not found, the game runs as the harness's own user.
    if (unprivileged && geteuid() == 0) {
        const passwd* user = getpwnam(UNPRIVILEGED_USER);
        if (user) {
            // The folder changes owner before the process starts, since the game writes its log
            // and settings there from the beginning.
            runFolder.giveTo(user->pw_uid, user->pw_gid);
            launch.user = std::make_pair(user->pw_uid, user->pw_gid);
            // Its own home does not exist: caches go to the folder it owns, unless the case
            // is about a missing home.
            const bool homeUnset = std::find(unsetEnv.begin(), unsetEnv.end(), "HOME") != unsetEnv.end();
            // A HOME given by the caller is kept, and one listed in unsetEnv stays unset.
            if (!homeUnset && !setEnv.count("HOME")) launch.setEnv["HOME"] = runFolder.path();
        }
    }
    process = std::make_unique<Subprocess>(launch);
}

// The title alone is not enough: the dialog must also have its widgets and be viewable, or a click
// could land before there is a button to take it.
unsigned long GameSession::waitForDialog(milliseconds timeout)
{
    if (!server) return 0;
    // Looks at least once, so a zero timeout means "is it there now".
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const unsigned long dialog = server->findWindow(DIALOG_TITLE, milliseconds(0));
        if (dialog && server->descendantCount(dialog) >= DIALOG_MIN_WIDGETS &&
            server->windowViewable(dialog)) {
            return dialog;
        }
        // Once the game has ended no dialog can come, so a crash at the start fails at once
        // instead of after the whole timeout.
        if (process && !process->running()) return 0;
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        sleepFor(milliseconds(50));
    }
}

// Clicks, then watches up to 3 s for the dialog to go, and tries again if it stays. Leaving out
// the clicks themselves, the waits add up to at most about 26 s: 15 + 3 for the first try and 1 +
// 3 for each of the other two.
bool GameSession::clickDialog(int x, int y)
{
    for (int attempt = 0; attempt < DIALOG_CLICK_TRIES; ++attempt) {
        const unsigned long dialog = waitForDialog(milliseconds(attempt == 0 ? 15000 : 1000));
        // No dialog on the first try means it never came, which is a failure. On a later try it
        // means that an earlier click closed it after its 3 s watch had ended, which is a success.
        if (!dialog) return attempt > 0;
        // With --window the coordinates count from the dialog's own corner, so its place on the
        // screen does not matter.
        server->xdotool({"mousemove", "--window", std::to_string(dialog), std::to_string(x),
                         std::to_string(y), "click", "1"});
        const auto deadline = std::chrono::steady_clock::now() + milliseconds(3000);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!server->windowExists(dialog) || !server->findWindow(DIALOG_TITLE, milliseconds(0)))
                return true;
            sleepFor(milliseconds(50));
        }
    }
    return false;
}

// True says only that the dialog has gone; whether the game's window follows is for
// waitForGameWindow to find out.
bool GameSession::acceptDialog()
{
    return clickDialog(ACCEPT_X, ACCEPT_Y);
}

bool GameSession::cancelDialog()
{
    return clickDialog(CANCEL_X, CANCEL_Y);
}

// Goes through three stages in one loop: find the window, give it the focus, see a lit frame. The
// id found is kept in game, and the calls that act on the game's window do nothing until it is
// set.
unsigned long GameSession::waitForGameWindow(milliseconds timeout)
{
    if (!server) return 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool focused = false;
    for (;;) {
        if (!game) game = server->findWindow(GAME_WINDOW_TITLE, milliseconds(0));
        // The focus goes to the window as soon as it is on the screen, long before the first
        // frame reads a key: the game lets go of every key when its focus moves, and a key a
        // test presses must come after that.
        if (game && !focused) {
            server->focus(game);
            // The focus is read back from the server and asked for again each round until it has
            // really arrived.
            focused = server->focusedWindow() == game;
        }
        // The window exists before anything is drawn in it: wait for a lit frame.
        if (focused && capture().litShare() > 0.3) return game;
        if (process && !process->running()) return 0;
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        sleepFor(milliseconds(100));
    }
}

bool GameSession::startToTitle()
{
    launch();
    // A dialog that was not accepted ends it here, without the 30 s wait for a window.
    return acceptDialog() && waitForGameWindow() != 0;
}

bool GameSession::enterPlay()
{
    return startToTitle() && enterPlayFromTitle();
}

// Needs the title on the screen and the game's window focused, as startToTitle leaves them.
bool GameSession::enterPlayFromTitle()
{
    namespace s = screens;
    shot("01-title");
    holdKey("Return");
    const Image controls = shotWhen("02-controls", [](const Image& image) {
        return image.textPixels(s::CONTROLS_PANEL) > s::CONTROLS_TEXT_MIN;
    });
    // Play has come when most of the controls' text has gone.
    const int controlsText = controls.textPixels(s::CONTROLS_PANEL);
    // With 5000 text pixels on the controls screen, play is reached below 2500. If the controls
    // never came and the count was 0, no picture can be below 0, and the result is false.
    auto inPlay = [&](const Image& image) { return image.textPixels(s::CONTROLS_PANEL) < controlsText / 2; };
    // Held past the controls screen's lockout.
    holdKey("Return", milliseconds(2600));
    // Tested once more because waitForPicture also returns a picture that failed the test when its
    // time runs out.
    return inPlay(waitForPicture(inPlay));
}

void GameSession::holdKey(const std::string& key, milliseconds held)
{
    // The game polls the keyboard once per frame: a tap could fall between two polls.
    keyDown(key);
    sleepFor(held);
    keyUp(key);
}

// Presses at least once. The deadline is looked at only between rounds of about 2 s, so the last
// round can run past it. Nothing is returned: the caller asks for the exit status afterwards, as
// expectQuietNormalEnd does.
void GameSession::holdEscapeUntilExit()
{
    const auto deadline = std::chrono::steady_clock::now() + EXIT_TIMEOUT;
    do {
        holdKey("Escape", milliseconds(600));
    } while (!waitExit(milliseconds(1500)) && std::chrono::steady_clock::now() < deadline);
}

// Needs the private display. The key goes to the window that has the focus, not to a named one,
// and stays down until keyUp.
void GameSession::keyDown(const std::string& key)
{
    server->xdotool({"keydown", key});
}

void GameSession::keyUp(const std::string& key)
{
    server->xdotool({"keyup", key});
}

// Gives an empty image until waitForGameWindow has found the window.
Image GameSession::capture()
{
    return server && game ? server->capture(game) : Image();
}

// Compares each capture with the one 250 ms before it, not with the first, so a picture that moves
// and then rests is accepted. A drift that stays below the threshold from one capture to the next
// also counts as still.
Image GameSession::waitForStillPicture(Region region, double threshold, milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Image previous = capture();
    for (;;) {
        sleepFor(milliseconds(250));
        Image current = capture();
        // Captures of different sizes differ by 255, so a resize between the two does not pass for
        // a still picture at the default threshold.
        if (current.difference(previous, region) < threshold || std::chrono::steady_clock::now() >= deadline)
            return current;
        previous = std::move(current);
    }
}

// Captures and tests at least once, even with a zero timeout.
Image GameSession::waitForPicture(const std::function<bool(const Image&)>& ready, milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Image current = capture();
        if (ready(current) || std::chrono::steady_clock::now() >= deadline) return current;
        sleepFor(milliseconds(50));
    }
}

Image GameSession::shot(const std::string& name)
{
    Image image = capture();
    image.savePng(runFolder.outputDir() + "/" + name + ".png");
    return image;
}

Image GameSession::shotWhen(const std::string& name, const std::function<bool(const Image&)>& ready,
                            milliseconds timeout)
{
    Image image = waitForPicture(ready, timeout);
    // Saved whether or not the test passed, so a failed wait leaves the picture that explains it.
    image.savePng(runFolder.outputDir() + "/" + name + ".png");
    return image;
}

// Needs no game window, so it also works while only the dialog is up.
Image GameSession::screenShot(const std::string& name)
{
    Image image = server ? server->captureScreen() : Image();
    image.savePng(runFolder.outputDir() + "/" + name + ".png");
    return image;
}

void GameSession::requestClose()
{
    if (server && game) server->requestClose(game);
}

void GameSession::requestDialogClose(unsigned long dialog)
{
    if (server) server->requestClose(dialog);
}

void GameSession::destroyDialog(unsigned long dialog)
{
    if (server) server->destroyWindow(dialog);
}

void GameSession::killDialogClient(unsigned long dialog)
{
    if (server) server->killClient(dialog);
}

void GameSession::destroyGameWindow()
{
    if (server && game) server->destroyWindow(game);
}

bool GameSession::atomExists(const std::string& name)
{
    return server && server->atomExists(name);
}

// The server object is kept after the stop, so later calls still go to it.
void GameSession::stopServer()
{
    if (server) server->stop();
}

void GameSession::focus(unsigned long window)
{
    if (server) server->focus(window ? window : game);
}

unsigned long GameSession::focusedWindow()
{
    return server ? server->focusedWindow() : 0;
}

// The window is opened once and its id reused, so repeated calls talk about the same window.
unsigned long GameSession::otherWindow()
{
    // In the screen's top left corner, clear of the game's window in the middle.
    if (server && !other) other = server->openOtherWindow(0, 0, 100, 100);
    return other;
}

bool GameSession::otherClientCanGrabKeyboard()
{
    return server && server->otherClientCanGrabKeyboard();
}

void GameSession::movePointer(int x, int y)
{
    if (server) server->movePointer(x, y);
}

bool GameSession::pointerPosition(int& x, int& y)
{
    return server && server->pointerPosition(x, y);
}

void GameSession::resize(int width, int height)
{
    if (server && game) server->resize(game, width, height);
}

// With no server or no game window the two sizes are left as they were, so the caller should give
// them a starting value.
bool GameSession::windowSize(int& width, int& height)
{
    return server && game && server->windowSize(game, width, height);
}

// A resize is only a request that takes effect some time later, hence the polling instead of a
// single look.
bool GameSession::waitForWindowSize(int width, int height, milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int nowWidth = 0, nowHeight = 0;
        if (windowSize(nowWidth, nowHeight) && nowWidth == width && nowHeight == height) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        sleepFor(milliseconds(50));
    }
}

bool GameSession::gameWindowExists()
{
    return server && game && server->windowExists(game);
}

// Nothing is returned both for a game still running and for one never launched.
std::optional<int> GameSession::waitExit(milliseconds timeout)
{
    if (!process) return std::nullopt;
    return process->waitFor(timeout);
}

pid_t GameSession::pid() const
{
    return process ? process->pid() : -1;
}

// Read back from the file the process writes to, so the text is complete only after the game has
// ended.
std::string GameSession::standardOutput() const
{
    return slurp(runFolder.outputDir() + "/stdout.txt");
}

std::string GameSession::standardError() const
{
    return slurp(runFolder.outputDir() + "/stderr.txt");
}

// Looks in the folder given to the latest launch, which need not be the run folder.
std::string GameSession::ogreLog() const
{
    return slurp(workingFolder + "/Ogre.log");
}

std::string GameSession::ogreLogTail(int lines) const
{
    const std::string log = ogreLog();
    std::vector<std::string> all;
    std::istringstream in(log);
    // Lines are cut to 300 characters to keep failure messages readable.
    for (std::string line; std::getline(in, line);) all.push_back(line.substr(0, 300));
    std::string tail;
    // For 15 lines, a log of 40 starts at index 25 and a log of 10 at 0. The comparison comes
    // first because the unsigned subtraction would wrap around for a short log.
    for (std::size_t i = all.size() > std::size_t(lines) ? all.size() - lines : 0; i < all.size(); ++i)
        tail += all[i] + "\n";
    return tail;
}

std::string currentTestName()
{
    // GoogleTest gives a null pointer here when no test is running, so this must be called from
    // within a test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would make subfolders:
    // "Sizes/Flow.Plays/0" becomes "Sizes_Flow.Plays_0".
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// A failed ASSERT leaves only this function, so a test that has more to check afterwards wraps the
// call in ASSERT_NO_FATAL_FAILURE.
void expectQuietNormalEnd(GameSession& session)
{
    const auto status = session.waitExit(EXIT_TIMEOUT);
    ASSERT_TRUE(status.has_value()) << "still running " << EXIT_TIMEOUT.count() << " ms later\n"
                                    << session.ogreLogTail();
    // A game killed by a signal has a negative status, so it fails here too.
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(session.standardOutput(), "");
    EXPECT_EQ(session.standardError(), "");
    // The game's own exit does not prove that its children have ended, so the folder is searched
    // for processes still working in it.
    EXPECT_TRUE(processesWorkingIn(session.gameFolder()).empty())
        << "a process still runs in " << session.gameFolder();
}

}  // namespace window
