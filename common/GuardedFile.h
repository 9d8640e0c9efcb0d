// A file of the player's that the game reads, may refuse and replaces: a refused file is kept
// aside whole (keepAside), and while it could not be, nothing is ever written over it, so the
// player's own bytes always exist somewhere. Replacing goes through the safe write. The caller
// says in its own words what the file is and why it was refused.
#pragma once

#include "common/KeepAside.h"

#include <string>

class GuardedFile {
public:
    explicit GuardedFile(std::string path);

    const std::string& path() const { return filePath; }

    // Moves the refused file aside; where it could not be moved, it stays where it is and
    // replace() leaves it alone from then on. Says where the file went, or why it could not go.
    KeptAside refuse();

    // False while a refused file stands where it could not be kept aside.
    bool mayReplace() const { return replaceable; }

    // Replaces the file with `contents`, whole or not at all. False if it must not (see
    // mayReplace) or could not be written, with reason() in one line: the old file stands.
    bool replace(const std::string& contents);
    const std::string& reason() const { return failure; }

private:
    std::string filePath;
    bool replaceable = true;
    std::string failure;
};
