// Delivering a carried crate to an open mission marker ahead of the ship, the delivery
// animation, and the test over the marker flags that accomplishes the mission.
#include "ship/Navicella.h"

#include "ship/ShipTuning.h"
#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "common/NodePosition.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include <iostream>

using namespace ship;

const std::vector<MarkerSighting>& Navicella::openMarkersAhead()
{
    // Both users come after the ship's last move of the frame: the delivery attempt and the
    // frame's facts see the same ray.
    if (sightingsCurrent) return sightings;
    sightingsCurrent = true;
    sightings.clear();
    const Ogre::Vector3 nose = shipNode->getOrientation().zAxis();
    rayQuery->setRay(Ogre::Ray(shipNode->getPosition(), nose));
    Ogre::RaySceneQueryResult& result = rayQuery->execute();
    // Markers turn with the stargate, so distances are between world positions.
    const Ogre::Vector3 shipPosition = worldPosition(shipNode);
    for (const Ogre::RaySceneQueryResultEntry& entry : result) {
        if (!entry.movable || entry.movable->getQueryFlags() != KIND_MARKER) continue;
        Ogre::SceneNode* markerNode = entry.movable->getParentSceneNode();
        sightings.push_back({markerNode, shipPosition.distance(worldPosition(markerNode))});
    }
    return sightings;
}

bool Navicella::withinDeliveryRange(float distance) const
{
    return distance < static_cast<float>(deliveryRange);
}

std::optional<MarkerSighting> Navicella::markerInDeliveryRange()
{
    for (const MarkerSighting& sighting : openMarkersAhead()) {
        // A marker served this frame was still open when the ray met it.
        if (sighting.node == frameFacts.happened.delivered) continue;
        if (withinDeliveryRange(sighting.distance)) return sighting;
    }
    return std::nullopt;
}

void Navicella::tryDelivery()
{
    for (const MarkerSighting& sighting : openMarkersAhead()) {
        std::cout << sighting.distance << std::endl;
        if (!withinDeliveryRange(sighting.distance)) continue;
        const std::string index = sighting.node->getName();
        markerEntity = sceneMgr->getEntity(scene::MARKER_ENTITY_PREFIX + index);
        delivering = true;
        attachEffect(ghostNode, ghostFire);
        // Never a target again, though it stays red until the animation ends.
        markerEntity->removeQueryFlags(KIND_MARKER);
        markerFlags[Ogre::StringConverter::parseInt(index)] = false;
        checkMissionComplete();
        frameFacts.happened.delivered = sighting.node;
        return;  // one crate serves one marker, the nearest along the ray
    }
    frameFacts.happened.deliveryRefused = DeliveryRefusal::NO_MARKER_AHEAD;
}

// The test comes before the scaling here, unlike the two absorptions.
bool Navicella::animateDelivery()
{
    const Ogre::Vector3 scale = ghostNode->getScale();
    if (scale.x > ANIMATION_END_SCALE && scale.y > ANIMATION_END_SCALE &&
        scale.z > ANIMATION_END_SCALE) {
        ghostNode->scale(SHRINK_PER_FRAME, SHRINK_PER_FRAME, SHRINK_PER_FRAME);
        return false;
    }
    applyMaterial(markerEntity, media::VISITED_MATERIAL);
    delivering = false;
    holding = false;
    ghostNode->setVisible(false, true);
    detachEffect(ghostNode, ghostFire);
    return missionAccomplished;
}

void Navicella::checkMissionComplete()
{
    if (openMarkerCount() == 0) missionAccomplished = true;
}
