// Every action a player may rebind, in play through the game's frame listener, with the keys
// the player's file gives: the new key does what the action does, and the old one no longer.
#include "tests/HeadlessEngine.h"

#include "ship/Navicella.h"
#include "common/InputActions.h"
#include "common/KeyNames.h"
#include "common/SceneNames.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs one parameterized test for each row of ACTION_ROWS that is not fixed. A run writes a player
// file binding the action to NEW_KEY, reloads it before the listener starts, enters play and takes
// the action's reading three times: at rest, with the default key held, and with the new key held.
// The second must equal the first and the third must differ. READINGS is joined to the rows by
// action and says which value to look at and in which mode.
constexpr float FRAME = 0.02f;
// Five frames of 0.02 s hold a key for 0.1 s of game time.
constexpr int HELD_FRAMES = 5;
// No action has it by default.
constexpr OIS::KeyCode NEW_KEY = OIS::KC_F5;

// NAVIGATOR leaves the ship as enterPlay() left it; PRECISION makes the test body change its mode
// before the first reading.
enum class Mode { NAVIGATOR, PRECISION };

// An empty reading marks an action that READINGS does not cover.
struct ReboundCase {
    Action action;
    Mode mode;
    // What the action changes, read after the key has been held a few frames.
    std::function<double(World&, Navicella&)> reading;
};

// Opposite actions share one of these angles: the test asks whether the value changed, not which
// way it went.
double pitchOf(Navicella& ship) { return ship.shipNode->getOrientation().getPitch().valueDegrees(); }
double rollOf(Navicella& ship) { return ship.shipNode->getOrientation().getRoll().valueDegrees(); }
double yawOf(Navicella& ship) { return ship.shipNode->getOrientation().getYaw().valueDegrees(); }

// Every reading is a double, so flags (0 or 1), degrees and coordinates go through the same
// comparison. The world and ship come in as parameters because the table is built before any World
// exists.
const ReboundCase READINGS[] = {
    {Action::THRUST, Mode::NAVIGATOR, [](World&, Navicella& s) { return double(s.facts().happened.thrusting); }},
    {Action::BRAKE, Mode::NAVIGATOR, [](World&, Navicella& s) { return double(s.facts().happened.braking); }},
    {Action::NOSE_DOWN, Mode::NAVIGATOR, [](World&, Navicella& s) { return pitchOf(s); }},
    {Action::NOSE_UP, Mode::NAVIGATOR, [](World&, Navicella& s) { return pitchOf(s); }},
    {Action::ROLL_LEFT, Mode::NAVIGATOR, [](World&, Navicella& s) { return rollOf(s); }},
    {Action::ROLL_RIGHT, Mode::NAVIGATOR, [](World&, Navicella& s) { return rollOf(s); }},
    {Action::FORWARD, Mode::PRECISION, [](World&, Navicella& s) { return double(s.facts().happened.thrusting); }},
    {Action::REVERSE, Mode::PRECISION, [](World&, Navicella& s) { return double(s.facts().happened.reversing); }},
    {Action::TURN_LEFT, Mode::PRECISION, [](World&, Navicella& s) { return yawOf(s); }},
    {Action::TURN_RIGHT, Mode::PRECISION, [](World&, Navicella& s) { return yawOf(s); }},
    {Action::RISE, Mode::PRECISION, [](World&, Navicella& s) { return double(s.shipNode->getPosition().y); }},
    {Action::SINK, Mode::PRECISION, [](World&, Navicella& s) { return double(s.shipNode->getPosition().y); }},
    // Armed by every try, found or not; it runs down while nothing tries.
    {Action::PICK_UP, Mode::PRECISION, [](World&, Navicella& s) { return double(s.pickupDelay > 0); }},
    {Action::DELIVER, Mode::PRECISION,
     [](World&, Navicella& s) { return double(s.facts().happened.deliveryRefused != DeliveryRefusal::NONE); }},
    {Action::SWITCH_MODE, Mode::NAVIGATOR, [](World&, Navicella& s) { return double(s.pilotMode); }},
    {Action::PAUSE, Mode::NAVIGATOR, [](World& w, Navicella&) { return double(w.listener->pause.paused()); }},
    {Action::TEST_TURBO, Mode::NAVIGATOR, [](World&, Navicella& s) { return double(s.turboOn); }},
    {Action::TEST_DRUNK, Mode::NAVIGATOR, [](World&, Navicella& s) { return double(s.drunkOn); }},
    {Action::TEST_PIG, Mode::PRECISION, [](World&, Navicella& s) { return double(s.pigOn); }},
    {Action::TEST_POWER_LOSS, Mode::NAVIGATOR, [](World&, Navicella& s) { return double(s.powerLossOn); }},
    {Action::TEST_BLINDNESS, Mode::PRECISION, [](World&, Navicella& s) { return double(s.blindOn); }},
    {Action::MUTE, Mode::NAVIGATOR, [](World& w, Navicella&) { return double(w.playerFile().values().muted); }},
    {Action::SHOW_GHOST, Mode::NAVIGATOR, [](World& w, Navicella&) { return double(w.playerFile().values().ghostShown); }},
};

// gtest builds a new fixture, and with it a new World, for each action.
class ReboundTest : public ::testing::TestWithParam<ReboundCase> {
protected:
    // A default key may be a mouse button, so the device decides which OIS enum the code is cast
    // to.
    void hold(InputKey key)
    {
        if (key.device == InputKey::Device::MOUSE) {
            world.mouse.hold(static_cast<OIS::MouseButtonID>(key.code));
        } else {
            world.keyboard.hold(static_cast<OIS::KeyCode>(key.code));
        }
    }
    void releaseAll()
    {
        world.keyboard.releaseAll();
        world.mouse.release(OIS::MB_Left);
        world.mouse.release(OIS::MB_Right);
    }
    // The reading after the key has been held for a few frames, then let go.
    double readingWhileHeld(InputKey key)
    {
        hold(key);
        for (int i = 0; i < HELD_FRAMES; ++i) EXPECT_TRUE(world.frame(FRAME));
        // Read before the key is let go, so that a flag that is up only while the key is down is
        // still seen.
        const double value = GetParam().reading(world, *world.ship());
        releaseAll();
        return value;
    }

    World world;
};

TEST_P(ReboundTest, TheNewKeyDoesWhatTheActionDoesAndTheOldOneNoLonger)
{
    const ReboundCase& c = GetParam();
    const ActionRow& row = actionRow(c.action);
    // An empty std::function would throw when called, so a missing reading stops the test here
    // with the action's name.
    ASSERT_TRUE(c.reading) << "no reading tells what " << row.fileName << " does";
    // The player's file gives the action its new key, as a player would write it.
    std::ofstream(world.playerFilePath())
        << "[Controls]\n" << row.fileName << " = " << keynames::nameOf(InputKey::keyboard(NEW_KEY)) << "\n";
    // The temporary stream above closes at the end of its own statement, so the file is complete
    // before it is read back.
    world.reloadPlayerFile();
    world.startListener();
    ASSERT_TRUE(world.enterPlay());
    Navicella& ship = *world.ship();
    // RISE and SINK are read as a change from about this height.
    ship.shipNode->setPosition(8000, 8000, 8000);
    if (c.mode == Mode::PRECISION) {
        ship.pilotMode = 1;
        ship.applyPrecisionPreset();
        ship.modeChanged = false;
        ship.levelRoll = ship.levelPitch = false;
    }
    // One frame with no key held comes before the baseline, which is compared exactly: nothing but
    // the key may move the value in the frames that follow.
    ASSERT_TRUE(world.frame(FRAME));
    const double before = c.reading(world, ship);

    // The old key has to go first. It should leave the reading alone, so the baseline still holds
    // for the new key; the other way round, a switch turned from 0 to 1 by the new key would still
    // read 1 here and fail the comparison.
    EXPECT_EQ(readingWhileHeld(row.defaultKey), before) << "the old key still acts";
    EXPECT_NE(readingWhileHeld(InputKey::keyboard(NEW_KEY)), before) << "the new key does not act";
}

// Every action the player may rebind, with its reading; one without fails here.
std::vector<ReboundCase> rebindableActions()
{
    std::vector<ReboundCase> cases;
    for (const ActionRow& row : ACTION_ROWS) {
        if (row.fixed) continue;
        ReboundCase found{row.action, Mode::NAVIGATOR, nullptr};
        for (const ReboundCase& c : READINGS)
            if (c.action == row.action) found = c;
        // Added even when no reading was found, so a new action turns up as a failing test instead
        // of being left out unnoticed.
        cases.push_back(found);
    }
    return cases;
}

// gtest needs these names to be unique and made of letters, digits and underscores, which binds
// the fileName of every rebindable row.
INSTANTIATE_TEST_SUITE_P(Actions, ReboundTest, ::testing::ValuesIn(rebindableActions()),
                         [](const auto& info) { return std::string(actionRow(info.param.action).fileName); });

}  // namespace
