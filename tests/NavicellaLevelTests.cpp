// Levelling the ship (roll first, then pitch, with the upside-down rule) and putting an effect
// on a node.
#include "tests/ShipTestKit.h"

#include "ship/Navicella.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/SceneNames.h"

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace shiptest;

namespace {

// ---- Levelling ----

TEST_F(ShipTest, RollIsLevelledFirstAtPlusRateAFrameThenThePitch)
{
    // Pitched by 20 degrees in the parent, then rolled by -30 about the ship's own axis.
    ship.shipNode->pitch(Ogre::Degree(20));
    ship.shipNode->roll(Ogre::Degree(-30));
    const Ogre::Quaternion start = ship.shipNode->getOrientation();
    ship.levelRoll = ship.levelPitch = ship.controlsLocked = true;

    int rollFrames = 0;
    while (ship.levelRoll) {
        ASSERT_LT(rollFrames, 20);
        ship.levelAttitude(FRAME);
        ++rollFrames;
        if (ship.levelRoll) {
            // Only the ship's own roll has moved, by +0.04 rad a frame.
            EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(),
                                        start * about(Ogre::Vector3::UNIT_Z, rollFrames * TURN)))
                << "frame " << rollFrames;
            EXPECT_LT(rollDegreesOf(ship.shipNode), 0.0);
            EXPECT_TRUE(ship.controlsLocked);
        }
    }
    // -30 + 13 * 2.29 is still below 0; the 14th frame ends at or above it.
    EXPECT_EQ(rollFrames, 14);
    EXPECT_GE(rollDegreesOf(ship.shipNode), 0.0);

    // The pitch starts in the frame the roll finished and comes down to 0 or just below.
    EXPECT_LT(pitchDegreesOf(ship.shipNode), 19.0);
    int pitchFrames = 1;
    while (ship.levelPitch) {
        ASSERT_LT(pitchFrames, 20);
        EXPECT_TRUE(ship.controlsLocked);
        const double pitchBefore = pitchDegreesOf(ship.shipNode);
        ship.levelAttitude(FRAME);
        ++pitchFrames;
        EXPECT_LT(pitchDegreesOf(ship.shipNode), pitchBefore);
    }
    EXPECT_LE(pitchDegreesOf(ship.shipNode), 0.0);
    EXPECT_GT(pitchDegreesOf(ship.shipNode), -Ogre::Radian(TURN).valueDegrees());
    EXPECT_FALSE(ship.controlsLocked) << "unlocked in the step that ends the pitch";
}

TEST_F(ShipTest, LevelShipFinishesInOneStepWithASmallNegativeTurn)
{
    ship.levelRoll = ship.levelPitch = ship.controlsLocked = true;
    ship.levelAttitude(FRAME);
    EXPECT_FALSE(ship.levelRoll);
    EXPECT_FALSE(ship.levelPitch);
    EXPECT_FALSE(ship.controlsLocked);
    const Ogre::Quaternion expected =
        about(Ogre::Vector3::UNIT_Z, -TURN) * about(Ogre::Vector3::UNIT_X, -TURN);
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(), expected));
}

TEST_F(ShipTest, ShipRolledOverIsRolledBackThroughHalfATurnBeforeThePitch)
{
    ship.shipNode->pitch(Ogre::Degree(10));
    ship.shipNode->roll(Ogre::Degree(180));
    ship.levelRoll = ship.levelPitch = ship.controlsLocked = true;
    const Ogre::Quaternion pitchOnly = about(Ogre::Vector3::UNIT_X, Ogre::Degree(10).valueRadians());

    int rollFrames = 0;
    while (ship.levelRoll) {
        ASSERT_LT(rollFrames, 100);
        ship.levelAttitude(FRAME);
        ++rollFrames;
        if (ship.levelRoll) {
            // Only the roll about the ship's own axis has changed so far.
            const Ogre::Quaternion ownRoll = pitchOnly.Inverse() * ship.shipNode->getOrientation();
            EXPECT_NEAR(ownRoll.x, 0.0f, 1e-5f);
            EXPECT_NEAR(ownRoll.y, 0.0f, 1e-5f);
        }
    }
    // 180 degrees at 2.29 a frame: the 79th frame reaches 0 or above.
    EXPECT_EQ(rollFrames, 79);
}

// Searches the orientation a tiny bit either side of the roll until the game's own
// measure (radians times the single-precision factor) reads exactly the target.
Ogre::Quaternion rolledToExactly(float degrees)
{
    for (float pitchRadians = 0.3f; pitchRadians < 0.4f; pitchRadians += 0.001f) {
        float radians = Ogre::Degree(degrees).valueRadians();
        for (int tries = 0; tries < 50; ++tries) {
            const Ogre::Quaternion q =
                about(Ogre::Vector3::UNIT_Z, radians) * about(Ogre::Vector3::UNIT_X, pitchRadians);
            const float measured = q.getRoll(true).valueRadians() * Ogre::Math::fRad2Deg;
            if (measured == degrees) return q;
            radians = std::nextafter(radians, measured < degrees ? 10.0f : -10.0f);
        }
    }
    ADD_FAILURE() << "no orientation reads exactly " << degrees;
    return Ogre::Quaternion::IDENTITY;
}

struct UpsideDownCase {
    const char* name;
    float rollDegrees;
    bool upsideDown;
};
// Failures name the case, not its bytes.
void PrintTo(const UpsideDownCase& c, std::ostream* os) { *os << c.name; }

class UpsideDownTest : public ShipTest, public ::testing::WithParamInterface<UpsideDownCase> {};

TEST_P(UpsideDownTest, PitchStepIsReversedFromTheThresholdOn)
{
    const UpsideDownCase& c = GetParam();
    const Ogre::Quaternion start = rolledToExactly(c.rollDegrees);
    ship.shipNode->setOrientation(start);
    ship.levelRoll = false;
    ship.levelPitch = ship.controlsLocked = true;
    const double pitchBefore = ship.shipNode->getOrientation().getPitch(true).valueDegrees();
    // The measured pitch decides the way; being upside down turns it round.
    float way = pitchBefore < 0 ? 1.0f : -1.0f;
    if (c.upsideDown) way = -way;
    ship.levelAttitude(FRAME);
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(),
                                start * about(Ogre::Vector3::UNIT_X, way * TURN)));
}

INSTANTIATE_TEST_SUITE_P(Threshold, UpsideDownTest,
                         ::testing::Values(UpsideDownCase{"Plus176", 176.0f, true},
                                           UpsideDownCase{"Minus176", -176.0f, true},
                                           UpsideDownCase{"Plus175_9", 175.9f, false},
                                           UpsideDownCase{"Minus175_9", -175.9f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, SwitchingBackToNavigatorLetsTheLevellingRunOutBeforeUnlocking)
{
    ship.shipNode->roll(Ogre::Degree(-30));
    world.keyboard.hold(OIS::KC_SPACE);
    step();
    world.keyboard.release(OIS::KC_SPACE);
    ASSERT_EQ(ship.pilotMode, 1);
    step();
    step();
    ASSERT_TRUE(ship.levelRoll);

    ship.modeSwitchDelay = 0;  // as though two seconds had gone by
    world.keyboard.hold(OIS::KC_SPACE);
    step();
    world.keyboard.release(OIS::KC_SPACE);
    ASSERT_EQ(ship.pilotMode, 0);

    world.mouse.hold(OIS::MB_Left);
    int frames = 0;
    while (ship.levelRoll || ship.levelPitch) {
        ASSERT_LT(frames, 30);
        EXPECT_TRUE(ship.controlsLocked);
        EXPECT_EQ(ship.speed, 0) << "no thrust while the levelling runs";
        step();
        ++frames;
    }
    EXPECT_FALSE(ship.controlsLocked);
    EXPECT_EQ(ship.speed, 10) << "thrust works in the frame the levelling ends";
}

// ---- attachEffect ----

TEST_F(ShipTest, AttachEffectReplacesWhatTheNodeCarriedAndShowsItsChildren)
{
    Ogre::SceneNode* crateNode = world.sceneMgr()->getSceneNode(scene::crateNode(3));
    Ogre::Entity* crate = world.sceneMgr()->getEntity("3");
    Ogre::SceneNode* child = crateNode->createChildSceneNode();
    Ogre::Entity* marker = world.sceneMgr()->createEntity("childMarker", media::CRATE_MESH);
    child->attachObject(marker);
    crateNode->setVisible(false, true);

    ship.attachEffect(crateNode, ship.pickFire);
    EXPECT_FALSE(crate->isAttached());
    ASSERT_EQ(crateNode->numAttachedObjects(), 1u);
    EXPECT_EQ(crateNode->getAttachedObject(0), ship.pickFire);
    EXPECT_TRUE(ship.pickFire->getVisible());
    EXPECT_TRUE(marker->getVisible());
    EXPECT_EQ(child->getParentSceneNode(), crateNode) << "child nodes stay";
}

TEST_F(ShipTest, AttachEffectTwiceWithTheSameSystemLeavesItAttachedOnce)
{
    ship.attachEffect(ship.ghostNode, ship.ghostFire);
    ship.attachEffect(ship.ghostNode, ship.ghostFire);
    ASSERT_EQ(ship.ghostNode->numAttachedObjects(), 1u);
    EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
    EXPECT_TRUE(ship.ghostFire->getVisible());
    EXPECT_TRUE(visible(ship.ghostCrateNode)) << "the ghost crate shows with its node";
}

// Taking a system off a node it does not hang on leaves it where it burns: the engine would
// clear its parent while its real node still lists it.
TEST_F(ShipTest, DetachEffectFromANodeTheSystemIsNotOnLeavesItWhereItBurns)
{
    ship.attachEffect(ship.ghostNode, ship.ghostFire);
    Ogre::SceneNode* crateNode = world.sceneMgr()->getSceneNode(scene::crateNode(3));
    ship.detachEffect(crateNode, ship.ghostFire);
    EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
    ASSERT_EQ(ship.ghostNode->numAttachedObjects(), 1u);
    EXPECT_EQ(ship.ghostNode->getAttachedObject(0), ship.ghostFire);
    ASSERT_EQ(crateNode->numAttachedObjects(), 1u);
    EXPECT_EQ(crateNode->getAttachedObject(0)->getName(), "3") << "the crate stays on its node";

    // A system on no node at all is only emptied.
    ship.detachEffect(ship.ghostNode, ship.ghostFire);
    EXPECT_NO_THROW(ship.detachEffect(ship.ghostNode, ship.ghostFire));
    EXPECT_FALSE(ship.ghostFire->isAttached());
    EXPECT_EQ(ship.ghostNode->numAttachedObjects(), 0u);
}

}  // namespace
