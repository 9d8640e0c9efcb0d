// Desktop manners in a real window: other programs keep the keyboard and the pointer on every
// screen, and a key let go in another window does not go on steering once the focus is back.
#include "tests/window/GameSession.h"
#include "tests/window/Screens.h"

#include <gtest/gtest.h>

using namespace window;
namespace s = window::screens;

namespace {

// The screen is 1280 x 1024 and the game's 1024 x 768 window sits in its middle: this point
// is below and right of it.
constexpr int OUTSIDE_X = 1200, OUTSIDE_Y = 950;
// Long enough for many frames, each of which would pull a grabbed pointer back.
constexpr milliseconds POINTER_SETTLE(600);
// D rolls the ship: unlike a pitch, a roll keeps the spinning marker circle edge-on behind
// the ring, so only the ship's attitude moves the picture. It is held until the picture shows
// the turn: how long that takes depends on how fast the machine draws, never on the game.
constexpr milliseconds STEERING_DEADLINE(15000);
// A turn of the ship moves the stars all over the picture; at rest only the engine flames
// flicker, which may reach into any part of the sky once the ship has pitched round. A roll
// moves the hull and its flames, which are small and dim at rest: some 8% of the scene.
constexpr double STEERED_CHANGE_MIN = 0.06;
constexpr double RESTING_CHANGE_MAX = 0.03;

void expectDesktopFree(GameSession& session, const char* screen)
{
    SCOPED_TRACE(screen);
    EXPECT_TRUE(session.otherClientCanGrabKeyboard()) << "the game holds the keyboard";
    session.movePointer(OUTSIDE_X, OUTSIDE_Y);
    sleepFor(POINTER_SETTLE);
    int x = 0, y = 0;
    ASSERT_TRUE(session.pointerPosition(x, y));
    EXPECT_EQ(x, OUTSIDE_X) << "the pointer was pulled back";
    EXPECT_EQ(y, OUTSIDE_Y) << "the pointer was pulled back";
    // Back over the game's window: its picture, not the corner, is what a player looks at.
    session.movePointer(512, 600);
}

}  // namespace

TEST(DesktopWindow, OtherProgramsKeepTheKeyboardAndThePointerOnEveryScreen)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.startToTitle()) << session.ogreLogTail();
    expectDesktopFree(session, "title");
    session.holdKey("Return");
    sleepFor(milliseconds(300));
    session.shot("01-controls");
    expectDesktopFree(session, "controls");
    session.holdKey("Return", milliseconds(2600));
    sleepFor(milliseconds(300));
    session.shot("02-play");
    expectDesktopFree(session, "play");

    session.holdEscapeUntilExit();
    expectQuietNormalEnd(session);
}

TEST(DesktopWindow, KeyLetGoInAnotherWindowStopsSteeringOnceTheFocusIsBack)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.enterPlay()) << session.ogreLogTail();
    const unsigned long other = session.otherWindow();
    ASSERT_NE(other, 0ul);
    const Image rest = session.waitForStillPicture(s::SCENE);
    session.shot("03-play-at-rest");

    // D down in the game, the focus to the other window, D up there: the game never hears it.
    session.keyDown("d");
    const Image steering = session.shotWhen(
        "04-steering", [&](const Image& now) { return now.changedShare(rest, s::SCENE) > STEERED_CHANGE_MIN; },
        STEERING_DEADLINE);
    EXPECT_GT(steering.changedShare(rest, s::SCENE), STEERED_CHANGE_MIN) << "D did not steer";
    session.focus(other);
    ASSERT_EQ(session.focusedWindow(), other);
    sleepFor(milliseconds(300));
    session.keyUp("d");
    sleepFor(milliseconds(300));
    session.focus();
    ASSERT_EQ(session.focusedWindow(), session.gameWindow());

    // Back in the game: the chase camera comes to rest and the picture stays put. The camera
    // closes in by a share of the gap per frame, so on a loaded machine it settles slowly:
    // "at rest" is asked strictly here.
    const Image settled = session.waitForStillPicture(s::SCENE, 0.5, milliseconds(12000));
    session.shot("05-focus-back");
    sleepFor(milliseconds(1500));
    const Image later = session.shot("06-later");
    EXPECT_LT(later.changedShare(settled, s::SCENE), RESTING_CHANGE_MAX) << "D still steers";

    // A fresh press of D steers again.
    session.keyDown("d");
    const Image again = session.shotWhen(
        "07-d-again", [&](const Image& now) { return now.changedShare(later, s::SCENE) > STEERED_CHANGE_MIN; },
        STEERING_DEADLINE);
    session.keyUp("d");
    EXPECT_GT(again.changedShare(later, s::SCENE), STEERED_CHANGE_MIN) << "a new D did not steer";

    session.requestClose();
    expectQuietNormalEnd(session);
}
