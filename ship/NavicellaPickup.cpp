// Reaching for crates and malus boxes with the pickup sphere, and the two absorption
// animations that follow a pickup.
#include "ship/Navicella.h"

#include "ship/MalusKinds.h"
#include "ship/ShipTuning.h"
#include "common/ObjectKind.h"

#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <iostream>

using namespace ship;

namespace {
// This engine's sphere query tests each object's cached world bounds, which are refreshed
// only when the object is drawn: a crate never seen would count as standing at the origin.
// Refreshing them first makes the query find what really lies around the ship.
void refreshWorldBounds(Ogre::SceneManager* sceneMgr)
{
    for (const auto& entry : sceneMgr->getMovableObjects("Entity")) {
        Ogre::MovableObject* object = entry.second;
        if (object->isAttached()) object->getWorldBoundingSphere(true);
    }
}

bool isSmaller(const Ogre::Vector3& scale, float limit)
{
    return scale.x < limit && scale.y < limit && scale.z < limit;
}
}  // namespace

void Navicella::objectsInReach(std::vector<Ogre::MovableObject*>& reachable)
{
    refreshWorldBounds(sceneMgr);
    reachable.clear();
    // The engine makes a new result, and a list node for each object met, on every execute();
    // the sphere is asked once a frame in Precision, so those few are the engine's own.
    for (Ogre::MovableObject* object : sphereQuery->execute().movables) {
        if (isPickable(object->getQueryFlags())) reachable.push_back(object);
    }
}

void Navicella::tryPickup()
{
    // Armed whether or not anything is found: a held button retries every few seconds.
    pickupDelay = PICKUP_RETRY_SECONDS;
    std::vector<Ogre::MovableObject*>& reachable = pickupCandidates;
    objectsInReach(reachable);
    if (reachable.empty()) return;
    // The first pickable object in the engine's order wins; the pickup then holds it.
    Ogre::MovableObject* object = reachable.front();
    if (object->getQueryFlags() == KIND_CRATE) {
        pickUpCrate(object);
    } else {
        pickUpMalusBox(object, *malusKind(object->getQueryFlags()));
    }
}

void Navicella::pickUpCrate(Ogre::MovableObject* crate)
{
    std::cout << "Cassa" << std::endl;
    frameFacts.happened.pickedUp = KIND_CRATE;
    holding = true;
    crateShrinking = true;
    pickedNode = crate->getParentSceneNode();
    frameFacts.happened.pickedFrom = pickedNode;
    attachEffect(ghostNode, ghostFire);
    // The crate's own entity leaves its node here; the fire takes its place.
    attachEffect(pickedNode, pickFire);
    ghostCrateNode->setVisible(true, true);
}

void Navicella::pickUpMalusBox(Ogre::MovableObject* box, const MalusKind& kind)
{
    std::cout << kind.pickupWord << std::endl;
    frameFacts.happened.pickedUp = kind.code;
    malusTime = MALUS_TIME_FULL;
    if (malusActive) endMalus();
    (this->*kind.activate)();
    frameFacts.happened.malusStarted = kind.code;
    boxShrinking = true;
    holding = true;
    pickedNode = box->getParentSceneNode();
    frameFacts.happened.pickedFrom = pickedNode;
    attachEffect(pickedNode, pickFire);
}

void Navicella::absorbCrate()
{
    pickedNode->scale(SHRINK_PER_FRAME, SHRINK_PER_FRAME, SHRINK_PER_FRAME);
    ghostNode->scale(GROW_PER_FRAME, GROW_PER_FRAME, GROW_PER_FRAME);
    if (!isSmaller(pickedNode->getScale(), ANIMATION_END_SCALE)) return;
    crateShrinking = false;
    // Out of the scene for good; holding stays set, the ship now carries the crate.
    sceneMgr->getRootSceneNode()->removeChild(pickedNode);
    pickedNode->setVisible(false, true);
    detachEffect(pickedNode, pickFire);
    detachEffect(ghostNode, ghostFire);
}

void Navicella::absorbMalusBox()
{
    pickedNode->scale(SHRINK_PER_FRAME, SHRINK_PER_FRAME, SHRINK_PER_FRAME);
    if (!isSmaller(pickedNode->getScale(), ANIMATION_END_SCALE)) return;
    boxShrinking = false;
    holding = false;
    pickedNode->setVisible(false, true);
    detachEffect(pickedNode, pickFire);
    sceneMgr->getRootSceneNode()->removeChild(pickedNode);
}
