// The order of the per-frame update: timers, the world wrap, the pickup sphere, messages.
#include "tests/ShipTestKit.h"

#include "ship/Navicella.h"
#include "common/Hud.h"
#include "common/MediaNames.h"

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

// ---- The order of the update ----

TEST_F(ShipTest, ZeroElapsedTimeChangesNoTimerAndMovesNothing)
{
    ship.speed = 500;
    ship.modeSwitchDelay = 1.5f;
    ship.pickupDelay = 2.5f;
    ship.showMessage("hold", 0.5f);
    world.keyboard.holdOnly({OIS::KC_W, OIS::KC_A});
    world.mouse.hold(OIS::MB_Left);
    step(0.0f);
    EXPECT_EQ(ship.modeSwitchDelay, 1.5f);
    EXPECT_EQ(ship.pickupDelay, 2.5f);
    EXPECT_EQ(ship.messageTime, 0.5f);
    EXPECT_EQ(ship.shipNode->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(), Ogre::Quaternion::IDENTITY));
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "hold");
}

struct WrapCase {
    const char* name;
    Ogre::Vector3 start;
    std::vector<Ogre::Vector3> after;  // one per frame
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public ShipTest, public ::testing::WithParamInterface<WrapCase> {};

bool samePoint(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    for (int i = 0; i < 3; ++i) {
        if (std::isnan(a[i]) != std::isnan(b[i])) return false;
        if (!std::isnan(a[i]) && a[i] != b[i]) return false;
    }
    return true;
}

TEST_P(WrapTest, MirrorsOneAxisAFrameWithStrictTests)
{
    const WrapCase& c = GetParam();
    // This engine build asserts on a NaN handed to setPosition, so a NaN coordinate is
    // written straight into the node, as a NaN elapsed time would have left it.
    if (c.start.isNaN()) {
        const_cast<Ogre::Vector3&>(ship.shipNode->getPosition()) = c.start;
    } else {
        ship.shipNode->setPosition(c.start);
    }
    for (std::size_t frame = 0; frame < c.after.size(); ++frame) {
        step(0.0f);
        const Ogre::Vector3 p = ship.shipNode->getPosition();
        EXPECT_TRUE(samePoint(p, c.after[frame])) << "frame " << frame + 1 << ": " << p;
        // The pickup sphere is put on the ship after the wrap, in every frame.
        if (!std::isnan(p.x)) {
            EXPECT_TRUE(samePoint(ship.sphereQuery->getSphere().getCenter(), p));
        }
        EXPECT_EQ(ship.sphereQuery->getSphere().getRadius(), 300.0f);
    }
}

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Bounds, WrapTest,
    ::testing::Values(
        WrapCase{"OnTheFaceStays", {11000, -11000, 11000}, {{11000, -11000, 11000}}},
        // Still outside the opposite face by the same overshoot: mirrored back next frame.
        WrapCase{"BeyondXUnmoved", {11000.5f, 3, 4}, {{-11000.5f, 3, 4}, {11000.5f, 3, 4}}},
        WrapCase{"BeyondMinusX", {-11001, 3, 4}, {{11001, 3, 4}}},
        WrapCase{"BeyondY", {3, 11001, 4}, {{3, -11001, 4}}},
        WrapCase{"BeyondMinusZ", {3, 4, -11001}, {{3, 4, 11001}}},
        WrapCase{"NaNLeftAlone", {NOT_A_NUMBER, 5, 6}, {{NOT_A_NUMBER, 5, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, BeyondXAndYAtOnceWrapsXNowAndYInTheNextFrame)
{
    // Flying along +X at 10 units a frame, so the mirrored x comes back inside.
    ship.shipNode->setOrientation(about(Ogre::Vector3::UNIT_Y, Ogre::Math::HALF_PI));
    ship.shipNode->setPosition(11001, 11002, 0);
    ship.speed = 500;
    step();
    EXPECT_TRUE(ship.shipNode->getPosition().positionEquals({-10991, 11002, 0}, 1e-2f))
        << ship.shipNode->getPosition();
    EXPECT_TRUE(ship.sphereQuery->getSphere().getCenter().positionEquals({-11001, 11002, 0}, 1e-2f));
    step();
    EXPECT_TRUE(ship.shipNode->getPosition().positionEquals({-10981, -11002, 0}, 1e-2f))
        << ship.shipNode->getPosition();
}

TEST_F(ShipTest, PickupSphereFollowsTheFlyingShipInNavigatorMode)
{
    ship.speed = 1000;
    for (int frame = 0; frame < 3; ++frame) {
        step();
        // Placed before coasting: one frame behind the ship.
        EXPECT_NEAR(ship.sphereQuery->getSphere().getCenter().z, frame * 1000 * FRAME, 1e-3);
    }
}

TEST_F(ShipTest, MessageStaysUntilItsTimeFallsBelowZero)
{
    ship.showMessage("hello", 1.0f);
    const std::vector<std::string> expected = {"hello", "hello", "hello", "hello", "", ""};
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        step(0.25f);
        EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), expected[frame]) << "frame " << frame + 1;
    }
}

}  // namespace
