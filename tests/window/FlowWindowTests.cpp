// The screens in a real window: the title with the HUD overlays up and empty, Enter to the
// controls, Enter's lockout, play with the clock counting, a resize that keeps the picture
// unstretched and fills the new size, and Esc. Screenshots of every step stay in the test output.
#include "tests/window/GameSession.h"
#include "tests/window/Screens.h"

#include <gtest/gtest.h>

using namespace window;
namespace s = window::screens;

namespace {

// Text-like pixels that a screen overlay's lines give at 1024 x 768 are in the thousands;
// the scene behind (stars, the ship's highlights) gives a few hundred.
constexpr int TITLE_TEXT_MIN = 3000;
constexpr int TITLE_NAME_TEXT_MIN = 1000;
constexpr int CONTROLS_TEXT_MIN = 8000;
constexpr int CLOCK_TEXT_MIN = 200;
// An empty caption: at most a few stray pixels of the scene.
constexpr int EMPTY_TEXT_MAX = 20;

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
    sleepFor(milliseconds(500));

    // Title: drawn, its overlay up, and both HUD overlays up with empty captions.
    const Image title = session.shot("01-title");
    expectDrawn(title, "title screen");
    EXPECT_GT(title.textPixels(s::TITLE_PANEL), TITLE_TEXT_MIN) << "no title text";
    EXPECT_GT(title.textPixels(s::TITLE_NAME), TITLE_NAME_TEXT_MIN) << "no game name";
    EXPECT_GT(title.bestRowShare(s::CLOCK_PLATE_RULE, s::isRuleBlue), 0.8) << "clock plate not shown";
    EXPECT_GT(title.share(s::CLOCK_PLATE_INSIDE, s::isPlateNavy), 0.9) << "clock plate not shown";
    EXPECT_LE(title.textPixels(s::CLOCK_TEXT), EMPTY_TEXT_MAX) << "clock caption not empty";
    EXPECT_LE(title.warmTextPixels(s::MESSAGE_LINE), EMPTY_TEXT_MAX) << "message caption not empty";

    // Enter: the controls at once.
    session.holdKey("Return");
    sleepFor(milliseconds(300));
    const Image controls = session.shot("02-controls");
    expectDrawn(controls, "controls screen");
    const int controlsText = controls.textPixels(s::CONTROLS_PANEL);
    EXPECT_GT(controlsText, CONTROLS_TEXT_MIN) << "no controls text";
    EXPECT_GT(controls.difference(title), 8.0) << "the title is still up";

    // Enter held from inside the 2 s lockout: nothing until it runs out, then play.
    session.keyDown("Return");
    sleepFor(milliseconds(500));
    const Image locked = session.shot("03-enter-in-lockout");
    EXPECT_LT(locked.difference(controls, s::CONTROLS_PANEL), 4.0) << "Enter was taken inside the lockout";
    EXPECT_GT(locked.textPixels(s::CONTROLS_PANEL), CONTROLS_TEXT_MIN);
    sleepFor(milliseconds(2000));
    session.keyUp("Return");
    sleepFor(milliseconds(300));

    const Image play = session.shot("04-play");
    expectDrawn(play, "play frame");
    EXPECT_LT(play.textPixels(s::CONTROLS_PANEL), controlsText / 2) << "the controls are still up";
    EXPECT_GT(play.difference(controls), 10.0);
    EXPECT_GT(play.textPixels(s::CLOCK_TEXT), CLOCK_TEXT_MIN) << "no clock caption in play";

    // The clock counts: its caption changes over two seconds while the scene, once the chase
    // camera has come to rest behind the unmoving ship, does not.
    const Image still = session.waitForStillPicture(s::SKY);
    sleepFor(milliseconds(2200));
    const Image later = session.shot("05-play-later");
    EXPECT_GT(later.changedPixels(still, s::CLOCK_TEXT), s::CAPTION_CHANGE_MIN) << "the clock did not change";
    EXPECT_LT(later.changedShare(still, s::SKY), s::STILL_SCENE_CHANGE_MAX) << "the whole picture changed, not the clock";

    // Narrower window, same height: with the aspect kept the picture is the middle of the
    // old one pixel for pixel; with a stale aspect it would be the old one squeezed.
    session.resize(768, 768);
    sleepFor(milliseconds(1000));
    int width = 0, height = 0;
    ASSERT_TRUE(session.windowSize(width, height));
    ASSERT_EQ(width, 768);
    const Image square = session.shot("06-square");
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
    sleepFor(milliseconds(1000));
    const Image large = session.shot("07-large");
    ASSERT_EQ(large.width(), 1100);
    EXPECT_GT(large.litShare({0.85f, 0.85f, 1.0f, 1.0f}), 0.3) << "the new area is not drawn";

    session.holdKey("Escape");
    expectQuietNormalEnd(session);
}
