// The screens in a real window: the title with the HUD overlays up and empty, Enter to the
// controls, Enter's lockout, play with the clock counting, a resize that keeps the picture
// unstretched and fills the new size, and Esc. Screenshots of every step stay in the test output.
#include "tests/window/GameSession.h"
#include "tests/window/Screens.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace window;
namespace s = window::screens;

namespace {

// Text-like pixels that a screen overlay's lines give at 1024 x 768 are in the thousands;
// the scene behind (stars, the ship's highlights) gives a few hundred.
constexpr int TITLE_TEXT_MIN = 3000;
constexpr int TITLE_NAME_TEXT_MIN = 1000;
constexpr int CLOCK_TEXT_MIN = 200;
// An empty caption: at most a few stray pixels of the scene.
constexpr int EMPTY_TEXT_MAX = 20;
// Enter's lockout in the game, less a frame's slack for when the first press was seen.
constexpr milliseconds LOCKOUT_AT_LEAST(1900);

void expectDrawn(const Image& image, const char* what)
{
    ASSERT_FALSE(image.empty()) << what << ": no capture";
    EXPECT_GT(image.meanLuminance(), 12.0) << what << " is black";
    EXPECT_GT(image.litShare(), 0.5) << what << " is mostly black";
}

}  // namespace

TEST(FlowWindow, TitleControlsPlayClockResizeAndEsc)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.startToTitle()) << session.ogreLogTail();

    // Title: drawn, its overlay up, and both HUD overlays up with empty captions and no plate
    // standing empty in a corner.
    const Image title = session.shotWhen("01-title", [](const Image& image) {
        return image.textPixels(s::TITLE_PANEL) > TITLE_TEXT_MIN;
    });
    expectDrawn(title, "title screen");
    EXPECT_GT(title.textPixels(s::TITLE_PANEL), TITLE_TEXT_MIN) << "no title text";
    EXPECT_GT(title.textPixels(s::TITLE_NAME), TITLE_NAME_TEXT_MIN) << "no game name";
    EXPECT_LT(title.bestRowShare(s::CLOCK_PLATE_RULE, s::isRuleBlue), 0.3) << "an empty clock plate stands on the title";
    EXPECT_LE(title.textPixels(s::CLOCK_TEXT), EMPTY_TEXT_MAX) << "clock caption not empty";
    EXPECT_LE(title.warmTextPixels(s::MESSAGE_LINE), EMPTY_TEXT_MAX) << "message caption not empty";

    // Enter: the controls at once.
    const auto firstEnter = std::chrono::steady_clock::now();
    session.holdKey("Return");
    const Image controls = session.shotWhen("02-controls", [](const Image& image) {
        return image.textPixels(s::CONTROLS_PANEL) > s::CONTROLS_TEXT_MIN;
    });
    expectDrawn(controls, "controls screen");
    const int controlsText = controls.textPixels(s::CONTROLS_PANEL);
    EXPECT_GT(controlsText, s::CONTROLS_TEXT_MIN) << "no controls text";
    EXPECT_GT(controls.difference(title), 8.0) << "the title is still up";

    // Enter held from inside the 2 s lockout: nothing until it runs out, then play.
    session.keyDown("Return");
    const Image locked = session.waitForStillPicture(s::CONTROLS_PANEL);
    locked.savePng(folder.outputDir() + "/03-enter-in-lockout.png");
    EXPECT_LT(locked.difference(controls, s::CONTROLS_PANEL), 4.0) << "Enter was taken inside the lockout";
    EXPECT_GT(locked.textPixels(s::CONTROLS_PANEL), s::CONTROLS_TEXT_MIN);
    const Image play = session.shotWhen("04-play", [&](const Image& image) {
        return image.textPixels(s::CONTROLS_PANEL) < controlsText / 2 &&
               image.textPixels(s::CLOCK_TEXT) > CLOCK_TEXT_MIN;
    });
    EXPECT_GE(std::chrono::steady_clock::now() - firstEnter, LOCKOUT_AT_LEAST)
        << "play came before the lockout ran out";
    session.keyUp("Return");

    expectDrawn(play, "play frame");
    EXPECT_LT(play.textPixels(s::CONTROLS_PANEL), controlsText / 2) << "the controls are still up";
    EXPECT_GT(play.difference(controls), 10.0);
    EXPECT_GT(play.textPixels(s::CLOCK_TEXT), CLOCK_TEXT_MIN) << "no clock caption in play";
    EXPECT_GT(play.bestRowShare(s::CLOCK_PLATE_RULE, s::isRuleBlue), 0.8) << "clock plate not shown in play";

    // The clock counts: its caption changes over two seconds while the scene, once the chase
    // camera has come to rest behind the unmoving ship, does not.
    const Image still = session.waitForStillPicture(s::SKY);
    const Image later = session.shotWhen("05-play-later", [&](const Image& image) {
        return image.changedPixels(still, s::CLOCK_TEXT) > s::CAPTION_CHANGE_MIN;
    });
    EXPECT_GT(later.changedPixels(still, s::CLOCK_TEXT), s::CAPTION_CHANGE_MIN) << "the clock did not change";
    EXPECT_LT(later.changedShare(still, s::SKY), s::STILL_SCENE_CHANGE_MAX) << "the whole picture changed, not the clock";

    // Narrower window, same height: with the aspect kept the picture is the middle of the
    // old one pixel for pixel; with a stale aspect it would be the old one squeezed.
    session.resize(768, 768);
    ASSERT_TRUE(session.waitForWindowSize(768, 768)) << "the window was not resized";
    // Drawn again at the new size once two captures in a row agree.
    const Image square = session.waitForStillPicture(s::SCENE);
    square.savePng(folder.outputDir() + "/06-square.png");
    const Image kept = later.cropColumns((1024 - 768) / 2, 768);
    const Image squeezed = later.scaledToWidth(768);
    kept.savePng(folder.outputDir() + "/06-expected-if-aspect-kept.png");
    squeezed.savePng(folder.outputDir() + "/06-expected-if-stretched.png");
    const double keptError = square.difference(kept, s::SCENE);
    const double squeezedError = square.difference(squeezed, s::SCENE);
    EXPECT_LT(keptError, squeezedError / 3) << "the picture is stretched after the resize (error "
                                            << keptError << " kept vs " << squeezedError << " squeezed)";
    EXPECT_GT(square.litShare({0.9f, 0.12f, 1.0f, 1.0f}), 0.3) << "the viewport does not fill the window";

    // Larger window: the viewport follows it to the new corner.
    session.resize(1100, 825);
    ASSERT_TRUE(session.waitForWindowSize(1100, 825)) << "the window was not resized";
    const Image large = session.waitForStillPicture(s::SCENE);
    large.savePng(folder.outputDir() + "/07-large.png");
    ASSERT_EQ(large.width(), 1100);
    EXPECT_GT(large.litShare({0.85f, 0.85f, 1.0f, 1.0f}), 0.3) << "the new area is not drawn";

    session.holdEscapeUntilExit();
    expectQuietNormalEnd(session);
}
