// The names of what the ghost puts in the scene, and of its materials.
#pragma once

namespace ghost {

constexpr const char* SHIP_NODE = "NodoFantasma";
constexpr const char* SHIP_ENTITY = "NavicellaFantasma";
// A flame at each engine, left ("sx") and right ("dx"), as the ship's own are named.
constexpr const char* FLAME_SX = "fantasmasx";
constexpr const char* FLAME_DX = "fantasmadx";
// The ghost's copies of the ship's materials are named after them with this suffix.
constexpr const char* MATERIAL_SUFFIX = "/Ghost";

}  // namespace ghost
