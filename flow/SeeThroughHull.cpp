// The hull hides a target when the sight line from the camera to it crosses the hull's own box.
#include "flow/SeeThroughHull.h"

#include "common/NodePosition.h"
#include "common/SeeThroughMaterial.h"
#include "ship/ShipTuning.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreRay.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

namespace {
// Only what the player is about to reach matters: a little beyond the delivery range.
constexpr float JUST_AHEAD_UNITS = 1.5f * ship::DELIVERY_RANGE_UNITS;
constexpr float SEE_THROUGH_ALPHA = 0.3f;
constexpr const char* SEE_THROUGH_SUFFIX = "/SeeThrough";

}  // namespace

Ogre::MaterialPtr SeeThroughHull::seeThroughCopy(const Ogre::MaterialPtr& material)
{
    return ::seeThroughCopy(material, SEE_THROUGH_SUFFIX, SEE_THROUGH_ALPHA);
}

SeeThroughHull::SeeThroughHull() : hull(nullptr), camera(nullptr), isFaded(false) {}

void SeeThroughHull::watch(Ogre::Entity* hull, Ogre::Camera* camera)
{
    this->hull = hull;
    this->camera = camera;
    for (Ogre::SubEntity* part : hull->getSubEntities()) {
        solid.push_back(part->getMaterial());
        seeThrough.push_back(seeThroughCopy(part->getMaterial()));
    }
}

void SeeThroughHull::update(const std::vector<Ogre::Vector3>& sought, bool precision,
                            Ogre::SceneNode* shipNode)
{
    if (!hull) return;
    bool hidden = false;
    if (precision) {
        for (const Ogre::Vector3& point : sought) hidden = hidden || hides(point, shipNode);
    }
    fade(hidden);
}

bool SeeThroughHull::hides(const Ogre::Vector3& point, Ogre::SceneNode* shipNode) const
{
    const Ogre::Vector3 shipPosition = worldPosition(shipNode);
    const Ogre::Quaternion& orientation = shipNode->getOrientation();
    const Ogre::Vector3 toPoint = point - shipPosition;
    if (toPoint.length() > JUST_AHEAD_UNITS || orientation.zAxis().dotProduct(toPoint) <= 0) return false;
    // The sight line in the hull's own frame, against the mesh's box.
    const Ogre::Vector3 eye = camera->getDerivedPosition();
    const Ogre::Quaternion toHull = orientation.Inverse();
    const Ogre::Ray sight(toHull * (eye - shipPosition), toHull * (point - eye).normalisedCopy());
    const std::pair<bool, Ogre::Real> hit = sight.intersects(hull->getBoundingBox());
    return hit.first && hit.second < eye.distance(point);
}

void SeeThroughHull::fade(bool on)
{
    if (on == isFaded) return;
    isFaded = on;
    const std::vector<Ogre::MaterialPtr>& materials = on ? seeThrough : solid;
    for (std::size_t i = 0; i < materials.size(); ++i) hull->getSubEntity(i)->setMaterial(materials[i]);
}
