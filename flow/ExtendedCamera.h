// The chase camera rig: an eye node carrying the camera (on a lens node just under it) that keeps
// facing an aim node; each call to follow() moves both a fixed fraction of the way toward their
// goals.
#pragma once

#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <string>

class ExtendedCamera {
public:
    // With a null camera the rig makes its own, named after itself.
    ExtendedCamera(std::string name, Ogre::SceneManager* sceneMgr, Ogre::Camera* camera);
    ExtendedCamera(const ExtendedCamera&) = delete;
    ExtendedCamera& operator=(const ExtendedCamera&) = delete;

    void follow(Ogre::Vector3 eyeGoal, Ogre::Vector3 aimGoal);

    Ogre::SceneNode* aimNode;
    Ogre::SceneNode* eyeNode;
    Ogre::Camera* camera;
    Ogre::SceneManager* sceneMgr;
    std::string name;
    bool ownsCamera;
    float followRate;
};
