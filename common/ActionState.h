// Which actions the player holds in one frame, and how far (a key or a button all the way, a
// pad's stick or trigger by its travel past the dead zone), read once from the devices and then
// read by the rules and the screens as often as they like.
#pragma once

#include "common/InputActions.h"

#include <algorithm>
#include <array>

class ActionState {
public:
    bool held(Action action) const { return amount(action) > 0; }
    // 0 (not held) to 1 (held all the way).
    float amount(Action action) const { return amounts[index(action)]; }
    void hold(Action action) { press(action, 1.0f); }
    // The farthest of every device that holds the action counts.
    void press(Action action, float howFar)
    {
        float& held = amounts[index(action)];
        held = std::max(held, std::min(howFar, 1.0f));
    }

private:
    static constexpr std::size_t index(Action action) { return static_cast<std::size_t>(action); }

    std::array<float, ACTION_COUNT> amounts{};
};
