// The names of what the ship builds in the scene: its two guide nodes (named after the ship),
// the pig, the ghost crate, the fires and the trails.
#pragma once

#include "ship/ShipTuning.h"

namespace ship {

// The sight node (the chase camera's aim) and the camera node (where it looks from) are named
// after the ship with these suffixes.
constexpr const char* SIGHT_NODE_SUFFIX = "_sight";
constexpr const char* CAMERA_NODE_SUFFIX = "_camera";

constexpr const char* PIG_NODE = "maiale";
constexpr const char* PIG_ENTITY = "PigEntity";
constexpr const char* GHOST_CRATE_ENTITY = "Cassa_Fantasma";
// The fire on the ghost crate's node and the one on the node of what is being picked up.
constexpr const char* GHOST_FIRE = "cassa";
constexpr const char* PICK_FIRE = "cassa2";
// The engine trails, left ("sx") and right ("dx"), and the turbo flames.
constexpr const char* TRAILS_SX[TRAILS_PER_SIDE] = {"motoresx1", "motoresx2", "motoresx3",
                                                    "motoresx4"};
constexpr const char* TRAILS_DX[TRAILS_PER_SIDE] = {"motoredx1", "motoredx2", "motoredx3",
                                                    "motoredx4"};
constexpr const char* TURBO_SX = "turbosx";
constexpr const char* TURBO_DX = "turbodx";

}  // namespace ship
