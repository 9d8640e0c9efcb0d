// Two nodes under the root: the eye auto-tracks the aim, and both glide toward their goals.
#include "flow/ExtendedCamera.h"

#include "common/SceneNames.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace {
// Share of the remaining distance covered per call: the lag is counted in frames, not seconds.
constexpr float FOLLOW_FRACTION = 0.09f;
// A handed-in camera sits this far behind the eye node along its local +Z, away from the aim
// point.
const Ogre::Vector3 CAMERA_BEHIND_EYE_OFFSET(0, 0, 80);
}  // namespace

// This engine keeps a camera's own position relative to its node only through a deprecated
// call, so that position is a lens node between the camera and the node that carries it: the
// view is the same, and the camera keeps its own position wherever it is hung.
Ogre::Vector3 ExtendedCamera::ownPosition(const Ogre::Camera& camera)
{
    return camera.getParentSceneNode()->getPosition();
}

void ExtendedCamera::hang(Ogre::Camera* camera, Ogre::SceneNode* carrier, const Ogre::Vector3& ownPosition)
{
    const std::string lensName = carrier->getName() + scene::CAMERA_LENS_SUFFIX;
    Ogre::SceneNode* lens = nullptr;
    for (Ogre::Node* child : carrier->getChildren()) {
        if (child->getName() == lensName) lens = static_cast<Ogre::SceneNode*>(child);
    }
    if (!lens) lens = carrier->createChildSceneNode(lensName, ownPosition, Ogre::Quaternion::IDENTITY);
    lens->setPosition(ownPosition);
    lens->attachObject(camera);
}

ExtendedCamera::ExtendedCamera(std::string name, Ogre::SceneManager* sceneMgr, Ogre::Camera* camera)
    : aimNode(nullptr), eyeNode(nullptr), camera(nullptr), sceneMgr(sceneMgr), name(std::move(name)),
      ownsCamera(false), followRate(0)
{
    Ogre::SceneNode* root = sceneMgr->getRootSceneNode();
    eyeNode = root->createChildSceneNode(this->name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    aimNode = root->createChildSceneNode(this->name + scene::CHASE_AIM_SUFFIX, Ogre::Vector3::ZERO,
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
    hang(this->camera, eyeNode, lensOffset);
    followRate = FOLLOW_FRACTION;
}

void ExtendedCamera::follow(Ogre::Vector3 eyeGoal, Ogre::Vector3 aimGoal)
{
    eyeNode->translate((eyeGoal - eyeNode->getPosition()) * followRate, Ogre::Node::TS_PARENT);
    aimNode->translate((aimGoal - aimNode->getPosition()) * followRate, Ogre::Node::TS_PARENT);
}
