// The player's saved settings file (ogre.cfg). Refused or corrected, it is kept aside whole; it
// is replaced only through the safe write, and never while a refused one could not be kept
// aside: the player's own bytes always exist somewhere.
#pragma once

#include "common/GuardedFile.h"

#include <string>

class SavedSettings {
public:
    explicit SavedSettings(std::string path);

    const std::string& path() const { return file.path(); }

    // Moves the file aside (as <path>.bad, or under a free name beside it), with one Ogre.log
    // line that gives the reason it was refused and where it went. If it cannot be moved, it
    // stays as it is and replace() leaves it alone from then on.
    void keepRefused(const std::string& reason);

    // Replaces the file with this text, whole or not at all. False, with one Ogre.log line, if
    // it could not or must not be written: the old file stands as it was.
    bool replace(const std::string& text);

private:
    GuardedFile file;
};
