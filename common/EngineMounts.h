// Where the ship's two engines sit on its hull, in the mesh's own units: the media tool ends
// the engine pods there and the game lights the trails there, so the flames leave the nozzles.
#pragma once

namespace hull {

// The engines sit on either side, at plus and minus this x.
constexpr float ENGINE_SIDE_X_UNITS = 30.0f;
constexpr float ENGINE_HEIGHT_Y_UNITS = 22.0f;
// The nozzles' plane, at the back of the pods; the ship's nose points along +Z.
constexpr float ENGINE_NOZZLE_Z_UNITS = -140.0f;

}  // namespace hull
