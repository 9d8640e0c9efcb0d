// The game played to its end in a process of its own, for the tests of what a finished mission
// writes: the game's own start-up in a real window (the saved settings in place of the
// dialog), its frame listener on fake devices, through the title and the controls into play,
// the last delivery staged as the test kit stages it, then the game's own render loop through
// the finale. It plays in the folder named by its one argument (the game's own working folder
// holds its configuration files and its player's file), and ends as the game's main does:
// status 0 and nothing printed, or the error line and status 1.
#include "tests/FakeDevices.h"
#include "tests/HeadlessEngine.h"
#include "tests/ServedMarkers.h"

#include "app/ErrorReport.h"
#include "app/LibraryEnvironment.h"

#include <OgreException.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>

#include <exception>
#include <optional>
#include <string>

#include <unistd.h>

namespace {
// A new window's focus events come in its first frames, and a key held across one counts as
// let go: Enter is pressed again until it is heard, a press at most.
constexpr int ENTER_PRESSES_MOST = 100;

// Presses of Enter, each a frame held and a frame let go, past the lockout, until play.
void pressEnterIntoPlay(Ogre::Root& root, PFrameListener& listener, FakeKeyboard& keyboard)
{
    for (int press = 0; press < ENTER_PRESSES_MOST && listener.screen != SCREEN_PLAY; ++press) {
        listener.enterDelay = -1;
        keyboard.hold(OIS::KC_RETURN);
        root.renderOneFrame();
        keyboard.releaseAll();
        root.renderOneFrame();
    }
}

void playToTheEnd(PApplication& app, FakeKeyboard& keyboard, FakeMouse& mouse)
{
    using Access = PApplicationTestAccess;
    if (!Access::startUpWithoutDialog(app)) return;
    PFrameListener& listener = *Access::installFrameListener(app, &keyboard, &mouse);
    Ogre::Root& root = *Access::root(app);
    root.getRenderSystem()->_initRenderTargets();
    pressEnterIntoPlay(root, listener, keyboard);
    if (listener.screen != SCREEN_PLAY) {
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "Enter did not lead into play.", "playToTheEnd");
    }
    stageLastDelivery(*Access::ship(app), Access::sceneMgr(app), Access::markerFlags(app));
    root.startRendering();
}
}  // namespace

int main(int argc, char** argv)
{
    // As the game's main: the libraries' settings made before anything may start a thread.
    const LibraryEnvironment environment;
    if (argc != 2 || chdir(argv[1]) != 0) {
        reportFatalError(std::string("The finishing game needs a folder to play in."));
        return 1;
    }
    std::optional<std::string> fatalError;
    {
        // The devices outlive the application, whose listener reads them until it goes.
        FakeKeyboard keyboard;
        FakeMouse mouse;
        PApplication app;
        try {
            playToTheEnd(app, keyboard, mouse);
        } catch (const Ogre::Exception& error) {
            fatalError = error.getFullDescription();
        } catch (const std::exception& error) {
            fatalError = error.what();
        }
    }
    if (fatalError) {
        reportFatalError(*fatalError);
        return 1;
    }
    return 0;
}
