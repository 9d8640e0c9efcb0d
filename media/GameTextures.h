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

// The nebula's colour at (u, v) of the sky, u around it and v from the bottom (v = 0) to the top (v = 1), as
// the backdrop's texture coordinates run. The backdrop mesh bakes it into vertex colours, so the sky is drawn
// with the star texture alone.
Ogre::ColourValue nebulaAt(float u, float v);

}  // namespace textures
}  // namespace media
