// Places are folded in as the bits of their coordinates: the same course built twice gives the
// same floats, and a place moved by the least step gives another fingerprint.
#include "ghost/CourseFingerprint.h"

#include "ghost/Checksum.h"

#include <cstring>

CourseFingerprint::CourseFingerprint() : sofar(ghost::CHECKSUM_START) {}

void CourseFingerprint::addPlace(const Ogre::Vector3& place)
{
    for (int axis = 0; axis < 3; ++axis) {
        const float coordinate = place[axis];
        std::uint32_t bits = 0;
        std::memcpy(&bits, &coordinate, sizeof bits);
        unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                  static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        sofar = ghost::checksum(bytes, sizeof bytes, sofar);
    }
}

void CourseFingerprint::addOpen(bool open)
{
    const unsigned char byte = open ? 1 : 0;
    sofar = ghost::checksum(&byte, 1, sofar);
}
