// What the frame listener knows of the ship: one per-frame operation, the facts it leaves, and
// the nodes the chase camera and the instruments follow.
#pragma once

#include "ship/FrameFacts.h"

#include <OgrePrerequisites.h>

class ActionState;

class SceneObject {
public:
    // Runs one frame of the ship with the actions the player holds in it; true in the frame
    // the mission is reported accomplished.
    virtual bool update(float elapsedSeconds, const ActionState& actions) = 0;
    // What the rules saw and did in the last update, which every instrument and the sound read.
    virtual const FrameFacts& facts() const = 0;

    Ogre::SceneNode* shipNode;
    Ogre::SceneNode* sightNode;
    Ogre::SceneNode* cameraNode;
    Ogre::Entity* shipEntity;
    Ogre::SceneManager* sceneMgr;

protected:
    SceneObject() = default;
    // Never deleted through this base: the application deletes the ship by its own type.
    ~SceneObject() = default;
};
