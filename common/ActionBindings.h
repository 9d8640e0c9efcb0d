// The keys of every action: the table's defaults until the player chooses others, at most two
// keys an action. Reads the devices into the frame's ActionState.
#pragma once

#include "common/ActionState.h"
#include "common/InputActions.h"
#include "common/InputKey.h"
#include "common/KeyboardLayout.h"

#include <array>

namespace OIS {
class Keyboard;
struct MouseState;
}  // namespace OIS

class ActionBindings {
public:
    static constexpr std::size_t KEYS_PER_ACTION = 2;
    using Keys = std::array<InputKey, KEYS_PER_ACTION>;

    // Every action on its default key as a US keyboard has it, and no second key.
    ActionBindings();
    // Every action on the key at its default key's place on this keyboard.
    explicit ActionBindings(const KeyboardLayout& layout);

    const Keys& keysOf(Action action) const { return keys[index(action)]; }
    // Gives the action these keys (an unbound second one: none); a fixed action keeps its own.
    void bind(Action action, const Keys& newKeys);
    bool operator==(const ActionBindings& other) const { return keys == other.keys; }
    bool operator!=(const ActionBindings& other) const { return !(*this == other); }

    // The action of the same or an overlapping scope that already has `key`, other than
    // `action` itself; null if none. Fixed actions count: their keys are never free.
    const ActionRow* takenBy(InputKey key, Action action) const;

    // What the player holds now, action by action.
    ActionState read(const OIS::Keyboard& keyboard, const OIS::MouseState& mouse) const;

private:
    static constexpr std::size_t index(Action action) { return static_cast<std::size_t>(action); }

    std::array<Keys, ACTION_COUNT> keys;
};
