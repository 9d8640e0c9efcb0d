// Which actions the player holds in one frame, read once from the devices by the bindings and
// then read by the rules and the screens as often as they like.
#pragma once

#include "common/InputActions.h"

#include <bitset>

class ActionState {
public:
    bool held(Action action) const { return down.test(index(action)); }
    void hold(Action action) { down.set(index(action)); }

private:
    static constexpr std::size_t index(Action action) { return static_cast<std::size_t>(action); }

    std::bitset<ACTION_COUNT> down;
};
