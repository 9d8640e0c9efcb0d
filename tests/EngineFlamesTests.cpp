// The engine flames as the throttle moves: small and dim at rest, the whole of the trail
// template at full thrust and at turbo's top speed, weak under power loss, and never a jump
// from one frame to the next. The eight trails keep their names and their template.
#include "tests/HeadlessEngine.h"

#include "common/MediaNames.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr float FRAME_SECONDS = 1 / 60.0f;
// Long enough at 10 more units a second each frame to reach even the turbo's top speed.
constexpr int THRUST_FRAMES = 300;
// A frame may change the flame's length by no more than this share of the full flame.
constexpr float SMOOTH_STEP_SHARE = 0.15f;

// How far back the fastest, longest-lived particle of a trail gets, and how bright it starts.
struct Flame {
    float reach;
    float brightness;
    float size;
};

Flame flameOf(const Ogre::ParticleSystem* trail)
{
    const Ogre::ParticleEmitter* emitter = trail->getEmitter(0);
    const Ogre::ColourValue colour = emitter->getColour();
    return {emitter->getMaxParticleVelocity() * emitter->getMaxTimeToLive(), colour.r + colour.g + colour.b,
            trail->getDefaultWidth()};
}

Flame fullFlame()
{
    return flameOf(Ogre::ParticleSystemManager::getSingleton().getTemplate(media::TRAIL_TEMPLATE));
}

std::vector<Ogre::ParticleSystem*> trailsOf(Navicella& ship)
{
    std::vector<Ogre::ParticleSystem*> trails;
    for (int i = 0; i < ship::TRAILS_PER_SIDE; ++i) {
        trails.push_back(ship.trailsSx[i]);
        trails.push_back(ship.trailsDx[i]);
    }
    return trails;
}

class EngineFlamesTest : public ::testing::Test {
public:
    EngineFlamesTest() : listener(world.startListener()) { world.enterPlay(); }

    // Frames of play; every trail must burn alike, and the flame may not jump between two frames.
    void fly(int frames, OIS::KeyCode key = OIS::KC_UNASSIGNED)
    {
        for (int i = 0; i < frames; ++i) {
            if (key != OIS::KC_UNASSIGNED) world.keyboard.hold(key);
            const float before = flame().reach;
            ASSERT_TRUE(world.frame(FRAME_SECONDS));
            world.keyboard.releaseAll();
            EXPECT_LE(std::abs(flame().reach - before), SMOOTH_STEP_SHARE * fullFlame().reach)
                << "frame " << i << " at speed " << ship.speed;
            for (Ogre::ParticleSystem* trail : trailsOf(ship))
                EXPECT_FLOAT_EQ(flameOf(trail).reach, flame().reach) << trail->getName();
        }
    }
    Flame flame() { return flameOf(ship.trailsSx[0]); }

    World world;
    PFrameListener& listener;
    Navicella& ship = *world.ship();
};

TEST_F(EngineFlamesTest, SmallAndDimAtRestTheWholeFlameAtFullThrust)
{
    fly(30);
    ASSERT_EQ(ship.speed, 0);
    const Flame rest = flame();
    EXPECT_LT(rest.reach, 0.25f * fullFlame().reach);
    EXPECT_LT(rest.brightness, 0.5f * fullFlame().brightness);
    EXPECT_LT(rest.size, fullFlame().size);

    world.mouse.hold(OIS::MB_Left);
    fly(THRUST_FRAMES);
    ASSERT_GE(ship.speed, ship.maxSpeed);
    EXPECT_NEAR(flame().reach, fullFlame().reach, 0.01f * fullFlame().reach);
    EXPECT_NEAR(flame().brightness, fullFlame().brightness, 0.01f * fullFlame().brightness);
    EXPECT_NEAR(flame().size, fullFlame().size, 0.01f * fullFlame().size);

    // Braking to a stop: back to the resting flame, without a jump.
    world.mouse.release(OIS::MB_Left);
    world.mouse.hold(OIS::MB_Right);
    fly(THRUST_FRAMES);
    ASSERT_EQ(ship.speed, 0);
    EXPECT_NEAR(flame().reach, rest.reach, 0.01f * fullFlame().reach);
}

TEST_F(EngineFlamesTest, HalfwayToTopSpeedHalfwayToTheFullFlame)
{
    const float rest = flame().reach;
    ship.speed = ship.maxSpeed / 2;
    fly(120);
    EXPECT_GT(flame().reach, rest + 0.2f * (fullFlame().reach - rest));
    EXPECT_LT(flame().reach, fullFlame().reach - 0.2f * (fullFlame().reach - rest));
}

TEST_F(EngineFlamesTest, TurboBurnsFullAtItsOwnTopSpeedNotAtTheNavigatorsOne)
{
    world.mouse.hold(OIS::MB_Left);
    fly(THRUST_FRAMES);
    const int navigatorTop = ship.speed;
    ASSERT_EQ(navigatorTop, ship.maxSpeed);

    fly(1, OIS::KC_H);
    ASSERT_TRUE(ship.turboOn);
    ASSERT_GT(ship.maxSpeed, navigatorTop);
    // At the Navigator's top speed, the turbo's is still ahead: the flame eases back from full.
    world.mouse.release(OIS::MB_Left);
    fly(120);
    ASSERT_EQ(ship.speed, navigatorTop);
    EXPECT_LT(flame().reach, 0.95f * fullFlame().reach);

    world.mouse.hold(OIS::MB_Left);
    fly(THRUST_FRAMES);
    ASSERT_EQ(ship.speed, ship.maxSpeed);
    EXPECT_NEAR(flame().reach, fullFlame().reach, 0.01f * fullFlame().reach);
}

TEST_F(EngineFlamesTest, PowerLossBurnsWeakEvenAtItsTopSpeed)
{
    fly(1, OIS::KC_K);
    ASSERT_TRUE(ship.powerLossOn);
    world.mouse.hold(OIS::MB_Left);
    fly(THRUST_FRAMES);
    ASSERT_EQ(ship.speed, ship.maxSpeed) << "at power loss's own top speed";
    EXPECT_LT(flame().reach, 0.5f * fullFlame().reach);
    EXPECT_LT(flame().brightness, 0.7f * fullFlame().brightness);
}

TEST_F(EngineFlamesTest, PrecisionModeFullThrottleIsAFullFlame)
{
    fly(1, OIS::KC_SPACE);
    fly(120);  // the levelling
    ASSERT_EQ(ship.pilotMode, ship::PRECISION_MODE);
    for (int i = 0; i < THRUST_FRAMES; ++i) fly(1, OIS::KC_W);
    EXPECT_NEAR(flame().reach, fullFlame().reach, 0.02f * fullFlame().reach);
}

TEST_F(EngineFlamesTest, EightTrailsOfTheTemplateRideWithTheShip)
{
    const std::vector<Ogre::ParticleSystem*> trails = trailsOf(ship);
    std::set<std::string> names;
    const Ogre::ParticleSystem* trailTemplate =
        Ogre::ParticleSystemManager::getSingleton().getTemplate(media::TRAIL_TEMPLATE);
    for (const Ogre::ParticleSystem* trail : trails) {
        names.insert(trail->getName());
        EXPECT_EQ(trail->getMaterialName(), trailTemplate->getMaterialName()) << trail->getName();
        EXPECT_EQ(trail->getNumEmitters(), trailTemplate->getNumEmitters()) << trail->getName();
        // Attached under the ship's node: each trail goes wherever the ship goes.
        const Ogre::Node* node = trail->getParentNode();
        while (node && node != ship.shipNode) node = node->getParent();
        EXPECT_EQ(node, ship.shipNode) << trail->getName() << " does not ride with the ship";
    }
    EXPECT_EQ(names.size(), 8u) << "eight trails, each of its own";
}

}  // namespace
