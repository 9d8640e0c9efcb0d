// The finale's view: the camera on its vantage point, aimed at the gate.
#pragma once

#include <OgrePrerequisites.h>
#include <OgreVector.h>

// Where the fireworks go off, in world units: their particles and their sound.
const Ogre::Vector3 VICTORY_SPOT(800, 1200, -400);

// Hangs the camera, already taken off its node, on the finale's camera node at the camera's own
// position relative to the node it came from, and aims it.
void aimAtFinale(Ogre::Camera* camera, Ogre::SceneManager* sceneMgr, const Ogre::Vector3& ownPosition);
