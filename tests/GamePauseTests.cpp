// P pauses and resumes play: over paused frames nothing of the game moves (clock, stargate, ship,
// malus and message times, the controllers' clock, the finale) and the first frame after resuming moves them
// by its own time only; Esc still quits; P does nothing before play.
#include "tests/HeadlessEngine.h"
#include "tests/MonotonicClock.h"

#include "ship/Navicella.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/SceneNames.h"

#include <OgreAnimationState.h>
#include <OgreControllerManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <time.h>

namespace {

constexpr float FRAME = 0.02f;
constexpr int PAUSED_FRAMES = 50;
constexpr double PAUSED_SECONDS = 50;
constexpr int SHIP_SPEED = 500;

// The machine's own clock, which the test's offset leaves alone.
double realSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class PauseTest : public ::testing::Test {
protected:
    PauseTest() : listener(world.startListener()) {}

    void enterPlay()
    {
        world.keyboard.hold(OIS::KC_RETURN);
        while (listener.screen != SCREEN_PLAY) ASSERT_TRUE(world.frame(0.5f));
        world.keyboard.release(OIS::KC_RETURN);
    }

    // P held for one frame, then let go in the next: one press.
    void pressP(float dt = FRAME)
    {
        world.keyboard.hold(OIS::KC_P);
        ASSERT_TRUE(world.frame(dt));
        world.keyboard.release(OIS::KC_P);
    }

    Ogre::Quaternion stargateTurn() { return world.sceneMgr()->getSceneNode(scene::STARGATE_NODE)->getOrientation(); }
    bool panelShown() { return Ogre::OverlayManager::getSingleton().getByName(media::PAUSE_OVERLAY)->isVisible(); }

    World world;
    PFrameListener& listener;
    Navicella& ship = *world.ship();
};

// What moves in play, read at one moment.
struct Moment {
    std::string clock;
    Ogre::Quaternion stargate;
    Ogre::Vector3 ship;
    float malusTime;
    float messageTime;
};

float controllerTimeFactor() { return Ogre::ControllerManager::getSingleton().getTimeFactor(); }

TEST_F(PauseTest, PausedFramesMoveNothingAndTheFirstFrameAfterMovesByItsOwnTime)
{
    enterPlay();
    ship.speed = SHIP_SPEED;  // Navigator mode has no drag: it coasts on
    ship.activateTurbo();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(world.frame(FRAME));
    monotonic_clock::advance(3.2);
    ASSERT_TRUE(world.frame(FRAME));
    ASSERT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 3");

    auto now = [&] {
        return Moment{captionOf(media::CLOCK_ELEMENT), stargateTurn(), ship.shipNode->getPosition(),
                      ship.malusTime, ship.messageTime};
    };

    pressP();
    ASSERT_TRUE(listener.pause.paused());
    EXPECT_TRUE(panelShown());
    // Particles and texture animations run on the engine's controller clock (this headless
    // engine never advances them itself; the window test sees the flames stand still).
    EXPECT_EQ(controllerTimeFactor(), 0.0f);
    const Moment paused = now();
    monotonic_clock::advance(PAUSED_SECONDS);
    for (int i = 0; i < PAUSED_FRAMES; ++i) ASSERT_TRUE(world.frame(FRAME));
    const Moment still = now();
    EXPECT_EQ(still.clock, "Secondi: 3");
    EXPECT_EQ(still.stargate, paused.stargate);
    EXPECT_EQ(still.ship, paused.ship);
    EXPECT_EQ(still.malusTime, paused.malusTime);
    EXPECT_EQ(still.messageTime, paused.messageTime);
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "TURBO!") << "the message ran out while paused";

    // The resuming frame moves everything by its own time, not by the time paused.
    const float dt = 0.05f;
    pressP(dt);
    ASSERT_FALSE(listener.pause.paused());
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(controllerTimeFactor(), 1.0f);
    const Moment resumed = now();
    EXPECT_EQ(resumed.clock, "Secondi: 3") << "paused time counted as play";
    const Ogre::Quaternion turn = paused.stargate * Ogre::Quaternion(Ogre::Degree(10 * dt), Ogre::Vector3::UNIT_Z);
    EXPECT_TRUE(resumed.stargate.equals(turn, Ogre::Radian(1e-5f)));
    EXPECT_NEAR(resumed.ship.distance(paused.ship), SHIP_SPEED * dt, 1e-2f);
    EXPECT_NEAR(paused.malusTime - resumed.malusTime, 10 * dt, 1e-4f);
    EXPECT_NEAR(paused.messageTime - resumed.messageTime, dt, 1e-5f);

    monotonic_clock::advance(1.0);
    ASSERT_TRUE(world.frame(FRAME));
    EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 4");
}

TEST_F(PauseTest, TwoPausesInOneGameBothStayOutOfTheClock)
{
    enterPlay();
    monotonic_clock::advance(2.3);
    ASSERT_TRUE(world.frame(FRAME));
    ASSERT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: 2");
    // Paused 10 s, played 1 s, paused 20 s, played 1 s: 4.3 s of play.
    const double pauses[] = {10, 20};
    int expectedSeconds = 2;
    // The game's clock is the real one plus the test's offset, so the real time the frames take
    // between P and P counts as paused too: bounded by the real time the whole loop took.
    const double realStart = realSeconds();
    for (double pausedSeconds : pauses) {
        pressP();
        ASSERT_TRUE(listener.pause.paused());
        monotonic_clock::advance(pausedSeconds);
        ASSERT_TRUE(world.frame(FRAME));
        pressP();
        ASSERT_FALSE(listener.pause.paused());
        monotonic_clock::advance(1.0);
        ASSERT_TRUE(world.frame(FRAME));
        ++expectedSeconds;
        EXPECT_EQ(captionOf(media::CLOCK_ELEMENT), "Secondi: " + std::to_string(expectedSeconds))
            << "after the pause of " << pausedSeconds << " s";
    }
    // Each pause's two readings are whole milliseconds: one more each at most.
    const unsigned realMilliseconds = unsigned(std::ceil((realSeconds() - realStart) * 1000));
    EXPECT_GE(listener.pause.pausedMilliseconds(), 30000u);
    EXPECT_LE(listener.pause.pausedMilliseconds(), 30000u + realMilliseconds + 2u);
}

TEST_F(PauseTest, EscWhilePausedEndsTheLoop)
{
    enterPlay();
    pressP();
    ASSERT_TRUE(listener.pause.paused());
    ASSERT_TRUE(world.frame(FRAME));
    world.keyboard.hold(OIS::KC_ESCAPE);
    EXPECT_FALSE(world.frame(FRAME));
}

TEST_F(PauseTest, PDoesNothingBeforePlayNorWhenHeldIntoPlay)
{
    pressP();
    ASSERT_TRUE(world.frame(FRAME));
    EXPECT_EQ(listener.screen, SCREEN_TITLE);
    EXPECT_FALSE(listener.pause.paused());
    EXPECT_FALSE(panelShown());
    world.keyboard.hold(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(FRAME));
    ASSERT_EQ(listener.screen, SCREEN_CONTROLS);
    world.keyboard.releaseAll();
    pressP();
    EXPECT_FALSE(listener.pause.paused());

    // Held from the controls screen into play: not a press made in play.
    world.keyboard.holdOnly({OIS::KC_P, OIS::KC_RETURN});
    while (listener.screen != SCREEN_PLAY) ASSERT_TRUE(world.frame(0.5f));
    ASSERT_TRUE(world.frame(FRAME));
    EXPECT_FALSE(listener.pause.paused());
    world.keyboard.releaseAll();
    ASSERT_TRUE(world.frame(FRAME));
    pressP();
    EXPECT_TRUE(listener.pause.paused());
}

TEST_F(PauseTest, FinaleStandsStillWhilePaused)
{
    enterPlay();
    world.endLastDelivery();
    ASSERT_TRUE(world.frame(FRAME));
    ASSERT_TRUE(listener.finaleStarted);
    Ogre::AnimationState* finale = world.sceneMgr()->getAnimationState(scene::FINALE_ANIMATION);
    pressP();
    const float at = finale->getTimePosition();
    // Far longer than the finale: paused, it never ends.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(world.frame(0.5f));
    EXPECT_EQ(finale->getTimePosition(), at);
    pressP(0.5f);
    EXPECT_FLOAT_EQ(finale->getTimePosition(), at + 0.5f);
}

TEST(PauseEnd, GameEndedWhilePausedLeavesTheEngineAsItFoundIt)
{
    {
        World world;
        PFrameListener& listener = world.startListener();
        world.keyboard.hold(OIS::KC_RETURN);
        while (listener.screen != SCREEN_PLAY) ASSERT_TRUE(world.frame(0.5f));
        world.keyboard.holdOnly({OIS::KC_P});
        ASSERT_TRUE(world.frame(FRAME));
        ASSERT_TRUE(listener.pause.paused());
        EXPECT_EQ(controllerTimeFactor(), 0.0f);
    }
    // The controllers and overlays are the engine's: the next game must not start with them
    // stopped, nor with the panel up.
    EXPECT_EQ(controllerTimeFactor(), 1.0f);
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().getByName(media::PAUSE_OVERLAY)->isVisible());
}

}  // namespace
