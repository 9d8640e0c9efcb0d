// The keyboard as the game reads it: the device's keys, less every key that was down when the
// window's keyboard focus last moved, until the device reports that key up or pressed anew.
#pragma once

#include <OISKeyboard.h>

#include <bitset>

class FocusAwareKeyboard : public OIS::Keyboard, public OIS::KeyListener {
public:
    FocusAwareKeyboard();
    ~FocusAwareKeyboard() override;
    FocusAwareKeyboard(const FocusAwareKeyboard&) = delete;
    FocusAwareKeyboard& operator=(const FocusAwareKeyboard&) = delete;

    // Reads this device from now on (null: none), and takes its key events; the device must
    // stay open until the next watch or the destructor.
    void watch(OIS::Keyboard* device);
    // A key let go in another window never reaches the device, which would hold it down for
    // good: every key down now counts as up until it is seen up or pressed again.
    void releaseHeldKeys();

    void capture() override;
    bool isKeyDown(OIS::KeyCode key) const override;
    void copyKeyStates(char keys[256]) const override;
    const std::string& getAsString(OIS::KeyCode key) override;
    OIS::Interface* queryInterface(OIS::Interface::IType type) override;
    // The game polls key states only; the device's events are this class's own.
    void setBuffered(bool) override {}
    void _initialize() override;

    bool keyPressed(const OIS::KeyEvent& event) override;
    bool keyReleased(const OIS::KeyEvent&) override { return true; }

private:
    static constexpr std::size_t KEY_CODE_COUNT = 256;

    OIS::Keyboard* device = nullptr;
    std::bitset<KEY_CODE_COUNT> released;
};
