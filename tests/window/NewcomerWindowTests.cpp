// A newcomer's journeys in a real window: Precision mode, turning until the compass brackets its
// target, then P to pause (the clock stops, the panel shows), P again to play on, and Esc; and
// the aim mark lighting on a marker.
// Every step's screenshot stays in the test output.
#include "tests/window/GameSession.h"
#include "tests/window/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace window;
namespace s = window::screens;

namespace {

// Below the top plates (clock, mode and markers) and above nothing: where the compass draws.
constexpr Region COMPASS_FIELD{0.0f, 0.13f, 1.0f, 1.0f};
// Where "PAUSED" is written, in the orange of the HUD's message line.
constexpr Region PAUSE_CAPTION{0.32f, 0.54f, 0.68f, 0.64f};
constexpr int TURN_TRIES = 24;
constexpr int PAUSE_TEXT_MIN = 800;
// Round the screen's middle, where the nose ray shows.
constexpr Region AIM_FIELD{0.3f, 0.3f, 0.7f, 0.75f};
// A lit mark shows a few hundred pixels of its colour in the field of some 140000; dim, none.
constexpr double AIM_LIT_SHARE = 0.001;
// A marker crosses the nose every few seconds; a full turn of the ring takes 36.
constexpr int AIM_WAIT_MS = 40000;

// The compass's resting cyan, blended over the dark sky; the HUD's light-blue texts are whiter.
bool isCompassCyan(Rgb c)
{
    return c.r < 130 && c.g >= 140 && c.b >= 190 && c.b > c.r + 80;
}

// The bracket: a hollow frame of compass cyan about 7% of the window wide. Pips at the edge are
// solid squares, and the scene's few cyan specks are far smaller.
bool showsBracket(const Image& image)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const int left = static_cast<int>(COMPASS_FIELD.left * image.width());
    const int top = static_cast<int>(COMPASS_FIELD.top * image.height());
    // Densest column and row runs of cyan give the frame's sides.
    std::vector<int> columns(image.width()), rows(image.height());
    for (int y = top; y < image.height(); ++y)
        for (int x = left; x < image.width(); ++x)
            if (isCompassCyan(image.at(x, y))) {
                ++columns[x];
                ++rows[y];
            }
    const int side = image.height() * 6 / 100;  // a side of the frame is ~70 px at 768
    auto longest = [&](const std::vector<int>& counts, int& first, int& last) {
        first = -1;
        for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
            if (counts[i] < side) continue;
            if (first < 0) first = i;
            last = i;
        }
        return first >= 0;
    };
    if (!longest(columns, x0, x1) || !longest(rows, y0, y1)) return false;
    const int width = x1 - x0, height = y1 - y0;
    return width > image.width() * 5 / 100 && width < image.width() * 10 / 100 &&
           height > image.height() * 7 / 100 && height < image.height() * 12 / 100;
}

// The lit cue colour (KorvaneInstruments/Lit, drawn opaque: 178, 255, 64). The green markers'
// shading passes near it but never onto it.
bool isCueLit(Rgb c)
{
    return c.r >= 170 && c.r <= 186 && c.g >= 248 && c.b >= 56 && c.b <= 72;
}

}  // namespace

TEST(NewcomerWindow, CompassBracketsTheTargetPauseStopsTheClockThenEsc)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.enterPlay()) << session.ogreLogTail();
    session.shot("01-play");

    // Precision mode: the ship is levelled, then A turns it about the vertical.
    session.holdKey("space");
    sleepFor(milliseconds(2500));
    // Turned well away first, so that the bracket has to come back.
    session.holdKey("d", milliseconds(1200));
    EXPECT_FALSE(showsBracket(session.waitForStillPicture(s::SKY))) << "the bracket stayed after turning away";
    session.shot("02-turned-away");
    bool bracketed = false;
    for (int i = 0; i < TURN_TRIES && !bracketed; ++i) {
        bracketed = showsBracket(session.shot("03-turn-" + std::to_string(i)));
        if (!bracketed) session.holdKey("a", milliseconds(250));
    }
    ASSERT_TRUE(bracketed) << "the compass never bracketed its target";
    const Image bracket = session.waitForStillPicture(s::SKY);
    session.shot("04-bracket");
    EXPECT_TRUE(showsBracket(bracket));

    session.holdKey("p", milliseconds(700));
    const Image paused = session.shotWhen("05-paused", [](const Image& image) {
        return image.warmTextPixels(PAUSE_CAPTION) > PAUSE_TEXT_MIN;
    });
    const int pausedCaption = paused.warmTextPixels(PAUSE_CAPTION);
    EXPECT_GT(pausedCaption, PAUSE_TEXT_MIN) << "no pause panel";
    // Over two seconds of pause the clock's caption does not change.
    sleepFor(milliseconds(2200));
    const Image stillPaused = session.shot("06-still-paused");
    EXPECT_LE(stillPaused.changedPixels(paused, s::CLOCK_TEXT), 0) << "the clock ran on while paused";
    EXPECT_LT(stillPaused.changedShare(paused, s::SCENE), s::STILL_SCENE_CHANGE_MAX)
        << "the scene moved while paused";

    session.holdKey("p", milliseconds(700));
    // The engine flames may reach into the panel's place; "PAUSED" itself is far more.
    const Image resumed = session.shotWhen("07-resumed", [&](const Image& image) {
        return image.warmTextPixels(PAUSE_CAPTION) < pausedCaption / 3 &&
               image.changedPixels(stillPaused, s::CLOCK_TEXT) > s::CAPTION_CHANGE_MIN;
    });
    EXPECT_LT(resumed.warmTextPixels(PAUSE_CAPTION), pausedCaption / 3) << "the pause panel stayed";
    EXPECT_GT(resumed.changedPixels(stillPaused, s::CLOCK_TEXT), s::CAPTION_CHANGE_MIN)
        << "the clock did not count on after the pause";

    session.holdEscapeUntilExit();
    expectQuietNormalEnd(session);
}

// The marker ring stands upright round the start point, every marker 1000 units from it and
// spinning past; the nose first looks along the ring's axis and meets none. Turned a quarter
// round and lowered 900 units, next to the ring's lowest point, the nose ray runs along the
// bottom of the ring a few hundred units off, where the markers passing lie in the ray even
// with the turn some degrees out, and an open one lights the aim mark. Then Esc while paused.
TEST(NewcomerWindow, AimMarkLightsWhenTheNoseMeetsAnOpenMarker)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.enterPlay()) << session.ogreLogTail();
    session.holdKey("space");
    sleepFor(milliseconds(2500));
    // Still facing along the ring's axis: the nose ray meets no marker, the mark is dim.
    const Image dim = session.shot("01-aim-dim");
    EXPECT_LE(dim.share(AIM_FIELD, isCueLit), AIM_LIT_SHARE / 8) << "lit with no marker ahead";
    // A turns 2 radians a second, E lowers the ship 200 units a second.
    session.holdKey("a", milliseconds(785));
    session.holdKey("e", milliseconds(4500));
    const Image lit = session.shotWhen("02-aim-lit", [](const Image& image) {
        return image.share(AIM_FIELD, isCueLit) > AIM_LIT_SHARE;
    }, milliseconds(AIM_WAIT_MS));
    EXPECT_GT(lit.share(AIM_FIELD, isCueLit), AIM_LIT_SHARE) << "no open marker lit the aim mark";
    // Esc quits as well while the game is paused.
    session.holdKey("p", milliseconds(700));
    session.shotWhen("03-paused", [](const Image& image) {
        return image.warmTextPixels(PAUSE_CAPTION) > PAUSE_TEXT_MIN;
    });
    session.holdEscapeUntilExit();
    expectQuietNormalEnd(session);
}
