// The finale's view: the camera on its vantage point, aimed at the gate.
#pragma once

#include <OgrePrerequisites.h>

// Hangs the camera, already taken off its node, on the finale's camera node and aims it.
void aimAtFinale(Ogre::Camera* camera, Ogre::SceneManager* sceneMgr);
