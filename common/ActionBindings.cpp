// Action keys and the frame's read of the devices through them.
#include "common/ActionBindings.h"

#include <OISKeyboard.h>
#include <OISMouse.h>

namespace {
// An unbound key, whose device is NONE, is never down, so read() can ask about both slots of an
// action without testing them first.
bool keyIsDown(InputKey key, const OIS::Keyboard& keyboard, const OIS::MouseState& mouse)
{
    switch (key.device) {
    case InputKey::Device::KEYBOARD:
        return keyboard.isKeyDown(static_cast<OIS::KeyCode>(key.code));
    case InputKey::Device::MOUSE:
        return mouse.buttonDown(static_cast<OIS::MouseButtonID>(key.code));
    case InputKey::Device::NONE:
        break;
    }
    return false;
}
}  // namespace

ActionBindings::ActionBindings() : ActionBindings(KeyboardLayout()) {}

ActionBindings::ActionBindings(const KeyboardLayout& layout)
{
    // Esc and Enter are no characters: they stay where they are on every layout.
    for (const ActionRow& row : ACTION_ROWS)
        keys[index(row.action)] = {layout.atPlaceOf(row.defaultKey), InputKey{}};
}

// Takes the keys without looking for clashes; a caller that needs them free asks takenBy().
void ActionBindings::bind(Action action, const Keys& newKeys)
{
    if (actionRow(action).fixed) return;
    keys[index(action)] = newKeys;
}

const ActionRow* ActionBindings::takenBy(InputKey key, Action action) const
{
    // Second slots start out unbound, so without this an unbound key would match another action's
    // empty slot and count as taken.
    if (!key.bound()) return nullptr;
    const ActionScope scope = actionRow(action).scope;
    for (const ActionRow& row : ACTION_ROWS) {
        // The action's own keys are skipped, so giving it a key it already has is no clash. The
        // first owner in table order is returned.
        if (row.action == action || !liveTogether(row.scope, scope)) continue;
        for (const InputKey& held : keys[index(row.action)])
            if (held == key) return &row;
    }
    return nullptr;
}

ActionState ActionBindings::read(const OIS::Keyboard& keyboard, const OIS::MouseState& mouse) const
{
    ActionState state;
    for (const ActionRow& row : ACTION_ROWS) {
        for (const InputKey& key : keys[index(row.action)]) {
            // Both keys down still count as one full hold, since the state keeps the larger
            // amount.
            if (keyIsDown(key, keyboard, mouse)) state.hold(row.action);
        }
    }
    return state;
}
