// One finished mission's flight as the ghost replays it: the ship's pose, its mode and whether a
// crate is aboard, sampled at a fixed rate of the play clock, and the play time of each delivery.
// Kept compact (a sample packs into a few bytes) in a buffer made whole before play.
#pragma once

#include "common/SceneNames.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <vector>

// What one sample says of the ship.
struct GhostPose {
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    bool precision = false;
    bool crateAboard = false;
};

// A pose as it is stored: the position to about a third of a unit across the world, the
// orientation as its three smallest parts (the largest follows from them) to a fifth of a degree.
struct GhostSample {
    std::int16_t position[3] = {0, 0, 0};
    std::uint32_t orientation = 0;
    std::uint8_t flags = 0;

    static GhostSample of(const GhostPose& pose);
    GhostPose pose() const;
    bool operator==(const GhostSample& other) const;
};

class GhostRun {
public:
    static constexpr unsigned SAMPLES_PER_SECOND = 10;
    // An hour of play; a longer mission keeps no ghost.
    static constexpr unsigned MAX_SAMPLES = 3600 * SAMPLES_PER_SECOND + 1;
    static constexpr int MAX_DELIVERIES = MARKER_COUNT;

    // Empty; the buffer is made by reserve().
    GhostRun() = default;
    // Makes the whole buffer at once, so that adding never allocates.
    void reserve();
    void clear();

    // Adds the next sample; false (and nothing added) once the buffer is full.
    bool add(const GhostSample& sample);
    bool addDelivery(std::uint32_t playMilliseconds);

    // The pose at this play time: linear between two samples for the position, spherical for
    // the orientation; the first sample before it, the last one after it. A sample pair the ship
    // wrapped between (through a face of the world) is not blended: the nearer one stands.
    GhostPose poseAt(double playMilliseconds) const;
    // Between two poses `share` of the way (0 to 1), by the rule above.
    static GhostPose blend(const GhostPose& from, const GhostPose& to, float share);
    // The play time of the n-th delivery (from 1), if the run made that many.
    bool deliveryTime(int number, std::uint32_t& playMilliseconds) const;

    // A run that holds one pose from its start to its end, this many milliseconds later.
    static GhostRun holding(const GhostPose& pose, std::uint32_t missionMilliseconds);

    // How many samples a run of this many milliseconds holds at `rate` samples a second: one at
    // every period from the first play frame up to the end, both counted.
    static std::uint32_t samplesFor(std::uint32_t missionMilliseconds, std::uint32_t rate);

    std::uint32_t rate = SAMPLES_PER_SECOND;
    std::uint32_t missionMilliseconds = 0;
    std::vector<GhostSample> samples;
    std::array<std::uint32_t, MAX_DELIVERIES> deliveries {};
    int deliveryCount = 0;
};
