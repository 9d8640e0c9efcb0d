// The names keys and mouse buttons have in the player's file: the word a keyboard prints on
// the key ("W", "Space", "Page Up", "Mouse Left"), read back whatever its letter case; and the
// names shown to the player.
#pragma once

#include "common/InputKey.h"

#include <optional>
#include <string>

namespace keynames {

// The key's name; empty for one the game has no name for.
std::string nameOf(InputKey key);
// The key of that name, if any: letter case and the blanks around it do not matter.
std::optional<InputKey> keyNamed(const std::string& name);
// The key as the player sees it printed: the sign for a sign key (",", not "Comma"), else the
// name. The input library names keys by what they print, so this holds on every layout.
std::string printedName(InputKey key);
// The key the input library reports for a key that prints this character, if it has one.
std::optional<InputKey> keyPrinting(char32_t sign);

}  // namespace keynames
