// One table of names, read both ways.
#include "common/KeyNames.h"

#include "common/Trimmed.h"

#include <cctype>
#include <iterator>

namespace {

// Translates between key codes and words by scanning one constant table from the top, the first
// match deciding. nameOf and printedName go from a key to text, keyNamed goes from a typed word to
// a key, and keyPrinting goes from a single character to a keyboard key. A row without a printed
// sign uses its name as the sign, which is how letters and digits serve both purposes. Nothing
// here keeps state, so the functions can be called in any order; a failed lookup gives an empty
// string or an empty optional.
struct NamedKey {
    InputKey key;
    // Must differ from the other names even with letter case ignored, or keyNamed would stop at
    // the earlier row and a name written by nameOf would read back as another key.
    const char* name;
    // The sign the key prints, where its name is a word for it.
    const char* printed = nullptr;
};

constexpr InputKey keyboardKey(OIS::KeyCode code)
{
    return InputKey::keyboard(code);
}

// Keys a player can name in the file; the input library's other codes (media and language
// keys, which few keyboards share) stay nameless.
constexpr NamedKey NAMED_KEYS[] = {
    {keyboardKey(OIS::KC_A), "A"}, {keyboardKey(OIS::KC_B), "B"}, {keyboardKey(OIS::KC_C), "C"}, {keyboardKey(OIS::KC_D), "D"},
    {keyboardKey(OIS::KC_E), "E"}, {keyboardKey(OIS::KC_F), "F"}, {keyboardKey(OIS::KC_G), "G"}, {keyboardKey(OIS::KC_H), "H"},
    {keyboardKey(OIS::KC_I), "I"}, {keyboardKey(OIS::KC_J), "J"}, {keyboardKey(OIS::KC_K), "K"}, {keyboardKey(OIS::KC_L), "L"},
    {keyboardKey(OIS::KC_M), "M"}, {keyboardKey(OIS::KC_N), "N"}, {keyboardKey(OIS::KC_O), "O"}, {keyboardKey(OIS::KC_P), "P"},
    {keyboardKey(OIS::KC_Q), "Q"}, {keyboardKey(OIS::KC_R), "R"}, {keyboardKey(OIS::KC_S), "S"}, {keyboardKey(OIS::KC_T), "T"},
    {keyboardKey(OIS::KC_U), "U"}, {keyboardKey(OIS::KC_V), "V"}, {keyboardKey(OIS::KC_W), "W"}, {keyboardKey(OIS::KC_X), "X"},
    {keyboardKey(OIS::KC_Y), "Y"}, {keyboardKey(OIS::KC_Z), "Z"},
    {keyboardKey(OIS::KC_0), "0"}, {keyboardKey(OIS::KC_1), "1"}, {keyboardKey(OIS::KC_2), "2"}, {keyboardKey(OIS::KC_3), "3"},
    {keyboardKey(OIS::KC_4), "4"}, {keyboardKey(OIS::KC_5), "5"}, {keyboardKey(OIS::KC_6), "6"}, {keyboardKey(OIS::KC_7), "7"},
    {keyboardKey(OIS::KC_8), "8"}, {keyboardKey(OIS::KC_9), "9"},
    {keyboardKey(OIS::KC_F1), "F1"}, {keyboardKey(OIS::KC_F2), "F2"}, {keyboardKey(OIS::KC_F3), "F3"}, {keyboardKey(OIS::KC_F4), "F4"},
    {keyboardKey(OIS::KC_F5), "F5"}, {keyboardKey(OIS::KC_F6), "F6"}, {keyboardKey(OIS::KC_F7), "F7"}, {keyboardKey(OIS::KC_F8), "F8"},
    {keyboardKey(OIS::KC_F9), "F9"}, {keyboardKey(OIS::KC_F10), "F10"}, {keyboardKey(OIS::KC_F11), "F11"}, {keyboardKey(OIS::KC_F12), "F12"},
    {keyboardKey(OIS::KC_ESCAPE), "Esc"},
    {keyboardKey(OIS::KC_RETURN), "Enter"},
    {keyboardKey(OIS::KC_SPACE), "Space"},
    {keyboardKey(OIS::KC_TAB), "Tab"},
    {keyboardKey(OIS::KC_BACK), "Backspace"},
    {keyboardKey(OIS::KC_CAPITAL), "Caps Lock"},
    {keyboardKey(OIS::KC_LSHIFT), "Left Shift"},
    {keyboardKey(OIS::KC_RSHIFT), "Right Shift"},
    {keyboardKey(OIS::KC_LCONTROL), "Left Ctrl"},
    {keyboardKey(OIS::KC_RCONTROL), "Right Ctrl"},
    {keyboardKey(OIS::KC_LMENU), "Left Alt"},
    {keyboardKey(OIS::KC_RMENU), "Right Alt"},
    {keyboardKey(OIS::KC_UP), "Up"},
    {keyboardKey(OIS::KC_DOWN), "Down"},
    {keyboardKey(OIS::KC_LEFT), "Left"},
    {keyboardKey(OIS::KC_RIGHT), "Right"},
    {keyboardKey(OIS::KC_INSERT), "Insert"},
    {keyboardKey(OIS::KC_DELETE), "Delete"},
    {keyboardKey(OIS::KC_HOME), "Home"},
    {keyboardKey(OIS::KC_END), "End"},
    {keyboardKey(OIS::KC_PGUP), "Page Up"},
    {keyboardKey(OIS::KC_PGDOWN), "Page Down"},
    {keyboardKey(OIS::KC_MINUS), "Minus", "-"},
    {keyboardKey(OIS::KC_EQUALS), "Equals", "="},
    {keyboardKey(OIS::KC_LBRACKET), "Left Bracket", "["},
    {keyboardKey(OIS::KC_RBRACKET), "Right Bracket", "]"},
    {keyboardKey(OIS::KC_SEMICOLON), "Semicolon", ";"},
    {keyboardKey(OIS::KC_APOSTROPHE), "Apostrophe", "'"},
    {keyboardKey(OIS::KC_GRAVE), "Grave", "`"},
    {keyboardKey(OIS::KC_BACKSLASH), "Backslash", "\\"},
    {keyboardKey(OIS::KC_COMMA), "Comma", ","},
    {keyboardKey(OIS::KC_PERIOD), "Period", "."},
    {keyboardKey(OIS::KC_SLASH), "Slash", "/"},
    {keyboardKey(OIS::KC_COLON), "Colon", ":"},
    {keyboardKey(OIS::KC_AT), "At", "@"},
    {keyboardKey(OIS::KC_UNDERLINE), "Underline", "_"},
    {keyboardKey(OIS::KC_NUMPAD0), "Keypad 0"}, {keyboardKey(OIS::KC_NUMPAD1), "Keypad 1"},
    {keyboardKey(OIS::KC_NUMPAD2), "Keypad 2"}, {keyboardKey(OIS::KC_NUMPAD3), "Keypad 3"},
    {keyboardKey(OIS::KC_NUMPAD4), "Keypad 4"}, {keyboardKey(OIS::KC_NUMPAD5), "Keypad 5"},
    {keyboardKey(OIS::KC_NUMPAD6), "Keypad 6"}, {keyboardKey(OIS::KC_NUMPAD7), "Keypad 7"},
    {keyboardKey(OIS::KC_NUMPAD8), "Keypad 8"}, {keyboardKey(OIS::KC_NUMPAD9), "Keypad 9"},
    {keyboardKey(OIS::KC_ADD), "Keypad Plus"},
    {keyboardKey(OIS::KC_SUBTRACT), "Keypad Minus"},
    {keyboardKey(OIS::KC_MULTIPLY), "Keypad Multiply"},
    {keyboardKey(OIS::KC_DIVIDE), "Keypad Divide"},
    {keyboardKey(OIS::KC_DECIMAL), "Keypad Period"},
    {keyboardKey(OIS::KC_NUMPADENTER), "Keypad Enter"},
    {InputKey::mouse(OIS::MB_Left), "Mouse Left"},
    {InputKey::mouse(OIS::MB_Right), "Mouse Right"},
    {InputKey::mouse(OIS::MB_Middle), "Mouse Middle"},
    {InputKey::mouse(OIS::MB_Button3), "Mouse 4"},
    {InputKey::mouse(OIS::MB_Button4), "Mouse 5"},
};

// Compares whole words without regard to letter case, walking the table's name and checking the
// typed text's length at each step. Inner blanks count: "page up" matches "Page Up", "pageup" does
// not.
bool sameName(const std::string& typed, const char* name)
{
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= typed.size()) return false;
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative for the bytes of non-ASCII text, hence the unsigned casts.
        const auto a = static_cast<unsigned char>(typed[i]);
        const auto b = static_cast<unsigned char>(name[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    // The name has ended, so the typed text must end here too: "F10" against "F1" leaves i at 2
    // with size 3 and is refused.
    return i == typed.size();
}

}  // namespace

// An unbound key also gives the empty string, because no row has the device NONE.
std::string keynames::nameOf(InputKey key)
{
    for (const NamedKey& named : NAMED_KEYS)
        if (named.key == key) return named.name;
    return std::string();
}

// For the comma key this gives "," where nameOf gives "Comma"; Page Up has no sign in its row, so
// both give "Page Up". The sign is for display only: keyNamed does not accept it for such keys.
std::string keynames::printedName(InputKey key)
{
    for (const NamedKey& named : NAMED_KEYS)
        if (named.key == key) return named.printed ? named.printed : named.name;
    return std::string();
}

// Matches one character against the sign, or the name where there is no sign, so only
// one-character entries can ever match. The digit 1 finds the "1" key, never "Keypad 1".
std::optional<InputKey> keynames::keyPrinting(char32_t sign)
{
    // Letters print in capitals on the keys; the keymap gives them in small letters.
    if (sign >= U'a' && sign <= U'z') sign = sign - U'a' + U'A';
    // Must come before the narrowing to char, which could turn a foreign letter into an ASCII one:
    // U+0141 would keep only its low byte 0x41 and pass for "A".
    if (sign > 0x7f) return std::nullopt;
    const std::string text(1, static_cast<char>(sign));
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.key.device != InputKey::Device::KEYBOARD) continue;
        if (text == (named.printed ? named.printed : named.name)) return named.key;
    }
    // A blank or a plus sign ends here, since their rows carry the words "Space" and "Keypad Plus"
    // with no sign.
    return std::nullopt;
}

// Empty or blank text finds nothing, as no name in the table is empty.
std::optional<InputKey> keynames::keyNamed(const std::string& name)
{
    const std::string typed = trimmed(name);
    for (const NamedKey& named : NAMED_KEYS)
        if (sameName(typed, named.name)) return named.key;
    return std::nullopt;
}
