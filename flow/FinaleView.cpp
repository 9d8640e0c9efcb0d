/*
 * Hangs the camera on a named scene node, then turns it once toward a fixed world point.
 */
#include "flow/FinaleView.h"

#include "common/SceneNames.h"
#include "flow/ExtendedCamera.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace {
const Ogre::Vector3 FINALE_LOOK_AT(0, 250, 0);
}  // namespace

void aimAtFinale(Ogre::Camera* camera, Ogre::SceneManager* sceneMgr, const Ogre::Vector3& ownPosition)
{
    ExtendedCamera::hang(camera, sceneMgr->getSceneNode(scene::FINALE_CAMERA_NODE), ownPosition);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Must follow the hang: the direction is worked out from the camera's world position, which
    // the node changes.
    camera->lookAt(FINALE_LOOK_AT);
#pragma GCC diagnostic pop
}
