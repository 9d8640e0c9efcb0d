// One run of the real game under a private Xvfb: launched in its scratch folder with no
// terminal, driven like a player (dialog clicks, held keys, resize, the close button),
// photographed into the test output, and always ended and cleaned up.
#pragma once

#include "tests/window/Image.h"
#include "tests/window/RunFolder.h"
#include "tests/window/Subprocess.h"
#include "tests/window/XServer.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace window {

using std::chrono::milliseconds;

// How long a normal end may take after the key or the close request that asks for it.
constexpr milliseconds EXIT_TIMEOUT(10000);

constexpr const char* DIALOG_TITLE = "Rendering Settings";
constexpr const char* GAME_WINDOW_TITLE = "OGRE Render Window";

class GameSession {
public:
    enum class Display { Private, None };

    explicit GameSession(const RunFolder& folder, Display display = Display::Private);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool serverReady() const;
    // The next launch runs as an unprivileged user owning the run folder when the harness is
    // root (root reads every file, whatever its mode); as the harness's own user otherwise.
    void launchUnprivileged() { unprivileged = true; }
    // The next launch has this variable set (an OpenAL configuration, say).
    void setEnvironment(const std::string& name, const std::string& value) { environment[name] = value; }
    void launch();
    // Starts another command in place of the run folder's game (an installed launcher), with
    // these variables set; the game then lives, and writes Ogre.log, in gameFolder.
    void launchCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& setEnv,
                       const std::vector<std::string>& unsetEnv, const std::string& gameFolder);

    // The dialog's window once it is built and can take a click, or 0.
    unsigned long waitForDialog(milliseconds timeout = milliseconds(15000));
    // Clicks Accept (or Cancel) until the dialog goes away; false if it never did.
    bool acceptDialog();
    bool cancelDialog();
    // The game's window once the first frame is drawn in it, or 0. It is given the keyboard
    // focus then, so keys reach it wherever the pointer was left.
    unsigned long waitForGameWindow(milliseconds timeout = milliseconds(30000));
    // Dialog accepted, game window up and drawn: the title screen.
    bool startToTitle();
    // On from the title through the controls screen into play, with shots 01-title and
    // 02-controls kept; false unless play came.
    bool enterPlay();
    // The same from a title already on the screen.
    bool enterPlayFromTitle();

    // Key names as xdotool knows them ("Return", "Escape", "space", "h").
    void holdKey(const std::string& key, milliseconds held = milliseconds(400));
    // Esc held until the game ends or EXIT_TIMEOUT passes: a game with no warm shader cache, or
    // on a busy machine, can spend longer on one frame than a single hold lasts.
    void holdEscapeUntilExit();
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    Image capture();
    // A capture once two in a row, a moment apart, differ by less than the threshold in the
    // region: the chase camera has come to rest. The last capture if it never does.
    Image waitForStillPicture(Region region, double threshold = 1.0, milliseconds timeout = milliseconds(8000));
    // A capture once it passes the test, or the last one when the deadline comes first: the
    // caller's checks then fail on what the game really showed.
    Image waitForPicture(const std::function<bool(const Image&)>& ready,
                         milliseconds timeout = milliseconds(5000));
    // Captures the game window and keeps it as <output>/<name>.png.
    Image shot(const std::string& name);
    // waitForPicture, kept as <output>/<name>.png.
    Image shotWhen(const std::string& name, const std::function<bool(const Image&)>& ready,
                   milliseconds timeout = milliseconds(5000));
    // The whole screen, kept as <output>/<name>.png.
    Image screenShot(const std::string& name);
    void requestClose();
    // A close request to the dialog, and the dialog's window destroyed by another client.
    void requestDialogClose(unsigned long dialog);
    void destroyDialog(unsigned long dialog);
    void killDialogClient(unsigned long dialog);
    void destroyGameWindow();
    bool atomExists(const std::string& name);
    // The X server goes away under the game.
    void stopServer();
    // Gives the keyboard focus to a window (the game's by default).
    void focus(unsigned long window = 0);
    unsigned long focusedWindow();
    // Another program's window beside the game's, made on first use.
    unsigned long otherWindow();
    bool otherClientCanGrabKeyboard();
    void movePointer(int x, int y);
    bool pointerPosition(int& x, int& y);
    void resize(int width, int height);
    bool windowSize(int& width, int& height);
    // True once the game's window has this size, false at the deadline.
    bool waitForWindowSize(int width, int height, milliseconds timeout = milliseconds(5000));
    bool gameWindowExists();

    // The exit status (negative: killed by that signal); nothing if still running.
    std::optional<int> waitExit(milliseconds timeout);
    pid_t pid() const;

    std::string standardOutput() const;
    std::string standardError() const;
    std::string ogreLog() const;
    // The last lines of Ogre.log, for failure messages.
    std::string ogreLogTail(int lines = 15) const;

    const RunFolder& folder() const { return runFolder; }
    // Where the game runs: the run folder, or the folder given to launchCommand.
    const std::string& gameFolder() const { return workingFolder; }
    unsigned long gameWindow() const { return game; }

private:
    bool clickDialog(int x, int y);

    const RunFolder& runFolder;
    std::string workingFolder;
    Display displayMode;
    std::unique_ptr<XServer> server;
    std::unique_ptr<Subprocess> process;
    unsigned long game = 0;
    bool unprivileged = false;
    std::map<std::string, std::string> environment;
    unsigned long other = 0;
};

// The exact line the game writes for a fatal engine error, without the description.
constexpr const char* ERROR_PREFIX = "An exception has occured: ";

// The running test's full name, fit for a folder: it names the scratch copy and the shots.
std::string currentTestName();

// A normal end within EXIT_TIMEOUT: status 0, nothing printed, nothing left running.
void expectQuietNormalEnd(GameSession& session);

}  // namespace window
