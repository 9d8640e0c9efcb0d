// The world's bounds, with the memory of the last frame that tells a ship coming in from one
// leaving.
#include "ship/WorldWrap.h"

#include "ship/ShipTuning.h"

using namespace ship;

bool WorldWrap::apply(Ogre::Vector3& position)
{
    // Strict tests, x before y before z; a NaN coordinate passes none and is left alone.
    int mirrored = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float at = position[axis];
        const bool outside = at > WORLD_HALF_SIZE || at < -WORLD_HALF_SIZE;
        if (!outside) {
            arrivedByWrap[axis] = false;
            continue;
        }
        if (mirrored >= 0) continue;
        // A frame's move may be shorter than the overshoot (after one long frame, say): a ship
        // already heading back in through this face is left to come in by itself, or it would
        // be sent between the two faces for as long as it kept flying.
        const float moved = at - previous[axis];
        const float outward = at > 0 ? moved : -moved;
        const bool headingIn = outward < 0;
        const bool standingWhereItArrived = moved == 0 && arrivedByWrap[axis];
        if (headingIn || standingWhereItArrived) continue;
        position[axis] = -at;
        arrivedByWrap[axis] = true;
        mirrored = axis;
    }
    previous = position;
    return mirrored >= 0;
}
