// The great ring's shape: the media tool builds its mesh to these proportions, the world scales
// its node by these figures, and the chase camera keeps its view of the ship clear of the tube.
#pragma once

namespace ringshape {

// In the mesh's own units: a torus round +Y whose tube is an ellipse, this wide in the ring's
// plane and this many times as tall along its axis, centred this far from the axis.
constexpr float TUBE_WIDTH = 0.035f;
constexpr float TUBE_HEIGHT_OVER_WIDTH = 1.4f;
constexpr float CENTRE_RADIUS = 1.0f - TUBE_WIDTH;

// The node's scale, in world units per mesh unit: across the ring's plane, and along its axis.
constexpr float PLANE_SCALE = 10000.0f;
constexpr float AXIS_SCALE = 5000.0f;

}  // namespace ringshape
