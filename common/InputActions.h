// The game's vocabulary of input: every action a player can take, where it is live, and the
// key it has until the player chooses another. The rules and the screens read actions, never
// keys; this table is the only place that names a default key.
#pragma once

#include "common/InputKey.h"

#include <cstddef>
#include <iterator>

enum class Action : unsigned char {
    // Navigator mode.
    THRUST,
    BRAKE,
    NOSE_DOWN,
    NOSE_UP,
    ROLL_LEFT,
    ROLL_RIGHT,
    // Precision mode.
    FORWARD,
    REVERSE,
    TURN_LEFT,
    TURN_RIGHT,
    RISE,
    SINK,
    PICK_UP,
    DELIVER,
    // Play, in either mode.
    SWITCH_MODE,
    PAUSE,
    SHOW_GHOST,
    TEST_TURBO,
    TEST_DRUNK,
    TEST_PIG,
    TEST_POWER_LOSS,
    TEST_BLINDNESS,
    // Every screen.
    MUTE,
    QUIT,
    CONFIRM,
};

// Where an action is read. Two actions may share a key only where they are never live at once:
// a Navigator control and a Precision control, since the ship flies in one mode at a time.
enum class ActionScope : unsigned char { NAVIGATOR, PRECISION, PLAY, EVERYWHERE };

constexpr bool liveTogether(ActionScope a, ActionScope b)
{
    const bool oneModeEach = (a == ActionScope::NAVIGATOR && b == ActionScope::PRECISION) ||
                             (a == ActionScope::PRECISION && b == ActionScope::NAVIGATOR);
    return !oneModeEach;
}

struct ActionRow {
    Action action;
    // The action's name in the player's file, one lower-case word.
    const char* fileName;
    ActionScope scope;
    InputKey defaultKey;
    // Esc must always quit and Enter always move the screens on: those two keep their keys,
    // and no other action may take them.
    bool fixed;
};

inline constexpr ActionRow ACTION_ROWS[] = {
    {Action::THRUST, "thrust", ActionScope::NAVIGATOR, InputKey::mouse(OIS::MB_Left), false},
    {Action::BRAKE, "brake", ActionScope::NAVIGATOR, InputKey::mouse(OIS::MB_Right), false},
    {Action::NOSE_DOWN, "nose_down", ActionScope::NAVIGATOR, InputKey::keyboard(OIS::KC_W), false},
    {Action::NOSE_UP, "nose_up", ActionScope::NAVIGATOR, InputKey::keyboard(OIS::KC_S), false},
    {Action::ROLL_LEFT, "roll_left", ActionScope::NAVIGATOR, InputKey::keyboard(OIS::KC_A), false},
    {Action::ROLL_RIGHT, "roll_right", ActionScope::NAVIGATOR, InputKey::keyboard(OIS::KC_D), false},
    {Action::FORWARD, "forward", ActionScope::PRECISION, InputKey::keyboard(OIS::KC_W), false},
    {Action::REVERSE, "reverse", ActionScope::PRECISION, InputKey::keyboard(OIS::KC_S), false},
    {Action::TURN_LEFT, "turn_left", ActionScope::PRECISION, InputKey::keyboard(OIS::KC_A), false},
    {Action::TURN_RIGHT, "turn_right", ActionScope::PRECISION, InputKey::keyboard(OIS::KC_D), false},
    {Action::RISE, "rise", ActionScope::PRECISION, InputKey::keyboard(OIS::KC_Q), false},
    {Action::SINK, "sink", ActionScope::PRECISION, InputKey::keyboard(OIS::KC_E), false},
    {Action::PICK_UP, "pick_up", ActionScope::PRECISION, InputKey::mouse(OIS::MB_Left), false},
    {Action::DELIVER, "deliver", ActionScope::PRECISION, InputKey::mouse(OIS::MB_Right), false},
    {Action::SWITCH_MODE, "switch_mode", ActionScope::PLAY, InputKey::keyboard(OIS::KC_SPACE), false},
    {Action::PAUSE, "pause", ActionScope::PLAY, InputKey::keyboard(OIS::KC_P), false},
    // Shows or hides the best run's ghost; read on every screen, so its scope is everywhere.
    {Action::SHOW_GHOST, "show_ghost", ActionScope::EVERYWHERE, InputKey::keyboard(OIS::KC_V), false},
    {Action::TEST_TURBO, "test_turbo", ActionScope::PLAY, InputKey::keyboard(OIS::KC_H), false},
    {Action::TEST_DRUNK, "test_drunk", ActionScope::PLAY, InputKey::keyboard(OIS::KC_J), false},
    {Action::TEST_PIG, "test_pig", ActionScope::PLAY, InputKey::keyboard(OIS::KC_L), false},
    {Action::TEST_POWER_LOSS, "test_power_loss", ActionScope::PLAY, InputKey::keyboard(OIS::KC_K), false},
    {Action::TEST_BLINDNESS, "test_blindness", ActionScope::PLAY, InputKey::keyboard(OIS::KC_G), false},
    {Action::MUTE, "mute", ActionScope::EVERYWHERE, InputKey::keyboard(OIS::KC_M), false},
    {Action::QUIT, "quit", ActionScope::EVERYWHERE, InputKey::keyboard(OIS::KC_ESCAPE), true},
    {Action::CONFIRM, "confirm", ActionScope::EVERYWHERE, InputKey::keyboard(OIS::KC_RETURN), true},
};

inline constexpr std::size_t ACTION_COUNT = std::size(ACTION_ROWS);

// The rows stand in the enum's order, so an action's row is found by its value.
constexpr bool rowsInActionOrder()
{
    for (std::size_t i = 0; i < ACTION_COUNT; ++i)
        if (static_cast<std::size_t>(ACTION_ROWS[i].action) != i) return false;
    return true;
}
static_assert(rowsInActionOrder(), "ACTION_ROWS must list every action once, in the enum's order");
static_assert(static_cast<std::size_t>(Action::CONFIRM) + 1 == ACTION_COUNT,
              "every action needs its row");

constexpr const ActionRow& actionRow(Action action)
{
    return ACTION_ROWS[static_cast<std::size_t>(action)];
}
