// The facts of a frame, gathered once at its end from the rules' own answers: what the ship is
// after (along the shortest way round the world), what the pickup and the delivery would act
// on, how many markers are still open.
#include "ship/Navicella.h"

#include "ship/MalusKinds.h"
#include "ship/ShipTuning.h"
#include "common/NodePosition.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreMovableObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <string>

using namespace ship;

bool Navicella::freeToPickUp() const
{
    // The pickup's own conditions (the Precision controls run only once the ship is level).
    return pilotMode == PRECISION_MODE && !(levelRoll && levelPitch) && !controlsLocked &&
           pickupDelay < 0 && !holding;
}

bool Navicella::carryingCrate() const
{
    return holding && !boxShrinking && !delivering;
}

int Navicella::openMarkerCount() const
{
    int open = 0;
    for (int i = 0; i < MARKER_COUNT; ++i) {
        if (markerFlags[i]) ++open;
    }
    return open;
}

Ogre::Vector3 Navicella::shortestWay(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    // Leaving through a face brings the ship back through the opposite one, so along each axis
    // the world repeats every WORLD_SIZE units.
    constexpr float WORLD_SIZE = 2 * WORLD_HALF_SIZE;
    Ogre::Vector3 way = to - from;
    for (int axis = 0; axis < 3; ++axis) way[axis] -= WORLD_SIZE * std::round(way[axis] / WORLD_SIZE);
    return way;
}

Ogre::SceneNode* Navicella::markerNodeAt(int index)
{
    Ogre::SceneNode*& node = markerNodes[index];
    if (!node) node = sceneMgr->getSceneNode(scene::markerNode(index));
    return node;
}

CompassTarget Navicella::compassTarget()
{
    CompassTarget best;
    if (openMarkerCount() == 0) return best;
    const Ogre::Vector3 shipPosition = worldPosition(shipNode);
    // Nearer wins. An exact tie goes to the marker met first, the markers being met in the order
    // of their index, or to the box whose name sorts first: the choice never flickers between
    // frames or runs.
    const std::string* bestName = nullptr;
    auto consider = [&](Ogre::SceneNode* node, bool isMarker, const std::string* name) {
        const Ogre::Vector3 way = shortestWay(shipPosition, worldPosition(node));
        const float distance = way.length();
        if (best.node) {
            if (distance > best.distance) return;
            if (distance == best.distance && (isMarker || !(*name < *bestName))) return;
        }
        best = {node, shipPosition + way, way, distance, isMarker};
        bestName = name;
    };
    if (carryingCrate()) {
        // The flags, not the colour: a marker just served is still red while the crate goes in.
        for (int i = 0; i < MARKER_COUNT; ++i) {
            if (markerFlags[i]) consider(markerNodeAt(i), true, nullptr);
        }
    } else {
        // Crates and malus boxes alike: the compass must not tell them apart. A box being
        // absorbed has lost its entity to the fire, so it is no longer in the scene.
        for (const auto& entry : sceneMgr->getMovableObjects("Entity")) {
            Ogre::MovableObject* object = entry.second;
            if (!isPickable(object->getQueryFlags()) || !object->isInScene()) continue;
            consider(object->getParentSceneNode(), false, &object->getName());
        }
    }
    return best;
}

void Navicella::noteFacts()
{
    FrameFacts& facts = frameFacts;
    facts.target = compassTarget();
    facts.freeToPickUp = freeToPickUp();
    // A pickup this frame has made the ship hold something, and an empty one has armed the
    // retry: either way the sphere is asked at most once a frame.
    facts.inReach.clear();
    if (facts.freeToPickUp) objectsInReach(facts.inReach);
    facts.carryingCrate = carryingCrate();
    facts.markerInRange = pilotMode == PRECISION_MODE ? markerInDeliveryRange() : std::nullopt;
    facts.onTarget = facts.carryingCrate && facts.markerInRange.has_value();
    facts.openMarkers = openMarkerCount();
    facts.lastMarkerServed = missionAccomplished;
    facts.deliveryRange = deliveryRange;
    facts.pilotMode = pilotMode;
    facts.malusInForce.reset();
    for (const MalusKind& kind : MALUS_KINDS) {
        if (malusActive && this->*kind.inForce) facts.malusInForce = kind.code;
    }
    facts.speed = speed;
    facts.maxSpeed = maxSpeed;
    facts.reverseSpeed = reverseSpeed;
    facts.maxReverseSpeed = maxReverseSpeed;
}
