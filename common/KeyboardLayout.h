// Which symbol each key place of the player's keyboard gives, as the X server's keymap says
// (the place by its X key code, the symbol as the unshifted one of the first group). The
// input library names keys by symbol, so a key found at a US keyboard's place of W is "Z" on a
// French keyboard: this finds the key a player's fingers expect, whatever the layout.
#pragma once

#include "common/InputKey.h"

#include <map>
#include <optional>

class KeyboardLayout {
public:
    // X key symbols; for the Latin-1 ones (every letter, digit and sign the game names) the
    // symbol is the character's own code.
    using Symbol = unsigned long;

    // A US keyboard: every place gives the symbol it is named after.
    KeyboardLayout();
    // The symbols the keymap gives, by X key code.
    explicit KeyboardLayout(std::map<int, Symbol> symbols);

    // The key found at the place where a US keyboard has `usKey`: itself where the keymap gives
    // no symbol there the input library has a code for, or for a key that is no character.
    InputKey atPlaceOf(InputKey usKey) const;

private:
    std::optional<Symbol> symbolAt(int place) const;

    std::map<int, Symbol> symbols;
    bool us = true;
};
