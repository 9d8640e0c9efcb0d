// The names of the scene objects the world builds, by the stage that builds them, for what
// makes them and what looks them up again (often every frame).
#pragma once

#include <string>

// What the course holds: the crates to carry, the malus boxes of each kind scattered among
// them, and the mission markers on the stargate ring, each with its flag in the application.
constexpr int CRATE_COUNT = 30;
constexpr int MALUS_BOXES_PER_KIND = 5;
constexpr int MARKER_COUNT = 24;
// At most this many markers start green, already served.
constexpr int MAX_GREEN_AT_START = 12;

namespace scene {

// ---- The course (world stage 2) ----
constexpr const char* RING_NODE = "AnelloNode";
constexpr const char* RING_ENTITY = "AnelloEntity";
// Crate i: its node is this prefix and i, its entity the bare index.
constexpr const char* CRATE_NODE_PREFIX = "cassa";
// A malus box of the kind whose name word is w, number i: node and entity are these prefixes
// followed by w and i.
constexpr const char* MALUS_NODE_PREFIX = "malus_";
constexpr const char* MALUS_ENTITY_PREFIX = "Ent_malus_";

// ---- The mission structure (world stage 3) ----
constexpr const char* STARGATE_NODE = "Stargate";
constexpr const char* MARKER_RING_NODE = "Nodo_Missione";
// A marker's node is named by its bare index; its entity by this prefix and the index.
constexpr const char* MARKER_ENTITY_PREFIX = "SphereEnt";
constexpr const char* STARGATE1_ENTITY = "stargate1";
constexpr const char* STARGATE2_ENTITY = "stargate2";
constexpr const char* PORTAL_ENTITY = "portale";
constexpr const char* PORTAL_NODE = "NodoPortale";

// ---- The ship, the chase camera, the backdrop and the finale (world stage 4) ----
constexpr const char* SHIP_NAME = "Navicella";
constexpr const char* SHIP_NODE = "NodoNavicella";
constexpr const char* CHASE_CAMERA_NAME = "Extended Camera";
// The chase rig's aim node is named after the rig with this suffix.
constexpr const char* CHASE_AIM_SUFFIX = "_target";
// A node that carries a camera carries it on a child named after it with this suffix.
constexpr const char* CAMERA_LENS_SUFFIX = "_lens";
constexpr const char* BACKDROP_ENTITY = "background";
constexpr const char* FINALE_CAMERA_NODE = "CameraFinale";
constexpr const char* FINALE_CARRIER_NODE = "NodoAnimazioneFinale";
constexpr const char* FINALE_ANIMATION = "FinePartita";
constexpr const char* VICTORY_EFFECT = "vittoria";

inline std::string crateNode(int index) { return CRATE_NODE_PREFIX + std::to_string(index); }
inline std::string malusNode(const char* nameWord, int index)
{
    return MALUS_NODE_PREFIX + std::string(nameWord) + std::to_string(index);
}
inline std::string malusEntity(const char* nameWord, int index)
{
    return MALUS_ENTITY_PREFIX + std::string(nameWord) + std::to_string(index);
}
inline std::string markerNode(int index) { return std::to_string(index); }
inline std::string markerEntity(int index) { return MARKER_ENTITY_PREFIX + std::to_string(index); }

}  // namespace scene
