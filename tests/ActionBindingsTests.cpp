// The vocabulary of actions: a new player's keys are the game's keys of old, each device key
// holds exactly the actions bound to it, a rebound action answers to its new key and no longer
// to its old one, Esc and Enter cannot be moved, and a key is taken only where two actions are
// live at once.
#include "tests/FakeDevices.h"

#include "common/ActionBindings.h"
#include "common/InputActions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks default-constructed and rebound ActionBindings against a table of expected keys kept
// apart from ACTION_ROWS. Most tests hold a key on fake devices, let read() turn the device state
// into an ActionState, and compare the names of the held actions as a set. The expected set comes
// from the table, so a key shared by several actions must yield them all. The last, parameterised
// test presses nothing and only asks takenBy() who stands in the way of a key.
struct DefaultCase {
    Action action;
    InputKey key;
};

// The keys the game has always had, written out here on their own so that a changed default
// shows as a failure, not as a silent change of the game.
const DefaultCase DEFAULTS[] = {
    {Action::THRUST, InputKey::mouse(OIS::MB_Left)},
    {Action::BRAKE, InputKey::mouse(OIS::MB_Right)},
    {Action::NOSE_DOWN, InputKey::keyboard(OIS::KC_W)},
    {Action::NOSE_UP, InputKey::keyboard(OIS::KC_S)},
    {Action::ROLL_LEFT, InputKey::keyboard(OIS::KC_A)},
    {Action::ROLL_RIGHT, InputKey::keyboard(OIS::KC_D)},
    {Action::FORWARD, InputKey::keyboard(OIS::KC_W)},
    {Action::REVERSE, InputKey::keyboard(OIS::KC_S)},
    {Action::TURN_LEFT, InputKey::keyboard(OIS::KC_A)},
    {Action::TURN_RIGHT, InputKey::keyboard(OIS::KC_D)},
    {Action::RISE, InputKey::keyboard(OIS::KC_Q)},
    {Action::SINK, InputKey::keyboard(OIS::KC_E)},
    {Action::PICK_UP, InputKey::mouse(OIS::MB_Left)},
    {Action::DELIVER, InputKey::mouse(OIS::MB_Right)},
    {Action::SWITCH_MODE, InputKey::keyboard(OIS::KC_SPACE)},
    {Action::PAUSE, InputKey::keyboard(OIS::KC_P)},
    {Action::SHOW_GHOST, InputKey::keyboard(OIS::KC_V)},
    {Action::TEST_TURBO, InputKey::keyboard(OIS::KC_H)},
    {Action::TEST_DRUNK, InputKey::keyboard(OIS::KC_J)},
    {Action::TEST_PIG, InputKey::keyboard(OIS::KC_L)},
    {Action::TEST_POWER_LOSS, InputKey::keyboard(OIS::KC_K)},
    {Action::TEST_BLINDNESS, InputKey::keyboard(OIS::KC_G)},
    {Action::MUTE, InputKey::keyboard(OIS::KC_M)},
    {Action::QUIT, InputKey::keyboard(OIS::KC_ESCAPE)},
    {Action::CONFIRM, InputKey::keyboard(OIS::KC_RETURN)},
};

// The code is a plain number that means a button on one device and a key on the other, so the
// device is tested before the cast. Nothing is released here: a caller that wants one key held
// alone passes fresh devices.
void press(InputKey key, FakeKeyboard& keyboard, FakeMouse& mouse)
{
    if (key.device == InputKey::Device::MOUSE) {
        mouse.hold(static_cast<OIS::MouseButtonID>(key.code));
    } else {
        keyboard.hold(static_cast<OIS::KeyCode>(key.code));
    }
}

// Asks the state about every row, so an unexpected extra action shows up as well as a missing one.
std::set<std::string> heldNames(const ActionState& state)
{
    std::set<std::string> names;
    for (const ActionRow& row : ACTION_ROWS)
        if (state.held(row.action)) names.insert(row.fileName);
    return names;
}

// Every action whose default is `key`.
std::set<std::string> defaultsOn(InputKey key)
{
    // Built from DEFAULTS rather than from the rows' own default keys, which would only compare
    // the table with itself. For KC_A it gives the names of ROLL_LEFT and TURN_LEFT.
    std::set<std::string> names;
    for (const DefaultCase& c : DEFAULTS)
        if (c.key == key) names.insert(actionRow(c.action).fileName);
    return names;
}

TEST(ActionBindingsTest, ANewPlayerHasTheGamesKeysAndNoSecondOnes)
{
    // Without this, an action added to the game but not to DEFAULTS would go unchecked.
    ASSERT_EQ(std::size(DEFAULTS), ACTION_COUNT);
    const ActionBindings bindings;
    for (const DefaultCase& c : DEFAULTS) {
        SCOPED_TRACE(actionRow(c.action).fileName);
        EXPECT_EQ(bindings.keysOf(c.action)[0], c.key);
        EXPECT_FALSE(bindings.keysOf(c.action)[1].bound());
    }
}

TEST(ActionBindingsTest, EachDefaultKeyHoldsExactlyTheActionsOnIt)
{
    const ActionBindings bindings;
    for (const DefaultCase& c : DEFAULTS) {
        SCOPED_TRACE(actionRow(c.action).fileName);
        // New devices on each pass, or the keys of earlier cases would still be held.
        FakeKeyboard keyboard;
        FakeMouse mouse;
        press(c.key, keyboard, mouse);
        // read() does not choose by pilot mode: the left button must hold both THRUST and PICK_UP.
        EXPECT_EQ(heldNames(bindings.read(keyboard, mouse.getMouseState())), defaultsOn(c.key));
    }
    FakeKeyboard keyboard;
    FakeMouse mouse;
    EXPECT_TRUE(heldNames(ActionBindings().read(keyboard, mouse.getMouseState())).empty());
}

TEST(ActionBindingsTest, AReboundActionAnswersToItsNewKeysOnly)
{
    for (const ActionRow& row : ACTION_ROWS) {
        if (row.fixed) continue;
        SCOPED_TRACE(row.fileName);
        // Fresh bindings for each row, or F5 would still hold the actions rebound on earlier
        // passes.
        ActionBindings bindings;
        // Neither F5 nor the middle button is a default key, so the rebound action must be the
        // only one held.
        const InputKey first = InputKey::keyboard(OIS::KC_F5);
        const InputKey second = InputKey::mouse(OIS::MB_Middle);
        bindings.bind(row.action, {first, second});
        for (InputKey key : {first, second}) {
            FakeKeyboard keyboard;
            FakeMouse mouse;
            press(key, keyboard, mouse);
            EXPECT_EQ(heldNames(bindings.read(keyboard, mouse.getMouseState())),
                      std::set<std::string>{row.fileName});
        }
        FakeKeyboard keyboard;
        FakeMouse mouse;
        press(row.defaultKey, keyboard, mouse);
        // Only this action's absence is checked, because the old key may still serve another: with
        // NOSE_DOWN moved, W still holds FORWARD.
        EXPECT_EQ(heldNames(bindings.read(keyboard, mouse.getMouseState())).count(row.fileName), 0u);
    }
}

TEST(ActionBindingsTest, EscAndEnterKeepTheirKeys)
{
    for (Action action : {Action::QUIT, Action::CONFIRM}) {
        ActionBindings bindings;
        // The whole call must have no effect: the comparison with default bindings also covers the
        // other actions.
        bindings.bind(action, {InputKey::keyboard(OIS::KC_F5), InputKey{}});
        EXPECT_EQ(bindings, ActionBindings());
    }
}

struct TakenCase {
    // Used as the generated test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Action action;
    InputKey key;
    // The action that already has the key, where both are live at once; none: free.
    const char* takenBy;
};

class TakenTest : public ::testing::TestWithParam<TakenCase> {};

TEST_P(TakenTest, AKeyIsTakenOnlyWhereTwoActionsAreLiveAtOnce)
{
    const TakenCase& c = GetParam();
    const ActionRow* owner = ActionBindings().takenBy(c.key, c.action);
    // Nulls are replaced before a std::string is built, as building one from a null pointer is
    // undefined; strings also compare by text, not by address.
    EXPECT_EQ(owner ? std::string(owner->fileName) : std::string(), std::string(c.takenBy ? c.takenBy : ""));
}

// Q is free for NOSE_UP although RISE has it, while A is refused in the name of roll_left, not of
// TURN_LEFT, which shares that key. An action's own key does not count as taken.
INSTANTIATE_TEST_SUITE_P(
    Keys, TakenTest,
    ::testing::Values(
        TakenCase{"PrecisionKeyForANavigatorAction", Action::NOSE_UP, InputKey::keyboard(OIS::KC_Q), nullptr},
        TakenCase{"NavigatorKeyForAnotherNavigatorAction", Action::NOSE_UP, InputKey::keyboard(OIS::KC_A), "roll_left"},
        TakenCase{"PlayKeyForAModeAction", Action::FORWARD, InputKey::keyboard(OIS::KC_SPACE), "switch_mode"},
        TakenCase{"ScreenKeyForAPlayAction", Action::PAUSE, InputKey::keyboard(OIS::KC_M), "mute"},
        TakenCase{"EscForAnyAction", Action::THRUST, InputKey::keyboard(OIS::KC_ESCAPE), "quit"},
        TakenCase{"EnterForAnyAction", Action::SINK, InputKey::keyboard(OIS::KC_RETURN), "confirm"},
        TakenCase{"MouseButtonOfTheSameMode", Action::BRAKE, InputKey::mouse(OIS::MB_Left), "thrust"},
        TakenCase{"MouseButtonOfTheSameModeInPrecision", Action::RISE, InputKey::mouse(OIS::MB_Left), "pick_up"},
        TakenCase{"ItsOwnKey", Action::PAUSE, InputKey::keyboard(OIS::KC_P), nullptr},
        TakenCase{"AFreeKey", Action::MUTE, InputKey::keyboard(OIS::KC_F5), nullptr},
        TakenCase{"NoKeyAtAll", Action::MUTE, InputKey{}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
