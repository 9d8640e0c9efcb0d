// What the frame listener knows of the ship: one per-frame operation and the nodes the
// chase camera follows.
#pragma once

#include <OgrePrerequisites.h>

class ActionState;

class SceneObject {
public:
    // Runs one frame of the ship with the actions the player holds in it; true in the frame
    // the mission is reported accomplished.
    virtual bool update(float elapsedSeconds, const ActionState& actions) = 0;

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
