// What makes one course another: every box's, crate's and marker's starting place and the markers
// open at the start, folded into one number in the order they are given. A ghost is raced only on
// the course it was flown on.
#pragma once

#include <OgreVector.h>

#include <cstdint>

class CourseFingerprint {
public:
    CourseFingerprint();
    void addPlace(const Ogre::Vector3& place);
    void addOpen(bool open);
    std::uint64_t value() const { return sofar; }

private:
    std::uint64_t sofar;
};
