// The player's ship: its scene-graph branch, flight parameters, maluses, pickups and
// deliveries, driven once per play frame by update().
#pragma once

#include "ship/EngineFlames.h"
#include "ship/FrameFacts.h"
#include "ship/SceneObject.h"
#include "ship/ShipTuning.h"
#include "ship/WorldWrap.h"
#include "common/ActionState.h"
#include "common/SceneNames.h"

#include <OgrePrerequisites.h>
#include <OgreSceneQuery.h>
#include <OgreVector.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ship {
struct MalusKind;
}

class Navicella final : public SceneObject {
public:
    Navicella(std::string name, Ogre::SceneManager* sceneMgr, bool* markerFlags);
    ~Navicella();
    Navicella(const Navicella&) = delete;
    Navicella& operator=(const Navicella&) = delete;

    bool update(float elapsedSeconds, const ActionState& actions) override;

    void applyNavigatorPreset();
    void applyPrecisionPreset();

    // Maluses and piloting modes.
    void activateTurbo();
    void activateDrunk();
    void activatePig();
    void activatePowerLoss();
    void activateBlindness();
    void endMalus();
    void togglePilotMode();
    void showMessage(std::string text, float seconds);

    // Levelling and effects.
    void levelAttitude(float elapsedSeconds);
    void attachEffect(Ogre::SceneNode* node, Ogre::ParticleSystem* system);
    // Empties the system and takes it off the node.
    void detachEffect(Ogre::SceneNode* node, Ogre::ParticleSystem* system);

    void checkMissionComplete();

    // What the rules saw and did in the last update, for everything that shows or plays it:
    // the cues on screen and the rules can never disagree.
    const FrameFacts& facts() const override { return frameFacts; }

    // From one point to another in the wrapping world: per axis straight or through the two
    // faces, whichever is shorter. The rules' own queries never look through a face.
    static Ogre::Vector3 shortestWay(const Ogre::Vector3& from, const Ogre::Vector3& to);

private:
    // What the rules act on, and what the facts are made of.
    // Crates and malus boxes inside the pickup sphere now, in the order the pickup takes them.
    // Filled into the list given, whose room is kept from frame to frame.
    void objectsInReach(std::vector<Ogre::MovableObject*>& reachable);
    // Open markers on the nose ray, nearest first; the ray is cast once a frame.
    const std::vector<MarkerSighting>& openMarkersAhead();
    bool withinDeliveryRange(float distance) const;
    // The still open marker a delivery would serve now, if any (the delivery also needs a crate).
    std::optional<MarkerSighting> markerInDeliveryRange();
    bool freeToPickUp() const;
    bool carryingCrate() const;
    int openMarkerCount() const;
    CompassTarget compassTarget();
    void noteFacts();
    // The end of every frame of the ship: its facts noted, and the flames burning by them.
    void finishFrame(float elapsedSeconds);
    void noteMalusStarted();

    // Steps of update(), in the order it runs them.
    void expireMessage();
    void showMissionBanner();
    void wrapAroundWorld();
    void placePickupSphere();
    void absorbCrate();
    bool animateDelivery();
    void absorbMalusBox();
    void coast(float elapsedSeconds);
    void countDownMalus(float elapsedSeconds);
    void refreshFlightParameters();
    void flyNavigator(float elapsedSeconds);
    void flyPrecision(float elapsedSeconds);
    void readMalusTestActions();
    void tryPickup();
    void tryDelivery();

    // Speed rules shared by both modes.
    void applyThrust(float elapsedSeconds);
    void applyBrake();
    void applyReverse(float elapsedSeconds);
    void moveShip(const Ogre::Vector3& localOffset);

    void pickUpCrate(Ogre::MovableObject* crate);
    void pickUpMalusBox(Ogre::MovableObject* box, const ship::MalusKind& kind);

public:
    // The ship's state, under the names the rest of the game and its tests use.
    std::string name;
    // What the player holds in this frame.
    ActionState actions;
    int speed;
    int speedStep;
    int maxSpeed;
    int drag;
    int brakeStep;
    int pitchRate;
    int rollRate;
    int yawRate;
    int verticalSpeed;
    bool reversing;
    int reverseSpeed;
    int reverseStep;
    int maxReverseSpeed;
    float modeSwitchDelay;
    double pitchDegrees;
    double rollDegrees;
    bool levelRoll;
    bool levelPitch;
    bool malusActive;
    float malusTime;
    // The countdown's caption, made each frame in room it keeps.
    std::string countdownLine;
    // What a pickup try finds, in room kept between tries.
    std::vector<Ogre::MovableObject*> pickupCandidates;
    int pilotMode;
    bool modeChanged;
    bool controlsLocked;
    bool turboOn;
    bool powerLossOn;
    bool pigOn;
    bool drunkOn;
    bool blindOn;
    float pickupDelay;
    bool holding;
    bool crateShrinking;
    bool delivering;
    bool boxShrinking;
    Ogre::SceneNode* pickedNode;
    Ogre::SceneNode* ghostNode;
    Ogre::SceneNode* ghostCrateNode;
    // Set by the delivery that serves the last open marker, never cleared: the mission is done,
    // though not yet reported (the frame listener's missionAccomplished, once the delivery's
    // animation has ended).
    bool missionAccomplished;
    Ogre::SceneNode* pigNode;
    Ogre::Entity* pigEntity;
    Ogre::SceneNode* turboSxNode;
    Ogre::SceneNode* turboDxNode;
    bool* markerFlags;
    // The markers' nodes, found by name once, the first time the compass looks for a marker.
    std::array<Ogre::SceneNode*, MARKER_COUNT> markerNodes;
    Ogre::SceneNode* markerNodeAt(int index);
    Ogre::Entity* markerEntity;
    Ogre::ParticleSystem* trailsSx[ship::TRAILS_PER_SIDE];
    Ogre::ParticleSystem* trailsDx[ship::TRAILS_PER_SIDE];
    Ogre::SceneNode* trailNodesSx[ship::TRAILS_PER_SIDE];
    Ogre::SceneNode* trailNodesDx[ship::TRAILS_PER_SIDE];
    Ogre::ParticleSystem* ghostFire;
    Ogre::ParticleSystem* pickFire;
    Ogre::ParticleSystem* turboSx;
    Ogre::ParticleSystem* turboDx;
    float messageTime;
    Ogre::SphereSceneQuery* sphereQuery;
    int sphereRadius;
    Ogre::RaySceneQuery* rayQuery;
    int deliveryRange;

private:
    FrameFacts frameFacts;
    // The trails' flames, which follow the facts of each frame.
    EngineFlames flames;
    ship::WorldWrap worldWrap;
    // The nose ray's open markers, and whether they were met in this frame.
    std::vector<MarkerSighting> sightings;
    bool sightingsCurrent;
};
