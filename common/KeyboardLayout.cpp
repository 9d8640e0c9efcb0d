// The places of a US keyboard's character keys, and the symbols other keymaps give there.
#include "common/KeyboardLayout.h"

#include "common/KeyNames.h"

namespace {

// Ties a US key to its physical place, so that a default chosen for a US keyboard can be moved to
// whatever key the player's keymap has there. atPlaceOf goes from US key to place, from place to
// symbol, and from symbol back to a key through keynames::keyPrinting, keeping the US key when a
// step finds nothing.
struct Place {
    OIS::KeyCode usKey;
    // The X key code of the place, on the evdev keymaps of every Linux desktop.
    int keyCode;
};

constexpr Place US_PLACES[] = {
    {OIS::KC_1, 10}, {OIS::KC_2, 11}, {OIS::KC_3, 12}, {OIS::KC_4, 13}, {OIS::KC_5, 14},
    {OIS::KC_6, 15}, {OIS::KC_7, 16}, {OIS::KC_8, 17}, {OIS::KC_9, 18}, {OIS::KC_0, 19},
    {OIS::KC_MINUS, 20}, {OIS::KC_EQUALS, 21},
    {OIS::KC_Q, 24}, {OIS::KC_W, 25}, {OIS::KC_E, 26}, {OIS::KC_R, 27}, {OIS::KC_T, 28},
    {OIS::KC_Y, 29}, {OIS::KC_U, 30}, {OIS::KC_I, 31}, {OIS::KC_O, 32}, {OIS::KC_P, 33},
    {OIS::KC_LBRACKET, 34}, {OIS::KC_RBRACKET, 35},
    {OIS::KC_A, 38}, {OIS::KC_S, 39}, {OIS::KC_D, 40}, {OIS::KC_F, 41}, {OIS::KC_G, 42},
    {OIS::KC_H, 43}, {OIS::KC_J, 44}, {OIS::KC_K, 45}, {OIS::KC_L, 46}, {OIS::KC_SEMICOLON, 47},
    {OIS::KC_APOSTROPHE, 48}, {OIS::KC_GRAVE, 49}, {OIS::KC_BACKSLASH, 51},
    {OIS::KC_Z, 52}, {OIS::KC_X, 53}, {OIS::KC_C, 54}, {OIS::KC_V, 55}, {OIS::KC_B, 56},
    {OIS::KC_N, 57}, {OIS::KC_M, 58}, {OIS::KC_COMMA, 59}, {OIS::KC_PERIOD, 60}, {OIS::KC_SLASH, 61},
};

}  // namespace

KeyboardLayout::KeyboardLayout() = default;

// Clears us even for an empty map; each lookup then fails and keys still come back unchanged.
KeyboardLayout::KeyboardLayout(std::map<int, Symbol> symbols) : symbols(std::move(symbols)), us(false) {}

std::optional<KeyboardLayout::Symbol> KeyboardLayout::symbolAt(int place) const
{
    const auto found = symbols.find(place);
    if (found == symbols.end()) return std::nullopt;
    return found->second;
}

InputKey KeyboardLayout::atPlaceOf(InputKey usKey) const
{
    // Mouse buttons must leave here, as their code numbers overlap the keyboard's and could match
    // a place below.
    if (us || usKey.device != InputKey::Device::KEYBOARD) return usKey;
    for (const Place& place : US_PLACES) {
        if (place.usKey != usKey.code) continue;
        const std::optional<Symbol> symbol = symbolAt(place.keyCode);
        if (!symbol) return usKey;
        // With a French keymap, W is place 25, whose symbol 'z' gives the Z key. Place 11 gives an
        // accented e, beyond ASCII, so the 2 key stays as it is.
        const std::optional<InputKey> there = keynames::keyPrinting(static_cast<char32_t>(*symbol));
        return there ? *there : usKey;
    }
    // Keys outside the table, such as Space or F1, stay themselves.
    return usKey;
}
