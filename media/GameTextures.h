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

// The nebula's colour seen along `direction` (unit length, +Y the sky's up), painted by direction
// so it has no seam and no pole. The backdrop mesh bakes it into vertex colours, so the sky is
// drawn with the star texture alone.
Ogre::ColourValue nebulaAt(const Ogre::Vector3& direction);

}  // namespace textures
}  // namespace media
