// The names keys and mouse buttons have in the player's file: the word a keyboard prints on
// the key ("W", "Space", "Page Up", "Mouse Left"), read back whatever its letter case.
#pragma once

#include "common/InputKey.h"

#include <optional>
#include <string>

namespace keynames {

// The key's name; empty for one the game has no name for.
std::string nameOf(InputKey key);
// The key of that name, if any: letter case and the blanks around it do not matter.
std::optional<InputKey> keyNamed(const std::string& name);

}  // namespace keynames
