// Scene objects that one subsystem makes and another looks up again by name.
#pragma once

// What the course holds: the crates to carry, the malus boxes of each kind scattered among
// them, and the mission markers on the stargate ring, each with its flag in the application.
constexpr int CRATE_COUNT = 30;
constexpr int MALUS_BOXES_PER_KIND = 5;
constexpr int MARKER_COUNT = 24;

namespace scene {

constexpr const char* SHIP_NAME = "Navicella";
constexpr const char* SHIP_NODE = "NodoNavicella";
constexpr const char* CHASE_CAMERA_NAME = "Extended Camera";
constexpr const char* STARGATE_NODE = "Stargate";
constexpr const char* PORTAL_NODE = "NodoPortale";
constexpr const char* FINALE_CAMERA_NODE = "CameraFinale";
constexpr const char* FINALE_CARRIER_NODE = "NodoAnimazioneFinale";
constexpr const char* FINALE_ANIMATION = "FinePartita";
// A marker's node is named by its bare index; its entity by this prefix and the index.
constexpr const char* MARKER_ENTITY_PREFIX = "SphereEnt";

}  // namespace scene
