// Every sound file of the contract read whole at start-up through the engine's resource
// system, checked like the rest of the media: a file that is missing, cut short, empty or not
// a sound stops start-up with the engine's exception naming it. The samples stay in memory
// for the sound system's buffers.
#pragma once

#include "audio/SoundNames.h"

#include <array>
#include <vector>

class SoundLibrary {
public:
    // Reads and checks every file; throws on the first fault.
    SoundLibrary();

    const std::vector<short>& samples(sound::Sound which) const
    {
        return pcm[static_cast<std::size_t>(which)];
    }

private:
    std::array<std::vector<short>, sound::SOUND_FILES.size()> pcm;
};
