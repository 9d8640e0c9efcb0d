// A player's journey in a real window: title, controls, play; Space for Precision mode,
// H for the turbo malus with its countdown, the clock counting; then Esc, or the close
// button in the middle of play. Every step's screenshot stays in the test output.
#include "tests/window/GameSession.h"
#include "tests/window/Screens.h"

#include <gtest/gtest.h>

using namespace window;
namespace s = window::screens;

namespace {

// Orange message pixels: a one-word message gives thousands, a clear line none.
constexpr int MESSAGE_MIN = 800;
constexpr int COUNTDOWN_MIN = 800;
constexpr int EMPTY_MAX = 50;

}  // namespace

TEST(JourneyWindow, PrecisionModeTurboAndClockThenEsc)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.enterPlay()) << session.ogreLogTail();
    const Image play = session.shot("03-play");
    EXPECT_LE(play.warmTextPixels(s::MESSAGE_LINE), EMPTY_MAX) << "a message before any key";

    session.holdKey("space");
    const Image precision = session.shotWhen("04-precision-mode", [](const Image& image) {
        return image.warmTextPixels(s::MESSAGE_LINE) > MESSAGE_MIN;
    });
    const int precisionMessage = precision.warmTextPixels(s::MESSAGE_LINE);
    EXPECT_GT(precisionMessage, MESSAGE_MIN) << "no mode message after Space";
    const int quietCountdown = precision.textPixels(s::COUNTDOWN_LINE);

    session.holdKey("h");
    // Short: the malus and its countdown last ten seconds.
    session.waitForStillPicture(s::SKY, 1.0, milliseconds(3000));
    const Image turbo = session.shot("05-turbo");
    const int turboMessage = turbo.warmTextPixels(s::MESSAGE_LINE);
    EXPECT_GT(turboMessage, MESSAGE_MIN) << "no malus message after H";
    // "TURBO!" is a much shorter line than "Precision Mode".
    EXPECT_GT(turbo.difference(precision, s::MESSAGE_LINE), 5.0) << "the message did not change";
    EXPECT_LT(turboMessage, precisionMessage * 4 / 5) << "the message did not change";
    const int turboCountdown = turbo.textPixels(s::COUNTDOWN_LINE);
    EXPECT_GT(turboCountdown, COUNTDOWN_MIN) << "no countdown under the malus message";
    EXPECT_GT(turboCountdown, quietCountdown + COUNTDOWN_MIN);

    // A second on, the countdown shows another number and the clock another second.
    const Image later = session.shotWhen("06-turbo-a-second-later", [&](const Image& image) {
        return image.changedPixels(turbo, s::COUNTDOWN_LINE) > s::CAPTION_CHANGE_MIN &&
               image.changedPixels(play, s::CLOCK_TEXT) > s::CAPTION_CHANGE_MIN;
    });
    EXPECT_GT(later.changedPixels(turbo, s::COUNTDOWN_LINE), s::CAPTION_CHANGE_MIN) << "the countdown did not count";
    EXPECT_LT(later.changedShare(turbo, s::SKY), s::STILL_SCENE_CHANGE_MAX)
        << "the whole picture changed, not the countdown";
    EXPECT_GT(later.warmTextPixels(s::MESSAGE_LINE), MESSAGE_MIN) << "the malus message went early";
    EXPECT_GT(later.changedPixels(play, s::CLOCK_TEXT), s::CAPTION_CHANGE_MIN) << "the clock did not count";

    session.holdEscapeUntilExit();
    // No pickups and no deliveries: nothing for the game to print.
    expectQuietNormalEnd(session);
}

TEST(JourneyWindow, ClosingTheWindowInPlayEndsWithZero)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.enterPlay()) << session.ogreLogTail();
    // Something going on when the window goes: Precision mode and a malus running.
    session.holdKey("space");
    session.holdKey("h");
    session.shot("03-play");
    session.requestClose();
    expectQuietNormalEnd(session);
}
