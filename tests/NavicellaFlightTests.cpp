// Both control schemes frame by frame: speeds, turns, climbs, what locks them, the test keys.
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

// ---- Flight ----

struct SpeedCase {
    const char* name;
    // 1 enters precision mode, already levelled, before the first frame; 0 stays in the mode the
    // fixture starts in.
    int mode;
    int startSpeed;
    // Called once before the first frame; what it presses stays held for the whole case.
    std::function<void(World&)> hold;
    std::vector<int> speeds;  // after each frame
};
// GoogleTest finds this overload by argument type and prints the case's name in failures.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

// Lists the speeds from `from` to `to` inclusive, then `to` again for `keptFrames` frames.
// ramp(1180, 0, -20, 3) gives 60 falling values ending in 0 and three more zeros. `step` must not
// be 0, and has to land on `to` for the ramp to join up.
std::vector<int> ramp(int from, int to, int step, int keptFrames)
{
    std::vector<int> speeds;
    for (int s = from; step > 0 ? s <= to : s >= to; s += step) speeds.push_back(s);
    speeds.insert(speeds.end(), keptFrames, to);
    return speeds;
}

class SpeedTest : public ShipTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, SpeedFrameByFrame)
{
    const SpeedCase& c = GetParam();
    if (c.mode == 1) enterPrecisionLevelled();
    ship.speed = c.startSpeed;
    c.hold(world);
    for (std::size_t frame = 0; frame < c.speeds.size(); ++frame) {
        step();
        // Stops at the first wrong frame, because each speed builds on the one before and the
        // later ones would only repeat the failure.
        ASSERT_EQ(ship.speed, c.speeds[frame]) << "frame " << frame + 1;
    }
}

// In the precision rows a frame first loses 30 to drag and then gains 50 from thrust: 50 becomes
// 20, then 70. From 120 it reaches 140, which stands, but from 130 it would reach 150 and drops to
// 100 instead. The same rule takes 1200 straight to 100, while without keys 100 falls by 30 a
// frame and stops at 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, SpeedTest,
    ::testing::Values(
        SpeedCase{"NavigatorThrustTo1200AndKept", 0, 0,
                  [](World& w) { w.mouse.hold(OIS::MB_Left); }, ramp(10, 1200, 10, 5)},
        SpeedCase{"NavigatorKeepsItsSpeedWithoutKeys", 0, 1200, [](World&) {},
                  std::vector<int>(10, 1200)},
        SpeedCase{"NavigatorBrakeTo0", 0, 1200, [](World& w) { w.mouse.hold(OIS::MB_Right); },
                  ramp(1180, 0, -20, 3)},
        SpeedCase{"PrecisionThrustCycles", 1, 0, [](World& w) { w.keyboard.hold(OIS::KC_W); },
                  {50, 70, 90, 110, 130, 100, 120, 140, 100, 120, 140, 100}},
        SpeedCase{"PrecisionDragTo0", 1, 100, [](World&) {}, {70, 40, 10, 0, 0}},
        SpeedCase{"PrecisionLowerCapTakesEffectAtTheNextThrust", 1, 1200,
                  [](World& w) { w.keyboard.hold(OIS::KC_W); }, {100, 120, 140, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, ThrustFrameMovesOnceCoastingAndOnceAtTheNewSpeed)
{
    enterPrecisionLevelled();
    world.keyboard.hold(OIS::KC_W);
    step();
    // The ship starts at rest, so coasting adds nothing in the first frame and only the move at
    // the new speed of 50 shows.
    EXPECT_NEAR(ship.shipNode->getPosition().z, 50 * FRAME, 1e-4);
    step();
    // Coasting at 50 - 30, then thrust at 70.
    EXPECT_NEAR(ship.shipNode->getPosition().z, (50 + 20 + 70) * FRAME, 1e-4);
}

struct ControlCase {
    const char* name;
    int mode;
    std::vector<OIS::KeyCode> keys;
    // From a ship pitched by START_PITCH: the expected orientation and shift in one frame.
    std::function<Ogre::Quaternion(const Ogre::Quaternion&)> turned;
    // In the ship's own axes; the test rotates it by the starting orientation before comparing.
    Ogre::Vector3 localShift;
};
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

// Not zero, so that a turn about the ship's own axis and one about the world's axis give different
// results and the cases can tell them apart.
constexpr float START_PITCH = 0.3f;

class ControlTest : public ShipTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlTest, OneFrameOfTheKeys)
{
    const ControlCase& c = GetParam();
    if (c.mode == 1) enterPrecisionLevelled();
    const Ogre::Quaternion start = about(Ogre::Vector3::UNIT_X, START_PITCH);
    ship.shipNode->setOrientation(start);
    for (OIS::KeyCode key : c.keys) world.keyboard.hold(key);
    step();
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(), c.turned(start)));
    // The shift is taken along the axes the ship had before the frame, even where the same keys
    // also turn it, as in PrecisionSA.
    EXPECT_TRUE(ship.shipNode->getPosition().positionEquals(start * c.localShift, 1e-4f))
        << ship.shipNode->getPosition();
}

const auto UNTURNED = [](const Ogre::Quaternion& q) { return q; };
// Multiplying on the right turns about the ship's own axis. The capture is by value, so the
// returned function keeps its own axis after this call ends.
auto turnLocal(const Ogre::Vector3& axis, float radians)
{
    return [=](const Ogre::Quaternion& q) { return q * about(axis, radians); };
}
// Multiplying on the left turns about the world's vertical, whatever the ship's pitch.
auto yawWorld(float radians)
{
    return [=](const Ogre::Quaternion& q) { return about(Ogre::Vector3::UNIT_Y, radians) * q; };
}

// Holding S in precision mode swaps the yaw of A and D, as the opposite signs in PrecisionSA and
// PrecisionSD show, and moves the ship back at 10 in that first frame. Q and E climb and sink
// along the ship's tilted vertical in precision mode and do nothing in navigator mode.
INSTANTIATE_TEST_SUITE_P(
    Keys, ControlTest,
    ::testing::Values(
        ControlCase{"NavigatorW", 0, {OIS::KC_W}, turnLocal(Ogre::Vector3::UNIT_X, TURN), {}},
        ControlCase{"NavigatorS", 0, {OIS::KC_S}, turnLocal(Ogre::Vector3::UNIT_X, -TURN), {}},
        ControlCase{"NavigatorA", 0, {OIS::KC_A}, turnLocal(Ogre::Vector3::UNIT_Z, -TURN), {}},
        ControlCase{"NavigatorD", 0, {OIS::KC_D}, turnLocal(Ogre::Vector3::UNIT_Z, TURN), {}},
        ControlCase{"NavigatorQE", 0, {OIS::KC_Q, OIS::KC_E}, UNTURNED, {}},
        ControlCase{"PrecisionA", 1, {OIS::KC_A}, yawWorld(TURN), {}},
        ControlCase{"PrecisionD", 1, {OIS::KC_D}, yawWorld(-TURN), {}},
        ControlCase{"PrecisionSA", 1, {OIS::KC_S, OIS::KC_A}, yawWorld(-TURN), {0, 0, -10 * FRAME}},
        ControlCase{"PrecisionSD", 1, {OIS::KC_S, OIS::KC_D}, yawWorld(TURN), {0, 0, -10 * FRAME}},
        ControlCase{"PrecisionQ", 1, {OIS::KC_Q}, UNTURNED, {0, 200 * FRAME, 0}},
        ControlCase{"PrecisionE", 1, {OIS::KC_E}, UNTURNED, {0, -200 * FRAME, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, ReverseSpeedRisesToItsCapAndNeverDecays)
{
    enterPrecisionLevelled();
    world.keyboard.hold(OIS::KC_S);
    std::vector<int> reverseSpeeds;
    for (int frame = 0; frame < 12; ++frame) {
        step();
        reverseSpeeds.push_back(ship.reverseSpeed);
    }
    // Ten a frame reaches 100 in the tenth frame; the last two frames show that it stays there.
    EXPECT_EQ(reverseSpeeds, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));
    world.keyboard.releaseAll();
    step();
    // Letting go of S clears `reversing` but leaves the speed value where it was.
    EXPECT_EQ(ship.reverseSpeed, 100);
    EXPECT_FALSE(ship.reversing);
}

// States in which the keys must do nothing but let the ship coast.
struct LockedCase {
    const char* name;
    std::function<void(ShipTest&, Navicella&)> setUp;
    int speedAfter;  // coasting only
    // Whether H may start the turbo in this state, provided no malus is already in force.
    bool testKeysWork;
};
void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class LockedTest : public ShipTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedTest, OnlyCoastingMovesTheShip)
{
    const LockedCase& c = GetParam();
    // Comes before the speed and the reference pose are taken, because the pig cases run a whole
    // update of their own that may change them.
    c.setUp(*this, ship);
    ship.speed = 500;
    const Ogre::Quaternion before = ship.shipNode->getOrientation();
    const Ogre::Vector3 start = ship.shipNode->getPosition();
    for (OIS::KeyCode key : {OIS::KC_W, OIS::KC_S, OIS::KC_A, OIS::KC_D, OIS::KC_Q, OIS::KC_E,
                             OIS::KC_H}) {
        world.keyboard.hold(key);
    }
    world.mouse.hold(OIS::MB_Left);
    world.mouse.hold(OIS::MB_Right);
    // Read before the step, since H can start a malus during it.
    const bool malusBefore = ship.malusActive;
    step();
    EXPECT_EQ(ship.speed, c.speedAfter);
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(), before));
    // One coasting move along the old heading at the speed left after drag: 470 * FRAME in
    // precision mode, 500 * FRAME in navigator mode. A second move from thrust or reverse would
    // break the match.
    EXPECT_TRUE(ship.shipNode->getPosition().positionEquals(
        start + before * Ogre::Vector3(0, 0, c.speedAfter * FRAME), 1e-3f));
    EXPECT_EQ(ship.reverseSpeed, 0);
    EXPECT_LT(ship.pickupDelay, 0.0f) << "no pickup was tried";
    // Only PrecisionPitchLevelling expects the turbo; the pig cases already have a malus, and roll
    // levelling keeps the test keys out.
    EXPECT_EQ(ship.turboOn, c.testKeysWork && !malusBefore);
}

// The levelling rates are zeroed so that the levelling step itself turns nothing.
void frozenLevelling(Navicella& ship, bool rollPending)
{
    ship.pilotMode = 1;
    ship.applyPrecisionPreset();
    ship.modeChanged = false;
    // Set after applyPrecisionPreset, so that nothing the preset may put in these rates survives.
    ship.pitchRate = ship.rollRate = 0;
    ship.shipNode->setOrientation(about(Ogre::Vector3::UNIT_X, 0.2f) * about(Ogre::Vector3::UNIT_Z, 0.2f));
    // True stands for the stage where roll is still to be levelled, false for the later one where
    // only pitch is left. This flag is the sole difference between the two levelling cases.
    ship.levelRoll = rollPending;
    ship.levelPitch = ship.controlsLocked = true;
}

INSTANTIATE_TEST_SUITE_P(
    States, LockedTest,
    ::testing::Values(
        LockedCase{"PrecisionRollLevelling",
                   [](ShipTest&, Navicella& ship) { frozenLevelling(ship, true); }, 470, false},
        LockedCase{"PrecisionPitchLevelling",
                   [](ShipTest&, Navicella& ship) { frozenLevelling(ship, false); }, 470, true},
        LockedCase{"NavigatorPig",
                   [](ShipTest& test, Navicella& ship) {
                       test.world.keyboard.hold(OIS::KC_L);
                       ship.update(FRAME, test.world.actions());
                       test.world.keyboard.releaseAll();
                       ship.shipNode->setPosition(0, 0, 0);
                   },
                   500, false},
        LockedCase{"PrecisionPig",
                   [](ShipTest& test, Navicella& ship) {
                       // Precision mode is entered before L starts the pig, so the malus begins
                       // and is tested in the same mode.
                       ship.pilotMode = 1;
                       ship.applyPrecisionPreset();
                       test.world.keyboard.hold(OIS::KC_L);
                       ship.update(FRAME, test.world.actions());
                       test.world.keyboard.releaseAll();
                   },
                   470, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct TestKeyCase {
    const char* name;
    // Listed in reverse order of priority, so a winner chosen by order of pressing would fail the
    // test.
    std::vector<OIS::KeyCode> held;
    // Pointer to the flag that must be set; `ship.*c.expected` reads it from the fixture's ship.
    bool Navicella::*expected;
};
void PrintTo(const TestKeyCase& c, std::ostream* os) { *os << c.name; }

class TestKeyTest : public ShipTest, public ::testing::WithParamInterface<TestKeyCase> {};

TEST_P(TestKeyTest, FirstHeldKeyInOrderHJLKGWins)
{
    const TestKeyCase& c = GetParam();
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // The first pass leaves its malus running, and a running malus would stop the second
        // pass's key from starting one.
        ship.endMalus();
        ship.shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
        if (mode == 1) enterPrecisionLevelled();
        world.keyboard.releaseAll();
        for (OIS::KeyCode key : c.held) world.keyboard.hold(key);
        step();
        // Each flag counts as 0 or 1, so the sum is the number of effects in force; exactly 1
        // rules out a second one started alongside the expected one.
        int inForce = ship.turboOn + ship.drunkOn + ship.pigOn + ship.powerLossOn + ship.blindOn;
        EXPECT_EQ(inForce, 1);
        EXPECT_TRUE(ship.*c.expected);
        // While it lasts no test key starts another.
        world.keyboard.holdOnly({OIS::KC_H, OIS::KC_J, OIS::KC_L, OIS::KC_K, OIS::KC_G});
        step();
        inForce = ship.turboOn + ship.drunkOn + ship.pigOn + ship.powerLossOn + ship.blindOn;
        EXPECT_EQ(inForce, 1);
        EXPECT_TRUE(ship.*c.expected);
    }
}

// Each row drops the strongest key of the row above, so the next in the order H, J, L, K, G has to
// win.
INSTANTIATE_TEST_SUITE_P(
    Order, TestKeyTest,
    ::testing::Values(
        TestKeyCase{"All", {OIS::KC_G, OIS::KC_K, OIS::KC_L, OIS::KC_J, OIS::KC_H}, &Navicella::turboOn},
        TestKeyCase{"NoH", {OIS::KC_G, OIS::KC_K, OIS::KC_L, OIS::KC_J}, &Navicella::drunkOn},
        TestKeyCase{"LKG", {OIS::KC_G, OIS::KC_K, OIS::KC_L}, &Navicella::pigOn},
        TestKeyCase{"KG", {OIS::KC_G, OIS::KC_K}, &Navicella::powerLossOn},
        TestKeyCase{"G", {OIS::KC_G}, &Navicella::blindOn}),
    [](const auto& info) { return std::string(info.param.name); });

// `controlsLocked` on its own does not hold back H. In LockedTest the roll-levelling case does,
// and there it is `levelRoll` that makes the difference.
TEST_F(ShipTest, TestKeysIgnoreTheLockedControls)
{
    ship.controlsLocked = true;
    world.keyboard.hold(OIS::KC_H);
    step();
    EXPECT_TRUE(ship.turboOn);
}

}  // namespace
