// The ship in flight, driven through update() on the fake devices in the real world:
// levelling, effects, the five maluses, the mode key, both control schemes, the order of
// the per-frame steps, the world wrap and the malus countdown.
#include "tests/HeadlessEngine.h"

#include "ship/Navicella.h"
#include "world/Hud.h"
#include "world/MediaNames.h"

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

namespace {
// Seconds handed to one update in most tests here: a speed of 500 then moves the ship 500 * 0.02 =
// 10 units a step.
constexpr float FRAME = 0.02f;
// A frame's turn at rate 2 and 0.02 s.
constexpr float TURN = 0.04f;

// Tight enough to tell apart orientations a hundredth of a radian apart.
bool sameOrientation(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    // Ogre compares 1 - dot² with the tolerance, which for a small difference is about its angle
    // squared over 4. A hundredth of a radian gives 2.5e-5 and fails; the limit of 1e-6 lies near
    // 0.002 rad. A quaternion and its negative count as the same orientation.
    return a.orientationEquals(b, 1e-6f);
}

// The axis must have unit length, since Ogre does not normalise it. In the products built from
// this, a factor on the right turns about the ship's own axes and one on the left about the
// parent's.
Ogre::Quaternion about(const Ogre::Vector3& axis, float radians)
{
    return Ogre::Quaternion(Ogre::Radian(radians), axis);
}

// With the reprojected reading this is the angle of the ship's own X axis in the parent's XY
// plane, between -180 and 180. It jumps from one end to the other when a turn passes half a
// circle, which the drunk levelling test relies on.
double rollDegreesOf(const Ogre::SceneNode* node)
{
    return node->getOrientation().getRoll(true).valueDegrees();
}

// The reprojected pitch follows the ship's own Y axis in the parent's YZ plane. A rolled-over ship
// therefore reads far from its own pitch: pitched by 10 degrees and rolled by 180, it reads about
// -170.
double pitchDegreesOf(const Ogre::SceneNode* node)
{
    return node->getOrientation().getPitch(true).valueDegrees();
}

// Looks at the first attached object only, so the node must carry at least one.
bool visible(Ogre::SceneNode* node)
{
    return node->getAttachedObject(0)->getVisible();
}

// GoogleTest builds a new fixture for each test, so no test sees the speed, mode or malus left by
// another. The members are public because the lambdas in the case tables reach the world through a
// ShipTest reference.
class ShipTest : public ::testing::Test {
public:
    World world;
    // Bound to the ship that the world owns; it must stay declared after `world`, because members
    // are initialised in the order of declaration.
    Navicella& ship = *world.ship();

    bool step(float dt = FRAME) { return ship.update(dt, &world.keyboard, &world.mouse); }

    // In Precision mode, level and free, as after a finished levelling.
    void enterPrecisionLevelled()
    {
        ship.pilotMode = 1;
        ship.applyPrecisionPreset();
        // A flag left set would have the next update apply the preset again, as the malus tests
        // show after endMalus().
        ship.modeChanged = false;
    }

    // Gathers the visible trails of both sides by name. A set makes the comparison independent of
    // the order of the arrays, and a size of 8 means that four on each side burn.
    std::set<std::string> burningTrails()
    {
        std::set<std::string> names;
        for (int i = 0; i < 4; ++i) {
            if (ship.trailsSx[i]->getVisible()) names.insert(ship.trailsSx[i]->getName());
            if (ship.trailsDx[i]->getVisible()) names.insert(ship.trailsDx[i]->getName());
        }
        return names;
    }
};

// ---- Levelling ----

TEST_F(ShipTest, RollIsLevelledFirstAtPlusRateAFrameThenThePitch)
{
    // Pitched by 20 degrees in the parent, then rolled by -30 about the ship's own axis.
    ship.shipNode->pitch(Ogre::Degree(20));
    // Node turns are about the node's own axes by default, so the orientation becomes pitch *
    // roll. Taking the roll off again from the right leaves the pure pitch, which is why the roll
    // has to come second here.
    ship.shipNode->roll(Ogre::Degree(-30));
    const Ogre::Quaternion start = ship.shipNode->getOrientation();
    // Asks for both stages by hand and locks the controls. levelAttitude() clears the two flags as
    // the stages finish and lifts the lock with the second one.
    ship.levelRoll = ship.levelPitch = ship.controlsLocked = true;

    int rollFrames = 0;
    while (ship.levelRoll) {
        // Bounds the loop: a levelling that never finished would fail here instead of hanging the
        // run.
        ASSERT_LT(rollFrames, 20);
        ship.levelAttitude(FRAME);
        ++rollFrames;
        // The frame that ends the roll also makes the first pitch turn, so a comparison with a
        // pure roll holds only while the flag is still up.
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
    // Starts at 1 because the last roll frame already turned the pitch once. At 2.29 degrees a
    // frame, 20 degrees take 9 frames and end near -0.6.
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
    // The overshoot past level is less than one frame's turn, as the stage stops at the first
    // reading that is not above 0.
    EXPECT_GT(pitchDegreesOf(ship.shipNode), -Ogre::Radian(TURN).valueDegrees());
    EXPECT_FALSE(ship.controlsLocked) << "unlocked in the step that ends the pitch";
}

// A reading of 0 is not negative, so the roll turns the minus way, is at once no longer above 0
// and counts as done; the pitch follows in the same step. A level ship thus ends 0.04 rad off on
// both axes.
TEST_F(ShipTest, LevelShipFinishesInOneStepWithASmallNegativeTurn)
{
    ship.levelRoll = ship.levelPitch = ship.controlsLocked = true;
    ship.levelAttitude(FRAME);
    EXPECT_FALSE(ship.levelRoll);
    EXPECT_FALSE(ship.levelPitch);
    EXPECT_FALSE(ship.controlsLocked);
    // Roll on the left and pitch on the right: the pitch is made second, about the X axis the roll
    // has already tilted.
    const Ogre::Quaternion expected =
        about(Ogre::Vector3::UNIT_Z, -TURN) * about(Ogre::Vector3::UNIT_X, -TURN);
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(), expected));
}

// The roll alone must bring the ship upright. Had the pitch moved during those frames, the ship's
// own roll could not be separated cleanly from its orientation below.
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
            // With the fixed pitch taken off from the left, a pure roll about Z has only w and z
            // parts. Anything in x or y would mean that the pitch stage started too early.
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
    // The roll reading does not depend on the pitch in exact arithmetic, but its rounding does.
    // Trying other pitches gives the search new roundings when one pitch cannot hit the target.
    for (float pitchRadians = 0.3f; pitchRadians < 0.4f; pitchRadians += 0.001f) {
        float radians = Ogre::Degree(degrees).valueRadians();
        for (int tries = 0; tries < 50; ++tries) {
            const Ogre::Quaternion q =
                about(Ogre::Vector3::UNIT_Z, radians) * about(Ogre::Vector3::UNIT_X, pitchRadians);
            // Kept in single precision and multiplied by the same factor as the game, because the
            // test is about equality: another conversion could round 176 to a neighbouring value
            // and land on the other side of the threshold.
            const float measured = q.getRoll(true).valueRadians() * Ogre::Math::fRad2Deg;
            if (measured == degrees) return q;
            // Moves the angle to the next representable float towards the target. The 10 and -10
            // only give the direction; both lie beyond any angle in radians used here.
            radians = std::nextafter(radians, measured < degrees ? 10.0f : -10.0f);
        }
    }
    // Fails the test but still returns a valid rotation, so the caller can run to its end.
    ADD_FAILURE() << "no orientation reads exactly " << degrees;
    return Ogre::Quaternion::IDENTITY;
}

// `rollDegrees` is the exact reading to produce and `upsideDown` tells whether the pitch turn is
// expected reversed at that reading.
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
    // With the roll stage off, the single call below makes one pitch turn and nothing else, so the
    // whole change of orientation can be compared.
    ship.levelRoll = false;
    ship.levelPitch = ship.controlsLocked = true;
    const double pitchBefore = ship.shipNode->getOrientation().getPitch(true).valueDegrees();
    // The measured pitch decides the way; being upside down turns it round.
    float way = pitchBefore < 0 ? 1.0f : -1.0f;
    // Example: rolled by 176 and pitched by 0.3 rad (17 degrees), the ship reads a pitch of about
    // 163. The plain rule would turn by -0.04, but on an inverted ship that raises the reading;
    // the reversed +0.04 lowers it.
    if (c.upsideDown) way = -way;
    ship.levelAttitude(FRAME);
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(),
                                start * about(Ogre::Vector3::UNIT_X, way * TURN)));
}

// 176 itself already counts as upside down and 175.9 does not, on both sides. An exclusive
// comparison in the game would fail the first two cases.
INSTANTIATE_TEST_SUITE_P(Threshold, UpsideDownTest,
                         ::testing::Values(UpsideDownCase{"Plus176", 176.0f, true},
                                           UpsideDownCase{"Minus176", -176.0f, true},
                                           UpsideDownCase{"Plus175_9", 175.9f, false},
                                           UpsideDownCase{"Minus175_9", -175.9f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The switch back to Navigator comes while the roll is still being levelled. It must neither drop
// the pending stages nor free the controls early.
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

    // 0 alone would not admit the key, which needs a delay below zero; the 0.02 s of the next
    // update takes it there.
    ship.modeSwitchDelay = 0;  // as though two seconds had gone by
    world.keyboard.hold(OIS::KC_SPACE);
    step();
    world.keyboard.release(OIS::KC_SPACE);
    ASSERT_EQ(ship.pilotMode, 0);

    // The left button is Navigator's thrust. Held from here on, it shows in the speed the very
    // frame in which the lock is lifted.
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
    // This node carries the crate entity "3", which the effect has to push off. The child added
    // below carries an entity of its own, so the test can tell what happens to attached objects
    // from what happens to child nodes.
    Ogre::SceneNode* crateNode = world.sceneMgr()->getSceneNode("cassa3");
    Ogre::Entity* crate = world.sceneMgr()->getEntity("3");
    Ogre::SceneNode* child = crateNode->createChildSceneNode();
    Ogre::Entity* marker = world.sceneMgr()->createEntity("childMarker", media::CRATE_MESH);
    child->attachObject(marker);
    // Hides the node's objects and, by the second argument, those of its children, so that finding
    // both visible later proves that attachEffect() showed them.
    crateNode->setVisible(false, true);

    ship.attachEffect(crateNode, ship.pickFire);
    EXPECT_FALSE(crate->isAttached());
    ASSERT_EQ(crateNode->numAttachedObjects(), 1u);
    EXPECT_EQ(crateNode->getAttachedObject(0), ship.pickFire);
    EXPECT_TRUE(ship.pickFire->getVisible());
    EXPECT_TRUE(marker->getVisible());
    EXPECT_EQ(child->getParentSceneNode(), crateNode) << "child nodes stay";
}

// Ogre refuses to attach an object that is already attached, so the second call succeeds only if
// the system has come off the node first.
TEST_F(ShipTest, AttachEffectTwiceWithTheSameSystemLeavesItAttachedOnce)
{
    ship.attachEffect(ship.ghostNode, ship.ghostFire);
    ship.attachEffect(ship.ghostNode, ship.ghostFire);
    ASSERT_EQ(ship.ghostNode->numAttachedObjects(), 1u);
    EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
    EXPECT_TRUE(ship.ghostFire->getVisible());
    EXPECT_TRUE(visible(ship.ghostCrateNode)) << "the ghost crate shows with its node";
}

// ---- Maluses ----

struct MalusCase {
    const char* name;
    OIS::KeyCode key;
    // A pointer to member lets one test body read a different flag of the ship for each kind, as
    // `ship.*c.flag`.
    bool Navicella::*flag;
    const char* message;
    // The Navigator rate stands for pitch, roll and yaw together; all three are compared with this
    // one number.
    int navigatorMaxSpeed, navigatorMaxReverse, navigatorRate;
    // In Precision mode a malus sets only these four numbers. Pitch and roll rates have no column
    // because they keep what they had.
    int precisionMaxSpeed, precisionMaxReverse, precisionYaw, precisionVertical;
    // Called right after the update in which the key started the malus.
    std::function<void(ShipTest&, Navicella&)> lookInForce;
    // Called right after endMalus() and before the next update, so it sees what the ending itself
    // restores, not what the preset brings back.
    std::function<void(ShipTest&, Navicella&)> lookAfterEnd;
};
void PrintTo(const MalusCase& c, std::ostream* os) { *os << c.name; }

// `plainLook` is a public static member with the signature of the look callbacks, so the table
// below can name it directly, as the Drunk and PowerLoss rows do.
class MalusTest : public ShipTest, public ::testing::WithParamInterface<MalusCase> {
public:
    // The look of a ship without malus: body and all eight trails, no pig, no ghost crate.
    static void plainLook(ShipTest& test, Navicella& ship)
    {
        EXPECT_TRUE(ship.shipEntity->getVisible());
        EXPECT_FALSE(ship.pigEntity->getVisible());
        EXPECT_FALSE(visible(ship.ghostCrateNode));
        // The cast holds because the table's callbacks run only from MalusTest bodies, where the
        // fixture passed in is a MalusTest.
        EXPECT_EQ(static_cast<MalusTest&>(test).burningTrails().size(), 8u);
        EXPECT_FALSE(ship.turboSx->isAttached());
        EXPECT_FALSE(ship.turboDx->isAttached());
    }
};

// The numbers follow the struct: Navigator top speed, reverse and rate, then Precision top speed,
// reverse, yaw and vertical speed. Numbers equal to the plain presets (1200, 200, 2 and 100, 100,
// 2, 200) mean that the malus changes nothing there: Pig and Blindness act on the look and the
// controls or the attitude, and Drunk only turns the signs of the rates.
const MalusCase MALUS_CASES[] = {
    {"Turbo", OIS::KC_H, &Navicella::turboOn, "TURBO!", 2000, 600, 4, 400, 300, 4, 400,
     [](ShipTest&, Navicella& ship) {
         EXPECT_EQ(ship.turboSx->getParentSceneNode(), ship.turboSxNode);
         EXPECT_EQ(ship.turboDx->getParentSceneNode(), ship.turboDxNode);
         EXPECT_TRUE(ship.turboSx->getVisible());
         EXPECT_TRUE(ship.turboDx->getVisible());
     },
     [](ShipTest& test, Navicella& ship) {
         MalusTest::plainLook(test, ship);
         // The jets must come off emptied as well as detached: no particles may remain in either
         // system.
         EXPECT_EQ(ship.turboSx->getNumParticles(), 0u);
         EXPECT_EQ(ship.turboDx->getNumParticles(), 0u);
     }},
    {"Drunk", OIS::KC_J, &Navicella::drunkOn, "DRUNK MODE!", 1200, 200, -2, 100, 100, -2, 200,
     &MalusTest::plainLook, &MalusTest::plainLook},
    {"Pig", OIS::KC_L, &Navicella::pigOn, "SEI STATO MAIALATO!", 1200, 200, 2, 100, 100, 2, 200,
     [](ShipTest& test, Navicella& ship) {
         EXPECT_FALSE(ship.shipEntity->getVisible());
         EXPECT_TRUE(ship.pigEntity->getVisible());
         EXPECT_TRUE(static_cast<MalusTest&>(test).burningTrails().empty());
         EXPECT_TRUE(ship.controlsLocked);
     },
     [](ShipTest& test, Navicella& ship) {
         MalusTest::plainLook(test, ship);
         EXPECT_FALSE(ship.controlsLocked);
     }},
    {"PowerLoss", OIS::KC_K, &Navicella::powerLossOn, "POWER LOSS!", 400, 100, 1, 50, 50, 1, 50,
     [](ShipTest& test, Navicella&) {
         // One trail is left on each side, the other six are out.
         EXPECT_EQ(static_cast<MalusTest&>(test).burningTrails(),
                   (std::set<std::string>{"motoresx1", "motoredx1"}));
     },
     &MalusTest::plainLook},
    {"Blindness", OIS::KC_G, &Navicella::blindOn, "CRAZY BLINDNESS!", 1200, 200, 2, 100, 100, 2, 200,
     [](ShipTest&, Navicella& ship) {
         EXPECT_FALSE(ship.shipEntity->getVisible());
         // Blindness turns the ship by half a circle about its own Z axis in the step that starts
         // it.
         EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(),
                                     about(Ogre::Vector3::UNIT_Z, Ogre::Math::PI)));
     },
     [](ShipTest& test, Navicella& ship) {
         MalusTest::plainLook(test, ship);
         EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(),
                                     about(Ogre::Vector3::UNIT_Z, Ogre::Math::PI)))
             << "the half roll is not undone";
     }},
};

TEST_P(MalusTest, InNavigatorModeMessageLookValuesAndEnd)
{
    const MalusCase& c = GetParam();
    world.keyboard.hold(c.key);
    step();
    // Let go before the later update: a key still held there would start the malus again once
    // endMalus() has cleared it.
    world.keyboard.releaseAll();
    EXPECT_TRUE(ship.*c.flag);
    EXPECT_TRUE(ship.malusActive);
    // The malus time runs ten units a second, so 100 stands for ten seconds; the message time
    // below is in plain seconds.
    EXPECT_FLOAT_EQ(ship.malusTime, 100.0f);
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), c.message);
    EXPECT_FLOAT_EQ(ship.messageTime, 10.0f);
    EXPECT_EQ(ship.maxSpeed, c.navigatorMaxSpeed);
    EXPECT_EQ(ship.maxReverseSpeed, c.navigatorMaxReverse);
    EXPECT_EQ(ship.pitchRate, c.navigatorRate);
    EXPECT_EQ(ship.rollRate, c.navigatorRate);
    EXPECT_EQ(ship.yawRate, c.navigatorRate);
    // These three stay at Navigator's own values under each of the five kinds.
    EXPECT_EQ(ship.verticalSpeed, 200);
    EXPECT_EQ(ship.speedStep, 10);
    EXPECT_EQ(ship.drag, 0);
    c.lookInForce(*this, ship);

    // Called directly instead of waiting for the countdown. The flags, the timer and the look are
    // restored at once, while the speeds and rates wait for the next update, which `modeChanged`
    // asks for.
    ship.endMalus();
    EXPECT_FALSE(ship.*c.flag);
    EXPECT_FALSE(ship.malusActive);
    EXPECT_EQ(ship.malusTime, 0.0f);
    EXPECT_TRUE(ship.modeChanged);
    c.lookAfterEnd(*this, ship);

    step();
    EXPECT_EQ(ship.maxSpeed, 1200) << "the preset comes back at the next mode-change step";
    EXPECT_EQ(ship.maxReverseSpeed, 200);
    EXPECT_EQ(ship.pitchRate, 2);
    EXPECT_FALSE(ship.modeChanged);
}

TEST_P(MalusTest, InPrecisionModeWritesOnlyItsFourValues)
{
    const MalusCase& c = GetParam();
    enterPrecisionLevelled();
    world.keyboard.hold(c.key);
    step();
    EXPECT_TRUE(ship.*c.flag);
    EXPECT_EQ(ship.maxSpeed, c.precisionMaxSpeed);
    EXPECT_EQ(ship.maxReverseSpeed, c.precisionMaxReverse);
    EXPECT_EQ(ship.yawRate, c.precisionYaw);
    EXPECT_EQ(ship.verticalSpeed, c.precisionVertical);
    // Turbo shows the difference best: in this mode it raises yaw to 4 but leaves pitch and roll
    // at 2, whereas in Navigator all three become 4.
    EXPECT_EQ(ship.pitchRate, 2);
    EXPECT_EQ(ship.rollRate, 2);
    EXPECT_EQ(ship.speedStep, 50);
    EXPECT_EQ(ship.drag, 30);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MalusTest, ::testing::ValuesIn(MALUS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, DrunkSwitchedIntoPrecisionKeepsNegativePitchAndRollRates)
{
    world.keyboard.hold(OIS::KC_J);
    step();
    // Replaces the malus key by Space in the same call, so the next update sees only the mode key.
    world.keyboard.holdOnly({OIS::KC_SPACE});
    const float malusTimeBefore = ship.malusTime;
    step();
    world.keyboard.releaseAll();
    ASSERT_EQ(ship.pilotMode, 1);
    EXPECT_TRUE(ship.malusActive);
    EXPECT_TRUE(ship.drunkOn);
    EXPECT_EQ(ship.maxSpeed, 100);
    EXPECT_EQ(ship.maxReverseSpeed, 100);
    EXPECT_EQ(ship.yawRate, -2);
    EXPECT_EQ(ship.verticalSpeed, 200);
    // Left over from Navigator: the malus writes only four values in Precision, and the preset
    // that would reset pitch and roll to 2 is not applied while a malus lasts.
    EXPECT_EQ(ship.pitchRate, -2);
    EXPECT_EQ(ship.rollRate, -2);
    EXPECT_TRUE(ship.modeChanged) << "kept set while the malus lasts";
    // The repeat call shows no message and leaves the countdown running.
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "Precision Mode");
    EXPECT_LT(ship.malusTime, malusTimeBefore);
}

// Below 0 the levelling turns by plus the roll rate, so a rate of -2 drives the roll further down.
// The stage ends only at a reading of 0 or more, which comes when the angle wraps past -180 to the
// positive end.
TEST_F(ShipTest, DrunkLevellingRollsAwayFromLevelUntilTheAnglePassesHalfATurn)
{
    ship.shipNode->roll(Ogre::Degree(-30));
    world.keyboard.hold(OIS::KC_J);
    step();
    world.keyboard.holdOnly({OIS::KC_SPACE});
    step();
    world.keyboard.releaseAll();
    ASSERT_EQ(ship.rollRate, -2);
    ASSERT_TRUE(ship.levelRoll);

    int frames = 0;
    double lowest = 0;
    while (ship.levelRoll) {
        ASSERT_LT(frames, 100);
        step();
        ++frames;
        // Records the readings before the wrap only, to show that the roll really went down to
        // nearly -180 instead of jumping.
        if (ship.levelRoll) lowest = std::min(lowest, rollDegreesOf(ship.shipNode));
    }
    // From -30 down through -180 at 2.29 a frame: it wraps to +178.7 in the 66th frame.
    EXPECT_EQ(frames, 66);
    EXPECT_LT(lowest, -175.0);
    EXPECT_GT(rollDegreesOf(ship.shipNode), 175.0);
}

// The pig and the levelling share one lock flag. The end of the levelling clears it without asking
// who set it, so the ship can be flown although the pig is still in force.
TEST_F(ShipTest, PigLocksTheControlsAndAPrecisionLevellingUnlocksThem)
{
    world.keyboard.hold(OIS::KC_L);
    step();
    world.keyboard.holdOnly({OIS::KC_SPACE});
    step();
    world.keyboard.releaseAll();
    ASSERT_EQ(ship.pilotMode, 1);
    ASSERT_TRUE(ship.controlsLocked);
    ASSERT_TRUE(ship.levelRoll && ship.levelPitch);
    step();  // a level ship is levelled in one step
    EXPECT_FALSE(ship.levelRoll || ship.levelPitch);
    EXPECT_FALSE(ship.controlsLocked) << "the repeat calls after the switch do not lock again";
    EXPECT_TRUE(ship.pigOn);
    EXPECT_TRUE(ship.pigEntity->getVisible());
    world.keyboard.hold(OIS::KC_W);
    step();
    // Flown for the rest of the malus, with the steps it had: no preset under a malus.
    EXPECT_EQ(ship.speed, 10);
    EXPECT_EQ(ship.maxSpeed, 100);
}

// ---- The mode key ----

struct ModeKeyCase {
    const char* name;
    bool spaceHeldThroughout;
    // Must be as long as `captions`: the loop runs over this list and uses the same index for
    // both.
    std::vector<int> modes;            // after each 0.5 s frame
    std::vector<std::string> captions;  // "MalusPanel" after each frame
};
void PrintTo(const ModeKeyCase& c, std::ostream* os) { *os << c.name; }

class ModeKeyTest : public ShipTest, public ::testing::WithParamInterface<ModeKeyCase> {};

TEST_P(ModeKeyTest, OncePerTwoSecondsWithItsTwoSecondMessage)
{
    const ModeKeyCase& c = GetParam();
    world.keyboard.hold(OIS::KC_SPACE);
    for (std::size_t frame = 0; frame < c.modes.size(); ++frame) {
        // Half seconds are exact in binary, so a delay or message of 2 s goes 1.5, 1, 0.5, 0
        // without rounding and meets the limit exactly in the fifth frame. Only the sixth takes it
        // below zero.
        step(0.5f);
        // The press lasts a single update in this case, so the mode must not change again when the
        // delay runs out.
        if (!c.spaceHeldThroughout) world.keyboard.releaseAll();
        EXPECT_EQ(ship.pilotMode, c.modes[frame]) << "frame " << frame + 1;
        EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), c.captions[frame]) << "frame " << frame + 1;
    }
}

const std::string PRECISION = "Precision Mode";
const std::string NAVIGATOR = "Navigator Mode";

// The first frame of a fresh ship already accepts Space; the delay reaches exactly 0 after
// four more frames, which is not yet below it.
INSTANTIATE_TEST_SUITE_P(
    Frames, ModeKeyTest,
    ::testing::Values(
        ModeKeyCase{"Held", true, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1},
                    {PRECISION, PRECISION, PRECISION, PRECISION, PRECISION, NAVIGATOR, NAVIGATOR,
                     NAVIGATOR, NAVIGATOR, NAVIGATOR, PRECISION}},
        ModeKeyCase{"PressedOnce", false, {1, 1, 1, 1, 1, 1, 1},
                    {PRECISION, PRECISION, PRECISION, PRECISION, PRECISION, "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Flight ----

struct SpeedCase {
    const char* name;
    int mode;
    int startSpeed;
    // Called once before the first frame; what it presses stays down for the whole case.
    std::function<void(World&)> hold;
    std::vector<int> speeds;  // after each frame
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

// Lists the speeds from `from` to `to` inclusive and then repeats `to` for `keptFrames` more. The
// distance must be a whole number of steps for the ramp to meet `to`: ramp(1180, 0, -20, 3) ends
// in 20, 0, 0, 0, 0. A step of 0 could loop for ever.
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
    // Set after the mode, so a case may start above the mode's own cap, as the one from 1200 does
    // in Precision.
    ship.speed = c.startSpeed;
    c.hold(world);
    for (std::size_t frame = 0; frame < c.speeds.size(); ++frame) {
        step();
        ASSERT_EQ(ship.speed, c.speeds[frame]) << "frame " << frame + 1;
    }
}

// In Precision each frame first takes off a drag of 30, then adds 50 if the speed is below the cap
// of 100, and otherwise sets it to the cap. So 110 becomes 80 and then 130, 130 becomes 100 and
// stays there, 100 becomes 70 and then 120, and 140 becomes 110 and is cut to 100.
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

// Coasting moves the ship at the speed left after drag, and the thrust then raises the speed and
// moves it again in the same update. The first frame coasts at 0, so only the 50 counts.
TEST_F(ShipTest, ThrustFrameMovesOnceCoastingAndOnceAtTheNewSpeed)
{
    enterPrecisionLevelled();
    world.keyboard.hold(OIS::KC_W);
    step();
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
    // Given in the ship's own axes; the test turns it by the starting orientation before comparing
    // it with the position.
    Ogre::Vector3 localShift;
};
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

// The pitch must not be 0: on a level ship a yaw about the world's Y and one about the ship's own
// Y give the same result, and the cases could not tell them apart.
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
    // The shift is checked against the starting orientation, not the turned one: when reversing
    // with a yaw, the ship backs along the heading it had before this frame's turn.
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(), c.turned(start)));
    EXPECT_TRUE(ship.shipNode->getPosition().positionEquals(start * c.localShift, 1e-4f))
        << ship.shipNode->getPosition();
}

const auto UNTURNED = [](const Ogre::Quaternion& q) { return q; };
// Multiplies on the right, so the turn is about the ship's own, already pitched axis.
auto turnLocal(const Ogre::Vector3& axis, float radians)
{
    return [=](const Ogre::Quaternion& q) { return q * about(axis, radians); };
}
// Multiplies on the left, so the yaw is about the upright axis of the parent and leaves the ship's
// tilt against the horizon as it was.
auto yawWorld(float radians)
{
    return [=](const Ogre::Quaternion& q) { return about(Ogre::Vector3::UNIT_Y, radians) * q; };
}

// Backing up swaps the sense of A and D, so S with A yaws the way D alone does. The first reverse
// frame has speed 10 and moves 10 * 0.02 = 0.2 units back; Q and E move 200 * 0.02 = 4 units along
// the ship's own Y and do nothing in Navigator.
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

// The speed climbs by 10 a frame up to 100. Letting go of the key clears only `reversing`; the
// stored speed stays where it was.
TEST_F(ShipTest, ReverseSpeedRisesToItsCapAndNeverDecays)
{
    enterPrecisionLevelled();
    world.keyboard.hold(OIS::KC_S);
    std::vector<int> reverseSpeeds;
    for (int frame = 0; frame < 12; ++frame) {
        step();
        reverseSpeeds.push_back(ship.reverseSpeed);
    }
    EXPECT_EQ(reverseSpeeds, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));
    world.keyboard.releaseAll();
    step();
    EXPECT_EQ(ship.reverseSpeed, 100);
    EXPECT_FALSE(ship.reversing);
}

// States in which the keys must do nothing but let the ship coast.
struct LockedCase {
    const char* name;
    std::function<void(ShipTest&, Navicella&)> setUp;
    // 500 where Navigator has no drag, 470 where Precision takes off 30 in the frame.
    int speedAfter;  // coasting only
    // Whether the H key held in the test is listened to in this state.
    bool testKeysWork;
};
void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class LockedTest : public ShipTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedTest, OnlyCoastingMovesTheShip)
{
    const LockedCase& c = GetParam();
    c.setUp(*this, ship);
    // Set after `setUp`, which may run an update itself; in Precision that update would already
    // have taken drag off the speed.
    ship.speed = 500;
    const Ogre::Quaternion before = ship.shipNode->getOrientation();
    const Ogre::Vector3 start = ship.shipNode->getPosition();
    for (OIS::KeyCode key : {OIS::KC_W, OIS::KC_S, OIS::KC_A, OIS::KC_D, OIS::KC_Q, OIS::KC_E,
                             OIS::KC_H}) {
        world.keyboard.hold(key);
    }
    world.mouse.hold(OIS::MB_Left);
    world.mouse.hold(OIS::MB_Right);
    const bool malusBefore = ship.malusActive;
    step();
    EXPECT_EQ(ship.speed, c.speedAfter);
    EXPECT_TRUE(sameOrientation(ship.shipNode->getOrientation(), before));
    // Coasting runs along the ship's own Z at the speed after drag: 470 * 0.02 = 9.4 units in
    // Precision and 10 in Navigator.
    EXPECT_TRUE(ship.shipNode->getPosition().positionEquals(
        start + before * Ogre::Vector3(0, 0, c.speedAfter * FRAME), 1e-3f));
    EXPECT_EQ(ship.reverseSpeed, 0);
    EXPECT_LT(ship.pickupDelay, 0.0f) << "no pickup was tried";
    // H starts a turbo only in the pitch-levelling case: a pending roll holds the test keys back,
    // and under the pig the running malus does.
    EXPECT_EQ(ship.turboOn, c.testKeysWork && !malusBefore);
}

// The levelling rates are zeroed so that the levelling step itself turns nothing.
void frozenLevelling(Navicella& ship, bool rollPending)
{
    ship.pilotMode = 1;
    ship.applyPrecisionPreset();
    // Cleared so that the next update does not apply the preset again and bring the turning rates
    // back.
    ship.modeChanged = false;
    ship.pitchRate = ship.rollRate = 0;
    // Tilted about both axes, so neither stage finds the ship level; with rates of 0 the stage
    // under test stays pending through the update.
    ship.shipNode->setOrientation(about(Ogre::Vector3::UNIT_X, 0.2f) * about(Ogre::Vector3::UNIT_Z, 0.2f));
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
                       // One update with L held puts the pig and its lock in force, the way play
                       // would.
                       ship.update(FRAME, &test.world.keyboard, &test.world.mouse);
                       test.world.keyboard.releaseAll();
                       ship.shipNode->setPosition(0, 0, 0);
                   },
                   500, false},
        LockedCase{"PrecisionPig",
                   [](ShipTest& test, Navicella& ship) {
                       ship.pilotMode = 1;
                       ship.applyPrecisionPreset();
                       test.world.keyboard.hold(OIS::KC_L);
                       ship.update(FRAME, &test.world.keyboard, &test.world.mouse);
                       test.world.keyboard.releaseAll();
                   },
                   470, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct TestKeyCase {
    const char* name;
    std::vector<OIS::KeyCode> held;
    bool Navicella::*expected;
};
void PrintTo(const TestKeyCase& c, std::ostream* os) { *os << c.name; }

class TestKeyTest : public ShipTest, public ::testing::WithParamInterface<TestKeyCase> {};

// Several keys go down in the same update, and the order in which the ship asks for them decides
// which malus starts.
TEST_P(TestKeyTest, FirstHeldKeyInOrderHJLKGWins)
{
    const TestKeyCase& c = GetParam();
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Both modes use the same ship, so the second pass must first shed the malus of the first.
        // The orientation is reset too, since ending Blindness does not undo its half roll.
        ship.endMalus();
        ship.shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
        if (mode == 1) enterPrecisionLevelled();
        world.keyboard.releaseAll();
        for (OIS::KeyCode key : c.held) world.keyboard.hold(key);
        step();
        // Adding the flags as 0 or 1 counts the maluses in force, so two starting together would
        // fail.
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

// The keys are listed from the lowest priority to the highest: in "All" H is pressed last and
// still wins, so the order of pressing cannot be what decides.
INSTANTIATE_TEST_SUITE_P(
    Order, TestKeyTest,
    ::testing::Values(
        TestKeyCase{"All", {OIS::KC_G, OIS::KC_K, OIS::KC_L, OIS::KC_J, OIS::KC_H}, &Navicella::turboOn},
        TestKeyCase{"NoH", {OIS::KC_G, OIS::KC_K, OIS::KC_L, OIS::KC_J}, &Navicella::drunkOn},
        TestKeyCase{"LKG", {OIS::KC_G, OIS::KC_K, OIS::KC_L}, &Navicella::pigOn},
        TestKeyCase{"KG", {OIS::KC_G, OIS::KC_K}, &Navicella::powerLossOn},
        TestKeyCase{"G", {OIS::KC_G}, &Navicella::blindOn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, TestKeysIgnoreTheLockedControls)
{
    // Set by hand with no levelling pending, so the lock flag alone is tested.
    ship.controlsLocked = true;
    world.keyboard.hold(OIS::KC_H);
    step();
    EXPECT_TRUE(ship.turboOn);
}

// ---- The order of the update ----

TEST_F(ShipTest, ZeroElapsedTimeChangesNoTimerAndMovesNothing)
{
    // Speed, timers and message all start away from zero, so a step that wrongly used a fixed
    // frame time would show in one of the checks. Those on timers and position can be exact, as
    // taking off or adding 0 rounds nothing.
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

// Compares exactly, coordinate by coordinate, and lets NaN match NaN, which a plain == would call
// different.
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
        // getPosition() returns a reference to the node's own vector, so this write reaches the
        // node without passing through setPosition() and its check.
        const_cast<Ogre::Vector3&>(ship.shipNode->getPosition()) = c.start;
    } else {
        ship.shipNode->setPosition(c.start);
    }
    for (std::size_t frame = 0; frame < c.after.size(); ++frame) {
        // With no time elapsed nothing coasts, so any change of position comes from the wrap
        // alone.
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

// The wrap negates the coordinate and does not put it on the opposite face, so -11001 becomes
// 11001 and the overshoot is kept. The limit of 11000 itself is still inside on either side.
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
    // The sphere is placed between the wrap and the coasting: it sits at the mirrored x of -11001,
    // while the ship has already flown on to -10991.
    EXPECT_TRUE(ship.sphereQuery->getSphere().getCenter().positionEquals({-11001, 11002, 0}, 1e-2f));
    step();
    EXPECT_TRUE(ship.shipNode->getPosition().positionEquals({-10981, -11002, 0}, 1e-2f))
        << ship.shipNode->getPosition();
}

// At 1000 units a second the ship flies 20 units a frame, so the sphere's centre reads 0, 20 and
// 40 while the ship ends those frames at 20, 40 and 60.
TEST_F(ShipTest, PickupSphereFollowsTheFlyingShipInNavigatorMode)
{
    ship.speed = 1000;
    for (int frame = 0; frame < 3; ++frame) {
        step();
        // Placed before coasting: one frame behind the ship.
        EXPECT_NEAR(ship.sphereQuery->getSphere().getCenter().z, frame * 1000 * FRAME, 1e-3);
    }
}

// The time left reads 0.75, 0.5, 0.25 and 0 after the first four frames. At exactly 0 the text
// still stands; the fifth frame takes it below zero and clears it.
TEST_F(ShipTest, MessageStaysUntilItsTimeFallsBelowZero)
{
    ship.showMessage("hello", 1.0f);
    const std::vector<std::string> expected = {"hello", "hello", "hello", "hello", "", ""};
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        step(0.25f);
        EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), expected[frame]) << "frame " << frame + 1;
    }
}

// ---- The malus countdown ----

TEST_F(ShipTest, CountdownShows11ThenTenDownToOneAndEndsByItsRule)
{
    world.keyboard.hold(OIS::KC_H);
    step();
    world.keyboard.releaseAll();
    ASSERT_TRUE(ship.turboOn);
    std::vector<std::string> shown;
    int frames = 0;
    float timeBefore = ship.malusTime;
    float timeBeforeLast = timeBefore;
    while (ship.malusActive) {
        // The time drops by 0.2 a frame, so 100 lasts about 500 frames; the bound only stops a
        // countdown that never ends.
        ASSERT_LT(frames, 600);
        // Shifts the two readings along, so that after the loop `timeBefore` is the time at the
        // start of the ending frame and `timeBeforeLast` that of the frame before.
        timeBeforeLast = timeBefore;
        timeBefore = ship.malusTime;
        step();
        ++frames;
        const std::string caption = captionOf(media::COUNTDOWN_ELEMENT);
        // The captions fit the time at the start of the frame divided by ten, rounded down, plus
        // one: 100 gives 11 for a single frame, then 99.8 gives 10.
        if (frames <= 2) EXPECT_EQ(caption, frames == 1 ? "Tempo Rimanente: 11" : "Tempo Rimanente: 10");
        // Keeps a caption only when it differs from the last one, and leaves out the ending frame,
        // in which the text is already empty.
        if (ship.malusActive && (shown.empty() || shown.back() != caption)) shown.push_back(caption);
    }
    std::vector<std::string> expected;
    for (int n = 11; n >= 1; --n) expected.push_back("Tempo Rimanente: " + std::to_string(n));
    EXPECT_EQ(shown, expected);
    // It ends in the first frame whose time left is not above ten times the frame's time.
    EXPECT_LE(timeBefore, 10 * FRAME);
    EXPECT_GT(timeBeforeLast, 10 * FRAME);
    EXPECT_EQ(captionOf(media::COUNTDOWN_ELEMENT), "");
    EXPECT_FALSE(ship.turboOn);
    EXPECT_FALSE(ship.turboSx->isAttached());
    EXPECT_EQ(ship.maxSpeed, 1200) << "the preset is back in the same frame";
    EXPECT_EQ(ship.pitchRate, 2);
    // When the countdown ends the malus, the same update also handles the mode change. After a
    // direct call of endMalus() the flag stays up until the next update.
    EXPECT_FALSE(ship.modeChanged);
}

TEST_F(ShipTest, CountdownLastsTenSecondsOfFrames)
{
    // Quarter-second frames take an exact 2.5 off: 39 frames count, the 40th ends it.
    world.keyboard.hold(OIS::KC_K);
    step(0.25f);
    world.keyboard.releaseAll();
    // After 38 of these frames 5 units are left, still above the 2.5 a frame takes, so the 39th
    // goes through. The 40th starts with exactly 2.5, which is not above it, and ends the malus
    // after 40 * 0.25 = 10 seconds.
    for (int frame = 1; frame <= 39; ++frame) {
        step(0.25f);
        ASSERT_TRUE(ship.powerLossOn) << "frame " << frame;
    }
    EXPECT_EQ(captionOf(media::COUNTDOWN_ELEMENT), "Tempo Rimanente: 1");
    step(0.25f);
    EXPECT_FALSE(ship.malusActive);
    EXPECT_EQ(burningTrails().size(), 8u);
}

}  // namespace
