// A mouse whose buttons are held and let go by code, the keyboard's companion in
// flow/ScriptedKeyboard.h; the game reads only its buttons.
#pragma once

#include <OISMouse.h>

class ScriptedMouse : public OIS::Mouse {
public:
    ScriptedMouse() : OIS::Mouse("scripted", false, 0, nullptr) {}

    void hold(OIS::MouseButtonID button) { mState.buttons |= 1 << button; }
    void release(OIS::MouseButtonID button) { mState.buttons &= ~(1 << button); }
    void releaseAll() { mState.buttons = 0; }

    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}
};
