// Paints each of the game's textures; file names here are the ones the material scripts refer to.
#pragma once

#include "TextureBuilder.h"

#include <string>
#include <utility>
#include <vector>

namespace media {
namespace textures {

// Every generated texture with its file name, in the order they are written.
std::vector<std::pair<std::string, TextureBuilder>> all();

}  // namespace textures
}  // namespace media
