// Keyboard and mouse a test holds keys and buttons on; capture() does nothing, so what a
// test sets is what the game reads in the next frame. Like a real device in buffered mode,
// the keyboard tells its listener of every press.
#pragma once

#include <OISKeyboard.h>
#include <OISMouse.h>

#include <bitset>
#include <initializer_list>
#include <string>

class FakeKeyboard : public OIS::Keyboard {
public:
    FakeKeyboard() : OIS::Keyboard("fake", false, 0, nullptr) {}

    void hold(OIS::KeyCode key)
    {
        down.set(key);
        if (mBuffered && mListener) mListener->keyPressed(OIS::KeyEvent(this, key, 0));
    }
    void release(OIS::KeyCode key) { down.reset(key); }
    void releaseAll() { down.reset(); }
    void holdOnly(std::initializer_list<OIS::KeyCode> keys)
    {
        down.reset();
        for (OIS::KeyCode key : keys) hold(key);
    }

    bool isKeyDown(OIS::KeyCode key) const override { return down.test(key); }
    const std::string& getAsString(OIS::KeyCode) override { return noName; }
    void copyKeyStates(char keys[256]) const override
    {
        for (int i = 0; i < 256; ++i) keys[i] = down.test(i) ? 1 : 0;
    }
    void setBuffered(bool buffered) override { mBuffered = buffered; }
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

private:
    std::bitset<256> down;
    std::string noName;
};

class FakeMouse : public OIS::Mouse {
public:
    FakeMouse() : OIS::Mouse("fake", false, 0, nullptr) {}

    void hold(OIS::MouseButtonID button) { mState.buttons |= 1 << button; }
    void release(OIS::MouseButtonID button) { mState.buttons &= ~(1 << button); }
    void releaseAll() { mState.buttons = 0; }

    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}
};
