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

    // A camera's own position relative to the node that carries it.
    static Ogre::Vector3 ownPosition(const Ogre::Camera& camera);
    // Hangs a camera that hangs nowhere on a node, at its own position relative to it.
    static void hang(Ogre::Camera* camera, Ogre::SceneNode* carrier, const Ogre::Vector3& ownPosition);

    Ogre::SceneNode* aimNode;
    Ogre::SceneNode* eyeNode;
    Ogre::Camera* camera;
    Ogre::SceneManager* sceneMgr;
    std::string name;
    bool ownsCamera;
    float followRate;
};
