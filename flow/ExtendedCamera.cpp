// Two nodes under the root: the eye auto-tracks the aim, and both glide toward their goals.
#include "flow/ExtendedCamera.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace {
// Share of the remaining distance covered per call: the lag is counted in frames, not seconds.
constexpr float FOLLOW_FRACTION = 0.09f;
// A handed-in camera sits this far behind the eye node along its local +Z, away from the aim
// point. This engine keeps a camera's own offset from its node only through a deprecated call,
// so the offset is a small lens node under the eye node instead: the view is the same.
const Ogre::Vector3 CAMERA_BEHIND_EYE_OFFSET(0, 0, 80);
constexpr const char* LENS_SUFFIX = "_lens";
}  // namespace

ExtendedCamera::ExtendedCamera(std::string name, Ogre::SceneManager* sceneMgr, Ogre::Camera* camera)
    : aimNode(nullptr), eyeNode(nullptr), camera(nullptr), sceneMgr(sceneMgr), name(std::move(name)),
      ownsCamera(false), followRate(0)
{
    Ogre::SceneNode* root = sceneMgr->getRootSceneNode();
    eyeNode = root->createChildSceneNode(this->name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    aimNode = root->createChildSceneNode(this->name + "_target", Ogre::Vector3::ZERO,
                                         Ogre::Quaternion::IDENTITY);
    eyeNode->setAutoTracking(true, aimNode, Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::ZERO);
    // Yawing about the world's Y axis keeps the view from ever rolling.
    eyeNode->setFixedYawAxis(true, Ogre::Vector3::UNIT_Y);
    Ogre::Vector3 lensOffset = Ogre::Vector3::ZERO;
    if (camera) {
        this->camera = camera;
        lensOffset = CAMERA_BEHIND_EYE_OFFSET;
        ownsCamera = false;
    } else {
        this->camera = sceneMgr->createCamera(this->name);
        ownsCamera = true;
    }
    eyeNode->createChildSceneNode(this->name + LENS_SUFFIX, lensOffset, Ogre::Quaternion::IDENTITY)
        ->attachObject(this->camera);
    followRate = FOLLOW_FRACTION;
}

void ExtendedCamera::follow(Ogre::Vector3 eyeGoal, Ogre::Vector3 aimGoal)
{
    eyeNode->translate((eyeGoal - eyeNode->getPosition()) * followRate, Ogre::Node::TS_PARENT);
    aimNode->translate((aimGoal - aimNode->getPosition()) * followRate, Ogre::Node::TS_PARENT);
}
