// The frame listener and the screens: Enter's lockout, Esc in every state, the play clock,
// the stargate spin, window events, the still screens' pace, and the screen overlays the
// listener needs.
#include "tests/HeadlessEngine.h"
#include "tests/MonotonicClock.h"

#include "flow/ExtendedCamera.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/SceneNames.h"

#include <OgreCamera.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {
class FlowTest : public ::testing::Test {
protected:
    FlowTest() : listener(world.startListener()) {}

    Ogre::Quaternion stargateTurn() { return world.sceneMgr()->getSceneNode(scene::STARGATE_NODE)->getOrientation(); }

    // Holds Enter for as many frames as it takes to reach play, then lets go.
    void enterPlay()
    {
        world.keyboard.hold(OIS::KC_RETURN);
        while (listener.screen != SCREEN_PLAY) ASSERT_TRUE(world.frame(0.1f));
        world.keyboard.release(OIS::KC_RETURN);
    }

    World world;
    PFrameListener& listener;
};

Ogre::Overlay* overlay(const char* name)
{
    return Ogre::OverlayManager::getSingleton().getByName(name);
}

// Enter held in half-second frames until the listener shows the screen; Enter stays down.
void reachScreen(World& world, PFrameListener& listener, int screen)
{
    world.keyboard.hold(OIS::KC_RETURN);
    for (int i = 0; listener.screen != screen; ++i) {
        ASSERT_LT(i, 100);
        ASSERT_TRUE(world.frame(0.5f));
    }
}
}  // namespace

TEST_F(FlowTest, StartsOnTheTitleWithTheGameCamera)
{
    EXPECT_EQ(listener.screen, SCREEN_TITLE);
    EXPECT_EQ(listener.screenOverlay, overlay(media::TITLE_OVERLAY));
    EXPECT_TRUE(listener.keepRunning);
    EXPECT_FALSE(listener.finaleStarted);
    EXPECT_FALSE(listener.missionAccomplished);
    EXPECT_FLOAT_EQ(listener.enterDelay, 0.0f);
    EXPECT_NEAR(world.camera()->getFOVy().valueDegrees(), 80.0f, 1e-4f);
    // The mouse area is the window's size from the start.
    EXPECT_EQ(world.mouse.getMouseState().width, 1024);
    EXPECT_EQ(world.mouse.getMouseState().height, 768);
    ASSERT_TRUE(world.frame(0.02f));
    EXPECT_TRUE(overlay(media::TITLE_OVERLAY)->isVisible());
}

TEST_F(FlowTest, HeldEnterShowsControlsAtOnceAndPlaysAfterTheLockout)
{
    world.keyboard.hold(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(0.5f));
    EXPECT_EQ(listener.screen, SCREEN_CONTROLS);
    EXPECT_EQ(listener.screenOverlay, overlay(media::CONTROLS_OVERLAY));
    EXPECT_TRUE(overlay(media::CONTROLS_OVERLAY)->isVisible());
    // The title overlay was emptied when it was left.
    EXPECT_TRUE(overlay(media::TITLE_OVERLAY)->get2DElements().empty());

    // Four frames of 0.5 s bring the lockout to exactly 0, which has not run out yet.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(world.frame(0.5f));
        EXPECT_EQ(listener.screen, SCREEN_CONTROLS) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(listener.enterDelay, 0.0f);
    ASSERT_TRUE(world.frame(0.01f));
    EXPECT_EQ(listener.screen, SCREEN_PLAY);
    EXPECT_FLOAT_EQ(listener.enterDelay, 2.0f);

    // Held on, Enter changes nothing more in play.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(world.frame(0.1f));
    EXPECT_EQ(listener.screen, SCREEN_PLAY);
}

TEST_F(FlowTest, SecondEnterWithinTheLockoutIsIgnored)
{
    world.keyboard.hold(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(0.1f));
    world.keyboard.release(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(1.0f));
    world.keyboard.hold(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(0.9f));
    EXPECT_EQ(listener.screen, SCREEN_CONTROLS);
    ASSERT_TRUE(world.frame(0.2f));
    EXPECT_EQ(listener.screen, SCREEN_PLAY);
}

TEST_F(FlowTest, ZeroLengthFirstFrameLeavesTheLockoutUnspent)
{
    world.keyboard.hold(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(0.0f));
    EXPECT_EQ(listener.screen, SCREEN_TITLE);
    EXPECT_FLOAT_EQ(listener.enterDelay, 0.0f);
    ASSERT_TRUE(world.frame(0.001f));
    EXPECT_EQ(listener.screen, SCREEN_CONTROLS);
}

TEST(FlowEscTest, EscEndsTheLoopFromEveryScreenAfterTheFrameCompletes)
{
    struct Case {
        const char* name;
        int screen;
    };
    for (const Case& c : {Case{"title", SCREEN_TITLE}, Case{"controls", SCREEN_CONTROLS}, Case{"play", SCREEN_PLAY}}) {
        SCOPED_TRACE(c.name);
        World world;
        PFrameListener& listener = world.startListener();
        reachScreen(world, listener, c.screen);
        if (HasFatalFailure()) return;
        world.keyboard.holdOnly({OIS::KC_ESCAPE});
        const Ogre::Quaternion before = world.sceneMgr()->getSceneNode(scene::STARGATE_NODE)->getOrientation();
        EXPECT_FALSE(world.frame(0.5f));
        EXPECT_FALSE(listener.keepRunning);
        // In play the rest of the frame still ran: the stargate turned.
        const bool turned = !world.sceneMgr()->getSceneNode(scene::STARGATE_NODE)->getOrientation().equals(before, Ogre::Radian(1e-6f));
        EXPECT_EQ(turned, c.screen == SCREEN_PLAY);
    }
}

// The still screens' wait: a display's frame less what the last frame took after its own wait.
TEST(StillScreenPaceTest, WaitsWhatIsLeftOfADisplaysFrame)
{
    constexpr double FRAME = 1.0 / StillScreenPace::FRAMES_PER_SECOND;
    struct Case {
        const char* what;
        double sinceLastFrame;
        double lastWait;
        double wait;
    };
    const Case cases[] = {
        {"a quick frame waits for the rest", 0.005, 0.0, FRAME - 0.005},
        {"the last wait is not counted as the frame's own time", FRAME, FRAME - 0.004, FRAME - 0.004},
        {"a frame as long as a display's waits for nothing", FRAME, 0.0, 0.0},
        {"a slow frame waits for nothing", 0.05, 0.0, 0.0},
        {"a frame timed shorter than its wait waits for a whole one", 0.002, 0.005, FRAME},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StillScreenPace::waitSeconds(c.sinceLastFrame, c.lastWait), c.wait, 1e-9) << c.what;
}

// Frames that come at once are spaced a display's frame apart on the title, while play draws
// them as they come.
TEST_F(FlowTest, StillScreensWaitOutADisplaysFrameAndPlayNeverWaits)
{
    constexpr double FRAME = 1.0 / StillScreenPace::FRAMES_PER_SECOND;
    constexpr int FRAMES = 4;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; ++i) ASSERT_TRUE(world.frame(0.0f));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first frame has none before it to wait for.
    EXPECT_GE(took, (FRAMES - 1) * FRAME);
    EXPECT_GE(listener.stillPace.lastWaitSeconds(), FRAME);
    // Frames as long as a display's reach play without waiting; in play a wait would be a
    // whole display's frame again.
    enterPlay();
    EXPECT_LT(listener.stillPace.lastWaitSeconds(), FRAME / 2);
    for (int i = 0; i < FRAMES; ++i) ASSERT_TRUE(world.frame(0.0f));
    EXPECT_LT(listener.stillPace.lastWaitSeconds(), FRAME / 2);
}

TEST_F(FlowTest, StargateTurnsOnlyInPlayTenDegreesPerSecondAboutItsZ)
{
    const Ogre::Quaternion still = stargateTurn();
    world.keyboard.hold(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(1.0f));
    ASSERT_TRUE(world.frame(1.5f));
    EXPECT_TRUE(stargateTurn().equals(still, Ogre::Radian(1e-6f))) << "turned before play";
    while (listener.screen != SCREEN_PLAY) ASSERT_TRUE(world.frame(0.5f));
    // The frame that starts play already turns it by that frame's time.
    const Ogre::Quaternion start = stargateTurn();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(world.frame(0.1f));
    const Ogre::Quaternion expected = start * Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Z);
    EXPECT_TRUE(stargateTurn().equals(expected, Ogre::Radian(1e-4f)));
}

TEST_F(FlowTest, PlayClockCountsWholeSecondsAndFreezesWhenTheMissionIsReported)
{
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "");
    world.keyboard.hold(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(0.5f));
    monotonic_clock::advance(30.0);
    ASSERT_TRUE(world.frame(0.5f));
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "") << "the clock shows only in play";
    while (listener.screen != SCREEN_PLAY) ASSERT_TRUE(world.frame(0.5f));
    world.keyboard.release(OIS::KC_RETURN);
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 0");
    monotonic_clock::advance(0.9);
    ASSERT_TRUE(world.frame(0.02f));
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 0");
    monotonic_clock::advance(124.2);
    ASSERT_TRUE(world.frame(0.02f));
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 125");

    // The frame in which the ship reports the mission keeps the previous value.
    world.endLastDelivery();
    monotonic_clock::advance(3.0);
    ASSERT_TRUE(world.frame(0.02f));
    EXPECT_TRUE(listener.missionAccomplished);
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 125");
    monotonic_clock::advance(3.0);
    ASSERT_TRUE(world.frame(0.02f));
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 125");
}

TEST_F(FlowTest, WithoutAShipPlayStillSpinsTheStargateAndRunsTheClock)
{
    listener.ship = nullptr;
    enterPlay();
    const Ogre::Vector3 eye = world.chaseCamera()->eyeNode->getPosition();
    const Ogre::Quaternion start = stargateTurn();
    monotonic_clock::advance(2.0);
    ASSERT_TRUE(world.frame(0.5f));
    EXPECT_FALSE(stargateTurn().equals(start, Ogre::Radian(1e-6f)));
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 2");
    EXPECT_EQ(world.chaseCamera()->eyeNode->getPosition(), eye);
    EXPECT_FALSE(listener.finaleStarted);
}

TEST_F(FlowTest, ChaseCameraFollowsTheShipInPlay)
{
    enterPlay();
    Navicella& ship = *world.ship();
    ship.shipNode->setPosition(0, 0, 1000);
    const Ogre::Vector3 before = world.chaseCamera()->eyeNode->getPosition();
    ASSERT_TRUE(world.frame(0.02f));
    // 9% of the way toward the camera node's current world position, 150 behind and 50 above.
    const Ogre::Vector3 goal(0, 50, 850);
    EXPECT_TRUE(world.chaseCamera()->eyeNode->getPosition().positionEquals(before + (goal - before) * 0.09f, 0.01f));
}

TEST_F(FlowTest, ResizeMovesTheMouseAreaAndKeepsTheAspect)
{
    world.window.resize(640, 480);
    listener.windowResized(&world.window);
    EXPECT_EQ(world.mouse.getMouseState().width, 640);
    EXPECT_EQ(world.mouse.getMouseState().height, 480);
    EXPECT_FLOAT_EQ(world.camera()->getAspectRatio(), 640.0f / 480.0f);
    world.window.resize(1600, 400);
    listener.windowResized(&world.window);
    EXPECT_FLOAT_EQ(world.camera()->getAspectRatio(), 4.0f);
}

TEST_F(FlowTest, ClosedWindowEndsTheLoopWithoutReadingTheDevices)
{
    enterPlay();
    listener.windowClosed(&world.window);
    EXPECT_FALSE(listener.keepRunning);
    // The devices are gone from here on: the next frame must not reach them.
    listener.keyboard = nullptr;
    listener.mouse = nullptr;
    EXPECT_FALSE(world.frame(0.02f));
}

// The keys the game reads, all held at once across a focus change.
const OIS::KeyCode GAME_KEYS[] = {OIS::KC_W,     OIS::KC_S,      OIS::KC_A, OIS::KC_D, OIS::KC_Q,
                                  OIS::KC_E,     OIS::KC_SPACE,  OIS::KC_H, OIS::KC_J, OIS::KC_L,
                                  OIS::KC_K,     OIS::KC_G,      OIS::KC_RETURN};

TEST_F(FlowTest, FocusChangeReleasesEveryHeldKeyAndButtonUntilPressedAgain)
{
    enterPlay();
    for (OIS::KeyCode key : GAME_KEYS) world.keyboard.hold(key);
    world.mouse.hold(OIS::MB_Left);
    world.mouse.hold(OIS::MB_Right);
    ASSERT_TRUE(world.frame(0.02f));
    EXPECT_TRUE(listener.keys.isKeyDown(OIS::KC_W));

    // The devices never hear of the releases made in the other window: the fakes keep
    // everything down, as a real device would.
    listener.windowFocusChange(&world.window);
    for (int frame = 0; frame < 2; ++frame) {
        for (OIS::KeyCode key : GAME_KEYS) EXPECT_FALSE(listener.keys.isKeyDown(key)) << "key " << key;
        EXPECT_EQ(listener.mouse->getMouseState().buttons, 0);
        ASSERT_TRUE(world.frame(0.02f));
    }

    // A fresh press counts at once, whether or not the device saw the key go up before it.
    world.keyboard.hold(OIS::KC_W);
    world.keyboard.release(OIS::KC_S);
    ASSERT_TRUE(world.frame(0.02f));
    world.keyboard.hold(OIS::KC_S);
    world.mouse.hold(OIS::MB_Left);
    ASSERT_TRUE(world.frame(0.02f));
    EXPECT_TRUE(listener.keys.isKeyDown(OIS::KC_W));
    EXPECT_TRUE(listener.keys.isKeyDown(OIS::KC_S));
    EXPECT_FALSE(listener.keys.isKeyDown(OIS::KC_A));
    EXPECT_TRUE(listener.mouse->getMouseState().buttonDown(OIS::MB_Left));
    EXPECT_FALSE(listener.mouse->getMouseState().buttonDown(OIS::MB_Right));
}

// A key or button held when the player switches away, and let go in the other window, does
// nothing more once the focus is back: no steering, no thrust, no second Enter, mode switch
// or malus when their lockouts run out.
TEST(FocusChangeTest, InputHeldAcrossIsDoneActing)
{
    struct Before {
        Ogre::Quaternion attitude;
        int speed;
        int pilotMode;
    };
    struct Case {
        const char* name;
        int screen;
        OIS::KeyCode key;  // KC_UNASSIGNED: the button instead
        OIS::MouseButtonID button;
        std::function<bool(World&, PFrameListener&, const Before&)> stillActing;
    };
    const Case cases[] = {
        {"W pitches", SCREEN_PLAY, OIS::KC_W, OIS::MB_Left,
         [](World& world, PFrameListener&, const Before& before) {
             return !world.ship()->shipNode->getOrientation().equals(before.attitude, Ogre::Radian(1e-6f));
         }},
        {"left button thrusts", SCREEN_PLAY, OIS::KC_UNASSIGNED, OIS::MB_Left,
         [](World& world, PFrameListener&, const Before& before) { return world.ship()->speed > before.speed; }},
        {"Enter moves on", SCREEN_CONTROLS, OIS::KC_RETURN, OIS::MB_Left,
         [](World&, PFrameListener& listener, const Before&) { return listener.screen != SCREEN_CONTROLS; }},
        // Past one cooldown only, so a stuck key's toggles cannot cancel out.
        {"Space switches the mode", SCREEN_PLAY, OIS::KC_SPACE, OIS::MB_Left,
         [](World& world, PFrameListener&, const Before& before) { return world.ship()->pilotMode != before.pilotMode; }},
        {"H starts the turbo", SCREEN_PLAY, OIS::KC_H, OIS::MB_Left,
         [](World& world, PFrameListener&, const Before&) { return world.ship()->malusActive; }},
        {"G starts the blindness", SCREEN_PLAY, OIS::KC_G, OIS::MB_Left,
         [](World& world, PFrameListener&, const Before&) { return world.ship()->malusActive; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        PFrameListener& listener = world.startListener();
        reachScreen(world, listener, c.screen);
        if (HasFatalFailure()) return;
        world.keyboard.releaseAll();
        ASSERT_TRUE(world.frame(0.02f));
        // Held long enough to act once.
        if (c.key != OIS::KC_UNASSIGNED) world.keyboard.hold(c.key);
        else world.mouse.hold(c.button);
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(world.frame(0.02f));

        listener.windowFocusChange(&world.window);
        const Navicella& ship = *world.ship();
        const Before before{ship.shipNode->getOrientation(), ship.speed, ship.pilotMode};
        // Longer than a malus and than Enter's lockout; a mode switch's cooldown once.
        const float seconds = c.key == OIS::KC_SPACE ? ship::MODE_SWITCH_COOLDOWN_SECONDS + 1.0f
                                                     : ship::MALUS_TIME_FULL / ship::MALUS_TIME_PER_SECOND + 2.0f;
        for (float t = 0; t < seconds; t += 0.1f) ASSERT_TRUE(world.frame(0.1f));
        EXPECT_FALSE(c.stillActing(world, listener, before));
    }
}

// The overlay a case destroys comes back with the next world.
class MissingScreenOverlayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingScreenOverlayTest, StopsTheGameNamingTheOverlay)
{
    const char* name = GetParam();
    World world;
    Ogre::OverlayManager::getSingleton().destroy(name);
    try {
        world.startListener();
        world.keyboard.hold(OIS::KC_RETURN);
        for (int i = 0; i < 10; ++i) world.frame(0.5f);
        ADD_FAILURE() << "no error for the missing overlay";
    } catch (const Ogre::Exception& error) {
        EXPECT_NE(error.getFullDescription().find(std::string("'") + name + "'"), std::string::npos)
            << error.getFullDescription();
    }
}

// The game's own constructor finds both screens before it opens a device: the error is the
// overlay's, and no input system was made to be left behind. (This window has no native
// handle: asking it for one would fail with another error.)
TEST_P(MissingScreenOverlayTest, IsFoundBeforeAnyDeviceOpens)
{
    const char* name = GetParam();
    World world;
    Ogre::OverlayManager::getSingleton().destroy(name);
    try {
        PFrameListener listener(&world.window, world.camera(), world.sceneMgr());
        ADD_FAILURE() << "no error for the missing overlay";
    } catch (const Ogre::Exception& error) {
        EXPECT_NE(error.getFullDescription().find(std::string("'") + name + "'"), std::string::npos)
            << error.getFullDescription();
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenOverlays, MissingScreenOverlayTest,
                         ::testing::Values(media::TITLE_OVERLAY, media::CONTROLS_OVERLAY));
