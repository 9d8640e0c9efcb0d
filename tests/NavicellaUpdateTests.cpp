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
        // Put beyond the opposite face by the wrap and not moving: it stays where it arrived.
        WrapCase{"BeyondXUnmoved", {11000.5f, 3, 4}, {{-11000.5f, 3, 4}, {-11000.5f, 3, 4}}},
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

// ---- Crossing a face: one wrap, whatever the frames' lengths ----

// The ship's nose along +X, -X, +Y, -Y, +Z or -Z (with +Z the nose at rest).
Ogre::Quaternion noseAlong(int axis, float sign)
{
    const Ogre::Vector3 nose = sign * (axis == 0 ? Ogre::Vector3::UNIT_X
                                       : axis == 1 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::UNIT_Z);
    return Ogre::Vector3::UNIT_Z.getRotationTo(nose, Ogre::Vector3::UNIT_X);
}

struct CrossingCase {
    const char* name;
    int axis;
    float sign;
    float crossingFrame;  // seconds: how far beyond the face the one frame takes the ship
    float steadyFrame;    // seconds: each frame after it
};
void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

class CrossingTest : public ShipTest, public ::testing::WithParamInterface<CrossingCase> {
public:
    static constexpr float SPEED = 1200;
    static constexpr float FACE = 11000;
    static constexpr int STEADY_FRAMES = 119;

    float along(int axis) const { return ship.shipNode->getPosition()[axis]; }
    bool inside() const
    {
        const Ogre::Vector3 p = ship.shipNode->getPosition();
        return std::abs(p.x) <= FACE && std::abs(p.y) <= FACE && std::abs(p.z) <= FACE;
    }
};

TEST_P(CrossingTest, WrapsOnceAndComesInThroughTheOppositeFace)
{
    const CrossingCase& c = GetParam();
    // Coasting at full speed (Navigator has no drag), from on the face to beyond it in one frame.
    ship.shipNode->setOrientation(noseAlong(c.axis, c.sign));
    Ogre::Vector3 start(3, 4, 5);
    start[c.axis] = c.sign * FACE;
    ship.shipNode->setPosition(start);
    ship.speed = static_cast<int>(SPEED);
    step(c.crossingFrame);
    const float overshoot = c.sign * along(c.axis) - FACE;
    ASSERT_NEAR(overshoot, SPEED * c.crossingFrame, 0.05f);

    const float steadyMove = SPEED * c.steadyFrame;
    const int framesToComeIn = static_cast<int>(std::ceil(overshoot / steadyMove - 1e-4f)) + 1;
    int wraps = 0;
    for (int frame = 1; frame <= STEADY_FRAMES; ++frame) {
        step(c.steadyFrame);
        if (ship.facts().happened.wrapped) {
            ++wraps;
            // The mirrored point: the same distance beyond the opposite face, the others untouched.
            Ogre::Vector3 mirrored = start;
            mirrored[c.axis] = -c.sign * (FACE + overshoot);
            EXPECT_TRUE(ship.sphereQuery->getSphere().getCenter().positionEquals(mirrored, 0.05f))
                << "frame " << frame << ": " << ship.sphereQuery->getSphere().getCenter();
            EXPECT_EQ(frame, 1);
        }
        if (frame >= framesToComeIn) {
            EXPECT_TRUE(inside()) << "frame " << frame << ": " << along(c.axis);
        }
    }
    EXPECT_EQ(wraps, 1);
    // Orientation and speed are the wrap's to keep.
    EXPECT_EQ(ship.speed, static_cast<int>(SPEED));
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(), noseAlong(c.axis, c.sign)));
}

constexpr float HITCH = 0.05f;
constexpr float SIXTIETH = 1.0f / 60;

INSTANTIATE_TEST_SUITE_P(
    Overshoots, CrossingTest,
    ::testing::Values(
        // One long frame at the crossing, then a display's steady frames.
        CrossingCase{"HitchThenSteadyPlusZ", 2, 1, HITCH, SIXTIETH},
        CrossingCase{"SmallerMovePlusX", 0, 1, HITCH, SIXTIETH},
        CrossingCase{"SmallerMoveMinusX", 0, -1, HITCH, SIXTIETH},
        CrossingCase{"SmallerMovePlusY", 1, 1, HITCH, SIXTIETH},
        CrossingCase{"SmallerMoveMinusY", 1, -1, HITCH, SIXTIETH},
        CrossingCase{"SmallerMoveMinusZ", 2, -1, HITCH, SIXTIETH},
        CrossingCase{"EqualMovePlusX", 0, 1, SIXTIETH, SIXTIETH},
        CrossingCase{"EqualMoveMinusY", 1, -1, SIXTIETH, SIXTIETH},
        CrossingCase{"EqualMovePlusZ", 2, 1, SIXTIETH, SIXTIETH},
        CrossingCase{"LargerMoveMinusX", 0, -1, SIXTIETH, HITCH},
        CrossingCase{"LargerMovePlusY", 1, 1, SIXTIETH, HITCH},
        CrossingCase{"LargerMoveMinusZ", 2, -1, SIXTIETH, HITCH}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, ShipTurningRoundOutsideLeavesAgainThroughTheFaceItIsBeyond)
{
    // Out through +X in one long frame, mirrored beyond -X, then turned round while still out.
    ship.shipNode->setOrientation(noseAlong(0, 1));
    ship.shipNode->setPosition(11000, 0, 0);
    ship.speed = 1200;
    step(HITCH);
    step(SIXTIETH);
    ASSERT_TRUE(ship.facts().happened.wrapped);
    EXPECT_NEAR(ship.shipNode->getPosition().x, -11040, 0.05f);
    ship.shipNode->setOrientation(noseAlong(0, -1));
    // Leaving through -X once its move says so: back beyond +X, where it now heads in, and in it
    // comes.
    int wraps = 0;
    for (int frame = 0; frame < 60; ++frame) {
        step(SIXTIETH);
        if (!ship.facts().happened.wrapped) continue;
        ++wraps;
        EXPECT_NEAR(ship.sphereQuery->getSphere().getCenter().x, 11060, 0.05f);
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_NEAR(ship.shipNode->getPosition().x, 11040 - 58 * 20, 0.5f);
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
