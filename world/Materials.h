// Setting a material by name. This engine version only logs a missing material and draws a
// default one; the game treats it as the fatal media error it is.
#pragma once

#include <string>

namespace Ogre {
class Entity;
}

void applyMaterial(Ogre::Entity* entity, const std::string& material);
