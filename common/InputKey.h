// One key a player can press for an action: a keyboard key (by the input library's key code)
// or a mouse button. Plain data, compared by value, usable in constant tables.
#pragma once

#include <OISKeyboard.h>
#include <OISMouse.h>

struct InputKey {
    enum class Device : unsigned char { NONE, KEYBOARD, MOUSE };

    Device device = Device::NONE;
    // An OIS::KeyCode on the keyboard, an OIS::MouseButtonID on the mouse.
    int code = 0;

    static constexpr InputKey keyboard(OIS::KeyCode key) { return {Device::KEYBOARD, key}; }
    static constexpr InputKey mouse(OIS::MouseButtonID button) { return {Device::MOUSE, button}; }

    constexpr bool bound() const { return device != Device::NONE; }
    constexpr bool operator==(const InputKey& other) const
    {
        return device == other.device && (device == Device::NONE || code == other.code);
    }
    constexpr bool operator!=(const InputKey& other) const { return !(*this == other); }
};
