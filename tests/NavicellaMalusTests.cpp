// The five maluses in both modes, their end, the mode key and the malus countdown.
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

// ---- Maluses ----

struct MalusCase {
    // Also the suffix of the generated test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    OIS::KeyCode key;
    // Pointer to member, read as ship.*c.flag, so one test body can check a different bool of the
    // ship for each row.
    bool Navicella::*flag;
    const char* message;
    // One rate serves pitch, roll and yaw in Navigator mode. Precision has no pitch or roll
    // column, because there a malus leaves those two alone.
    int navigatorMaxSpeed, navigatorMaxReverse, navigatorRate;
    int precisionMaxSpeed, precisionMaxReverse, precisionYaw, precisionVertical;
    std::function<void(ShipTest&, Navicella&)> lookInForce;
    std::function<void(ShipTest&, Navicella&)> lookAfterEnd;
};
void PrintTo(const MalusCase& c, std::ostream* os) { *os << c.name; }

// The looks receive a ShipTest& and cast it down to this class. That holds because the TEST_P
// bodies pass *this; an object of another fixture would make the cast invalid.
class MalusTest : public ShipTest, public ::testing::WithParamInterface<MalusCase> {
public:
    // The look of a ship without malus: body and all eight trails, no pig, no ghost crate.
    static void plainLook(ShipTest& test, Navicella& ship)
    {
        EXPECT_TRUE(ship.shipEntity->getVisible());
        EXPECT_FALSE(ship.pigEntity->getVisible());
        EXPECT_FALSE(visible(ship.ghostCrateNode));
        EXPECT_EQ(static_cast<MalusTest&>(test).burningTrails().size(), 8u);
        EXPECT_FALSE(ship.turboSx->isAttached());
        EXPECT_FALSE(ship.turboDx->isAttached());
    }
};

// Pig, Drunk and Blindness share the same speeds, 1200 and 200 in Navigator, 100 and 100 in
// Precision; Drunk differs by the sign of its rates. Turbo lies above these figures, PowerLoss
// below.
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
         // Detaching a particle system does not drop the particles it holds, so the empty count is
         // checked besides the detachment in plainLook().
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
         // Compared as a set, so the order in which burningTrails() finds them does not matter.
         EXPECT_EQ(static_cast<MalusTest&>(test).burningTrails(),
                   (std::set<std::string>{"motoresx1", "motoredx1"}));
     },
     &MalusTest::plainLook},
    {"Blindness", OIS::KC_G, &Navicella::blindOn, "CRAZY BLINDNESS!", 1200, 200, 2, 100, 100, 2, 200,
     [](ShipTest&, Navicella& ship) {
         EXPECT_FALSE(ship.shipEntity->getVisible());
         // An absolute orientation: it fits because the ship starts the test unrotated.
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
    // Released before endMalus(), so the closing step runs with no malus key down and shows the
    // preset alone.
    world.keyboard.releaseAll();
    EXPECT_TRUE(ship.*c.flag);
    EXPECT_TRUE(ship.malusActive);
    // Still the full 100: the countdown takes nothing off in the step that starts the malus.
    EXPECT_FLOAT_EQ(ship.malusTime, 100.0f);
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), c.message);
    EXPECT_FLOAT_EQ(ship.messageTime, 10.0f);
    EXPECT_EQ(ship.maxSpeed, c.navigatorMaxSpeed);
    EXPECT_EQ(ship.maxReverseSpeed, c.navigatorMaxReverse);
    EXPECT_EQ(ship.pitchRate, c.navigatorRate);
    EXPECT_EQ(ship.rollRate, c.navigatorRate);
    EXPECT_EQ(ship.yawRate, c.navigatorRate);
    // One expectation for all rows: in Navigator mode a malus leaves vertical speed, speed step
    // and drag as they were.
    EXPECT_EQ(ship.verticalSpeed, 200);
    EXPECT_EQ(ship.speedStep, 10);
    EXPECT_EQ(ship.drag, 0);
    c.lookInForce(*this, ship);

    // Called outside a step to see the state between the end and the next mode change. When the
    // countdown ends a malus inside a step, both fall in the same frame.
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
    // Precision comes first, so its preset is loaded before the malus writes over it. In the
    // reverse order the preset is held back, as the Drunk switch below shows.
    enterPrecisionLevelled();
    world.keyboard.hold(c.key);
    step();
    EXPECT_TRUE(ship.*c.flag);
    EXPECT_EQ(ship.maxSpeed, c.precisionMaxSpeed);
    EXPECT_EQ(ship.maxReverseSpeed, c.precisionMaxReverse);
    EXPECT_EQ(ship.yawRate, c.precisionYaw);
    EXPECT_EQ(ship.verticalSpeed, c.precisionVertical);
    // Pitch and roll stay at 2 even in the rows where yaw becomes -2, 4 or 1.
    EXPECT_EQ(ship.pitchRate, 2);
    EXPECT_EQ(ship.rollRate, 2);
    EXPECT_EQ(ship.speedStep, 50);
    EXPECT_EQ(ship.drag, 30);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MalusTest, ::testing::ValuesIn(MALUS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// At this switch only the malus writes values, and in Precision mode it writes four. Pitch and
// roll therefore keep the -2 it gave them in Navigator mode.
TEST_F(ShipTest, DrunkSwitchedIntoPrecisionKeepsNegativePitchAndRollRates)
{
    world.keyboard.hold(OIS::KC_J);
    step();
    world.keyboard.holdOnly({OIS::KC_SPACE});
    // A full 100 here. A restart in the next step would show 100 again, so the strict comparison
    // at the end tells a running countdown from a new one.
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
    EXPECT_EQ(ship.pitchRate, -2);
    EXPECT_EQ(ship.rollRate, -2);
    EXPECT_TRUE(ship.modeChanged) << "kept set while the malus lasts";
    // The repeat call shows no message and leaves the countdown running.
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "Precision Mode");
    EXPECT_LT(ship.malusTime, malusTimeBefore);
}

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

    // A frame turns the ship by 2 radians a second for 0.02 seconds: 0.04 radians, or 2.29
    // degrees.
    int frames = 0;
    double lowest = 0;
    while (ship.levelRoll) {
        // Bounds the loop, so a levelling that never stops fails the test instead of hanging it.
        ASSERT_LT(frames, 100);
        step();
        ++frames;
        // Read only while levelling still runs, which keeps the wrapped angle of the last frame
        // out. After 65 frames the roll is about -179.
        if (ship.levelRoll) lowest = std::min(lowest, rollDegreesOf(ship.shipNode));
    }
    // From -30 down through -180 at 2.29 a frame: it wraps to +178.7 in the 66th frame.
    EXPECT_EQ(frames, 66);
    EXPECT_LT(lowest, -175.0);
    EXPECT_GT(rollDegreesOf(ship.shipNode), 175.0);
}

TEST_F(ShipTest, PigLocksTheControlsAndAPrecisionLevellingUnlocksThem)
{
    world.keyboard.hold(OIS::KC_L);
    step();
    // The mode key is taken although the controls are locked. The switch leaves the lock on; it
    // goes when levelling ends.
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
    // The 100 is the malus's own Precision speed, while the 10 gained above is the Navigator step,
    // not Precision's 50.
    EXPECT_EQ(ship.maxSpeed, 100);
}

// ---- The mode key ----

struct ModeKeyCase {
    const char* name;
    bool spaceHeldThroughout;
    // Its length sets how many frames run, and captions is indexed by the same counter, so both
    // lists need the same length.
    std::vector<int> modes;            // after each 0.5 s frame
    std::vector<std::string> captions;  // "MalusPanel" after each frame
};
void PrintTo(const ModeKeyCase& c, std::ostream* os) { *os << c.name; }

class ModeKeyTest : public ShipTest, public ::testing::WithParamInterface<ModeKeyCase> {};

// A switch in frame 1 starts 2 seconds that read 1.5, 1, 0.5 and 0 after frames 2 to 5 and drop
// below zero in frame 6. Held Space thus switches in frames 1, 6 and 11, and a single press loses
// its caption in frame 6.
TEST_P(ModeKeyTest, OncePerTwoSecondsWithItsTwoSecondMessage)
{
    const ModeKeyCase& c = GetParam();
    world.keyboard.hold(OIS::KC_SPACE);
    for (std::size_t frame = 0; frame < c.modes.size(); ++frame) {
        step(0.5f);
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
    // The two values trail the loop: the time at the start of the latest frame and of the one
    // before. At the end they bracket the rule, 0.2 or less against more than 0.2.
    float timeBeforeLast = timeBefore;
    while (ship.malusActive) {
        // At 0.2 off a frame, 100 lasts about 500 frames; 600 leaves room for rounding.
        ASSERT_LT(frames, 600);
        timeBeforeLast = timeBefore;
        timeBefore = ship.malusTime;
        step();
        ++frames;
        const std::string caption = captionOf(media::COUNTDOWN_ELEMENT);
        // The 11 lasts a single frame, while the time is a full 100. At 99.8 the whole tens plus
        // one give 10.
        if (frames <= 2) {
            EXPECT_EQ(caption, frames == 1 ? "Tempo Rimanente: 11" : "Tempo Rimanente: 10");
        }
        // Repeats are folded into one entry, and the frame that ends the malus is left out because
        // its caption is already cleared.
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
    EXPECT_FALSE(ship.modeChanged);
}

TEST_F(ShipTest, CountdownLastsTenSecondsOfFrames)
{
    // Quarter-second frames take an exact 2.5 off: 39 frames count, the 40th ends it.
    world.keyboard.hold(OIS::KC_K);
    // Starts the malus without counting. The 39 frames below leave 100 - 97.5 = 2.5, which equals
    // ten times 0.25, so the next frame ends it.
    step(0.25f);
    world.keyboard.releaseAll();
    for (int frame = 1; frame <= 39; ++frame) {
        step(0.25f);
        ASSERT_TRUE(ship.powerLossOn) << "frame " << frame;
    }
    EXPECT_EQ(captionOf(media::COUNTDOWN_ELEMENT), "Tempo Rimanente: 1");
    step(0.25f);
    EXPECT_FALSE(ship.malusActive);
    // Power loss keeps only two trails burning, so eight shows that its end relights the others.
    EXPECT_EQ(burningTrails().size(), 8u);
}

}  // namespace
