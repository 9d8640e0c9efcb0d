// What the rules saw and did in the ship's last update: filled once a frame by the ship, read
// by everything that shows or plays what the rules do, so none of them asks the rules again.
#pragma once

#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <cstdint>
#include <optional>
#include <vector>

// An open marker met by the nose ray, with its distance from the ship.
struct MarkerSighting {
    Ogre::SceneNode* node;
    float distance;
};

// What the ship is after: the nearest box while it has no crate, else the nearest open marker,
// both counted along the shortest way in the wrapping world.
struct CompassTarget {
    Ogre::SceneNode* node = nullptr;  // null when every marker is served
    // Where the shortest way leads: the target's world position, or its image seen through the
    // faces when that way is shorter. The ship plus `way`.
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Vector3 way = Ogre::Vector3::ZERO;  // from the ship
    float distance = 0;  // the length of `way`
    bool isMarker = false;
};

// Why a delivery the right button asked for served nothing.
enum class DeliveryRefusal {
    NONE,
    NOTHING_ABOARD,   // no crate carried or being taken in
    NO_MARKER_AHEAD,  // no open marker on the nose ray within delivery range
};

// What happened in one frame of the rules; all clear in a frame where nothing did.
struct FrameEvents {
    // The kind code (common/ObjectKind.h) of what the pickup took: a crate or a malus box,
    // and the node it was taken from.
    std::optional<std::uint32_t> pickedUp;
    Ogre::SceneNode* pickedFrom = nullptr;
    // A delivery started: the marker it serves.
    Ogre::SceneNode* delivered = nullptr;
    // A malus took hold, from a box or a test key: its boxes' kind code.
    std::optional<std::uint32_t> malusStarted;
    bool malusEnded = false;
    bool modeSwitched = false;
    // The ship left through a face of the world and came back through the opposite one.
    bool wrapped = false;
    // The right button asked for a delivery that served nothing (so in every frame it is held).
    DeliveryRefusal deliveryRefused = DeliveryRefusal::NONE;
    // What the controls did: thrust added (Navigator's left button, Precision's W), the brake
    // (Navigator's right button), reverse thrust (Precision's S).
    bool thrusting = false;
    bool braking = false;
    bool reversing = false;
};

struct FrameFacts {
    CompassTarget target;
    // The pickup would act now: Precision mode, levelled, controls free, nothing held or being
    // taken in, and its retry time run out.
    bool freeToPickUp = false;
    // What a pickup would take now, in the order it takes them; empty unless free to pick up.
    std::vector<Ogre::MovableObject*> inReach;
    // The open marker a delivery would serve now (Precision mode only; it also needs a crate).
    std::optional<MarkerSighting> markerInRange;
    // A crate picked up and not yet handed over (a malus box being absorbed is no crate).
    bool carryingCrate = false;
    // A crate aboard and an open marker in range ahead: the right button would deliver.
    bool onTarget = false;
    int openMarkers = 0;
    // How far ahead a delivery reaches, in units.
    int deliveryRange = 0;
    // The last open marker is served (the ship's missionAccomplished, from the delivery on); the
    // mission is reported, and the finale begins, only once that delivery's crate has gone in.
    bool lastMarkerServed = false;
    int pilotMode = 0;
    // The malus in force, by its boxes' kind code, and the whole seconds its countdown shows
    // (0 when none does).
    std::optional<std::uint32_t> malusInForce;
    int malusSecondsShown = 0;
    // Units per second forward and backward, and the caps in force.
    int speed = 0;
    int maxSpeed = 0;
    int reverseSpeed = 0;
    int maxReverseSpeed = 0;
    FrameEvents happened;
};
