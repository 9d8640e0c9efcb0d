// The world's bounds: a ship that leaves the cube through a face is put the same distance beyond
// the opposite face, one axis a frame; it is not sent back while it is already on its way in.
#pragma once

#include <OgreVector.h>

#include <array>

namespace ship {

class WorldWrap {
public:
    // Mirrors at most one coordinate of the ship's position; true when one was mirrored.
    bool apply(Ogre::Vector3& position);

private:
    // Where the last frame's wrap left the ship: what it moved since is the way it is heading.
    Ogre::Vector3 previous = Ogre::Vector3::ZERO;
    // Per axis: put beyond that face by the wrap and not inside along it since. Such a ship
    // standing still is where it arrived, not a ship leaving.
    std::array<bool, 3> arrivedByWrap{};
};

}  // namespace ship
