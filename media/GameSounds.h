// Synthesises each of the game's sounds; the file names and lengths come from audio/SoundNames.h.
#pragma once

#include "SoundBuilder.h"
#include "audio/SoundNames.h"

#include <utility>
#include <vector>

namespace media {
namespace sounds {

// Every sound of the contract, in its order, each already at the files' one peak level.
std::vector<std::pair<sound::SoundFile, SoundBuilder>> all();

}  // namespace sounds
}  // namespace media
