// Masks the keys held across a focus change; the device's key events tell a fresh press of a
// masked key, which the device's key state alone cannot (it never saw the key go up).
#include "flow/FocusAwareKeyboard.h"

FocusAwareKeyboard::FocusAwareKeyboard() : OIS::Keyboard("focus-aware", false, 0, nullptr) {}

FocusAwareKeyboard::~FocusAwareKeyboard()
{
    watch(nullptr);
}

void FocusAwareKeyboard::watch(OIS::Keyboard* newDevice)
{
    // Another reader may have taken the device's events over since.
    if (device && device->getEventCallback() == this) {
        device->setEventCallback(nullptr);
        device->setBuffered(false);
    }
    device = newDevice;
    released.reset();
    if (device) {
        // Buffered mode only adds the events: the device keeps its key states as before.
        device->setEventCallback(this);
        device->setBuffered(true);
    }
}

void FocusAwareKeyboard::releaseHeldKeys()
{
    if (!device) return;
    for (std::size_t key = 0; key < KEY_CODE_COUNT; ++key)
        if (device->isKeyDown(OIS::KeyCode(key))) released.set(key);
}

void FocusAwareKeyboard::capture()
{
    if (!device) return;
    // Presses arrive through keyPressed during the device's capture.
    device->capture();
    for (std::size_t key = 0; key < KEY_CODE_COUNT; ++key)
        if (released.test(key) && !device->isKeyDown(OIS::KeyCode(key))) released.reset(key);
}

bool FocusAwareKeyboard::isKeyDown(OIS::KeyCode key) const
{
    const std::size_t index = std::size_t(key);
    return device && index < KEY_CODE_COUNT && !released.test(index) && device->isKeyDown(key);
}

void FocusAwareKeyboard::copyKeyStates(char keys[256]) const
{
    for (std::size_t key = 0; key < KEY_CODE_COUNT; ++key) keys[key] = isKeyDown(OIS::KeyCode(key)) ? 1 : 0;
}

const std::string& FocusAwareKeyboard::getAsString(OIS::KeyCode key)
{
    static const std::string noDevice;
    return device ? device->getAsString(key) : noDevice;
}

OIS::Interface* FocusAwareKeyboard::queryInterface(OIS::Interface::IType type)
{
    return device ? device->queryInterface(type) : nullptr;
}

void FocusAwareKeyboard::_initialize()
{
    // The device is set up by its input system; only the mask is this class's.
    released.reset();
}

bool FocusAwareKeyboard::keyPressed(const OIS::KeyEvent& event)
{
    const std::size_t index = std::size_t(event.key);
    if (index < KEY_CODE_COUNT) released.reset(index);
    return true;
}
