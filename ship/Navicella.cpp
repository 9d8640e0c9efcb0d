// Building the ship's branch of the scene graph, its effects and queries, and the two presets.
#include "ship/Navicella.h"

#include "ship/FlightPresets.h"
#include "ship/ShipNames.h"
#include "ship/ShipTuning.h"
#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "common/SceneNames.h"

#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

using namespace ship;

// Builds the whole ship branch at once. The nine flight fields a preset covers start at 0 and get
// their values in the body, while reverseStep is in neither preset and so takes its value here.
// The markerFlags pointer is kept, not copied: its MARKER_COUNT entries must outlive the ship.
// Several nodes and entities have fixed names, which Ogre requires to be unique, so one scene
// manager can hold just one such ship at a time.
Navicella::Navicella(std::string name, Ogre::SceneManager* sceneMgr, bool* markerFlags)
    : name(std::move(name)), actions(), speed(0), speedStep(0), maxSpeed(0), drag(0),
      brakeStep(0), pitchRate(0), rollRate(0), yawRate(0), verticalSpeed(0), reversing(false),
      reverseSpeed(0), reverseStep(REVERSE_STEP), maxReverseSpeed(0), modeSwitchDelay(0),
      pitchDegrees(0), rollDegrees(0), levelRoll(false), levelPitch(false), malusActive(false),
      malusTime(0), pilotMode(NAVIGATOR_MODE), modeChanged(false), controlsLocked(false),
      turboOn(false), powerLossOn(false), pigOn(false), drunkOn(false), blindOn(false),
      pickupDelay(0), holding(false), crateShrinking(false), delivering(false),
      boxShrinking(false), pickedNode(nullptr), ghostNode(nullptr), ghostCrateNode(nullptr),
      missionAccomplished(false), pigNode(nullptr), pigEntity(nullptr), turboSxNode(nullptr),
      turboDxNode(nullptr), markerFlags(markerFlags), markerNodes{}, markerEntity(nullptr), trailsSx{},
      trailsDx{}, trailNodesSx{}, trailNodesDx{}, ghostFire(nullptr), pickFire(nullptr),
      turboSx(nullptr), turboDx(nullptr), messageTime(0), sphereQuery(nullptr),
      sphereRadius(PICKUP_RADIUS_UNITS), rayQuery(nullptr), deliveryRange(0),
      sightingsCurrent(false)
{
    // The parameter hides the member of the same name, hence the explicit this.
    this->sceneMgr = sceneMgr;
    // Matches the NAVIGATOR_MODE that pilotMode starts in; the two must agree.
    applyPreset(*this, NAVIGATOR_PRESET);

    shipNode = sceneMgr->getRootSceneNode()->createChildSceneNode(
        scene::SHIP_NODE, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    // The member, not the parameter: the parameter's string was moved away in the initialiser
    // list.
    sightNode = shipNode->createChildSceneNode(this->name + SIGHT_NODE_SUFFIX, SIGHT_OFFSET,
                                               Ogre::Quaternion::IDENTITY);
    cameraNode = shipNode->createChildSceneNode(this->name + CAMERA_NODE_SUFFIX, CAMERA_NODE_OFFSET,
                                                Ogre::Quaternion::IDENTITY);

    pigNode = shipNode->createChildSceneNode(PIG_NODE, Ogre::Vector3::ZERO,
                                             Ogre::Quaternion::IDENTITY);
    pigEntity = createEntity(sceneMgr, PIG_ENTITY, media::PIG_MESH);
    pigNode->attachObject(pigEntity);
    // Must follow attachObject, since Ogre passes the visibility on to the objects attached at
    // that moment.
    pigNode->setVisible(false, true);

    shipEntity = createEntity(sceneMgr, this->name, media::SHIP_MESH);
    shipNode->attachObject(shipEntity);

    ghostNode = shipNode->createChildSceneNode(GHOST_OFFSET, Ogre::Quaternion::IDENTITY);
    Ogre::Entity* ghostCrate = createEntity(sceneMgr, GHOST_CRATE_ENTITY, media::CRATE_MESH);
    applyMaterial(ghostCrate, media::CRATE_MATERIAL);
    // The crate hangs on an inner node, so it can be hidden without touching what is attached to
    // ghostNode itself, yet it still inherits that node's scale.
    ghostCrateNode = ghostNode->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    ghostCrateNode->attachObject(ghostCrate);
    ghostCrateNode->setVisible(false, true);
    ghostNode->scale(GHOST_START_SCALE, GHOST_START_SCALE, GHOST_START_SCALE);

    ghostFire = createParticleSystem(sceneMgr, GHOST_FIRE, media::FIRE_TEMPLATE);
    pickFire = createParticleSystem(sceneMgr, PICK_FIRE, media::FIRE_TEMPLATE);
    for (int i = 0; i < TRAILS_PER_SIDE; ++i) {
        trailsSx[i] = createParticleSystem(sceneMgr, TRAILS_SX[i], media::TRAIL_TEMPLATE);
    }
    for (int i = 0; i < TRAILS_PER_SIDE; ++i) {
        trailsDx[i] = createParticleSystem(sceneMgr, TRAILS_DX[i], media::TRAIL_TEMPLATE);
    }
    // These two are not handed to burnIn below, so they keep the trail template's full values.
    turboSx = createParticleSystem(sceneMgr, TURBO_SX, media::TRAIL_TEMPLATE);
    turboDx = createParticleSystem(sceneMgr, TURBO_DX, media::TRAIL_TEMPLATE);

    turboDxNode = shipNode->createChildSceneNode(TURBO_DX_OFFSET, Ogre::Quaternion::IDENTITY);
    turboSxNode = shipNode->createChildSceneNode(TURBO_SX_OFFSET, Ogre::Quaternion::IDENTITY);

    for (int i = 0; i < TRAILS_PER_SIDE; ++i) {
        trailNodesSx[i] =
            shipNode->createChildSceneNode(trailPosition(1, i), Ogre::Quaternion::IDENTITY);
    }
    for (int i = 0; i < TRAILS_PER_SIDE; ++i) trailNodesSx[i]->attachObject(trailsSx[i]);
    for (int i = 0; i < TRAILS_PER_SIDE; ++i) {
        trailNodesDx[i] =
            shipNode->createChildSceneNode(trailPosition(-1, i), Ogre::Quaternion::IDENTITY);
    }
    for (int i = 0; i < TRAILS_PER_SIDE; ++i) trailNodesDx[i]->attachObject(trailsDx[i]);
    // Needs both arrays filled, because it shapes every trail at once. At burn 0 the sprite size,
    // for example, is 0.6 + 0.4 * 0 = 0.6 of the template's.
    flames.burnIn(trailsSx, trailsDx);

    // The centre is only a starting value. The mask has every bit set, so the query itself does
    // not sort objects by kind.
    sphereQuery = sceneMgr->createSphereQuery(
        Ogre::Sphere(Ogre::Vector3::ZERO, static_cast<float>(sphereRadius)), 0xFFFFFFFF);
    rayQuery = sceneMgr->createRayQuery(Ogre::Ray(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_Z),
                                        0xFFFFFFFF);
    // Nearest first, and 0 means no limit on the number of results, so nearer objects cannot crowd
    // a marker out of the list.
    rayQuery->setSortByDistance(true, 0);
    deliveryRange = DELIVERY_RANGE_UNITS;
}

Navicella::~Navicella()
{
    // The scene manager does not own the queries it hands out: they go back to it here, while
    // it still exists (the ship is always deleted before the scene manager).
    if (sceneMgr) {
        sceneMgr->destroyQuery(sphereQuery);
        sceneMgr->destroyQuery(rayQuery);
    }
}

// Overwrites the nine preset fields only: speed, reverseSpeed and pilotMode stay as they are, so a
// speed above the new maxSpeed is not cut here.
void Navicella::applyNavigatorPreset()
{
    applyPreset(*this, NAVIGATOR_PRESET);
}

// Same reach as the Navigator preset, with other values: drag goes from 0 to 30, for example, and
// speedStep from 10 to 50.
void Navicella::applyPrecisionPreset()
{
    applyPreset(*this, PRECISION_PRESET);
}
