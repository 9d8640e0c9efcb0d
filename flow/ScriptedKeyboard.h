// A keyboard whose keys are held and let go by code instead of a player: the renderer's
// preparation walks the game's screens with it, and the tests and the bench drive the game
// with it. capture() does nothing, so what is held is what the game reads in the next frame;
// like a real device in buffered mode, it tells its listener of every press.
#pragma once

#include <OISKeyboard.h>

#include <bitset>
#include <initializer_list>
#include <string>

class ScriptedKeyboard : public OIS::Keyboard {
public:
    ScriptedKeyboard() : OIS::Keyboard("scripted", false, 0, nullptr) {}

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
