// The ship's place against the ring's tube is measured in the ring's own mesh units, where the
// tube is an ellipse of known width and height round a circle of known radius.
#include "flow/ClearView.h"

#include "common/NodePosition.h"
#include "common/RingShape.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace {
// How far from its centre the ship and the flames at its tail reach, in world units: the tube is
// cleared for the ship this far before it is in, and the near plane stops this short of it.
constexpr float SHIP_REACH_UNITS = 220.0f;
}  // namespace

void ClearView::watch(Ogre::Camera* camera, Ogre::SceneNode* ring, const Ogre::SceneNode* ship)
{
    this->camera = camera;
    this->ring = ring;
    this->ship = ship;
    sceneNear = camera->getNearClipDistance();
}

void ClearView::update(bool finale)
{
    if (!camera || !ring || !ship) return;
    if (finale || !shipInTheTube()) {
        setNear(sceneNear);
        return;
    }
    const float apart = camera->getDerivedPosition().distance(worldPosition(ship));
    setNear(std::max(sceneNear, apart - SHIP_REACH_UNITS));
}

bool ClearView::shipInTheTube() const
{
    const Ogre::Vector3 at = ring->convertWorldToLocalPosition(worldPosition(ship));
    const float fromCircle = std::sqrt(at.x * at.x + at.z * at.z) - ringshape::CENTRE_RADIUS;
    const float halfWidth = ringshape::TUBE_WIDTH + SHIP_REACH_UNITS / ringshape::PLANE_SCALE;
    const float halfHeight =
        ringshape::TUBE_WIDTH * ringshape::TUBE_HEIGHT_OVER_WIDTH + SHIP_REACH_UNITS / ringshape::AXIS_SCALE;
    const float across = fromCircle / halfWidth;
    const float along = at.y / halfHeight;
    return across * across + along * along <= 1;
}

void ClearView::setNear(float distance)
{
    if (camera->getNearClipDistance() != distance) camera->setNearClipDistance(distance);
}
