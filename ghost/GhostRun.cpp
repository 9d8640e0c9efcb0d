// Packing a pose into a sample and back, and the replay's interpolation between samples.
#include "ghost/GhostRun.h"

#include "ship/ShipTuning.h"

#include <algorithm>
#include <cmath>

namespace {
// A little beyond the world's faces: the ship is sampled after its wrap, but rounding may leave
// it a hair outside.
constexpr float POSITION_RANGE_UNITS = ship::WORLD_HALF_SIZE * 1.05f;
// The scale is the same on both sides of zero, so packed coordinates run from -32767 to 32767 and
// -32768 is never made.
constexpr float POSITION_STEPS = 32767.0f;
// The three parts kept are each at most 1/sqrt(2) in size once the largest is left out.
constexpr float SMALL_PART_RANGE = 0.70710678f;
// Three parts of 10 bits and the 2-bit index of the one left out fill the 32-bit orientation
// exactly; a wider part would not fit.
constexpr unsigned PART_BITS = 10;
constexpr unsigned PART_MAX = (1u << PART_BITS) - 1;
constexpr std::uint8_t PRECISION_FLAG = 1;
constexpr std::uint8_t CRATE_FLAG = 2;

std::int16_t packCoordinate(float value)
{
    // The clamp comes before the scaling, so a position out of range is held at the edge instead
    // of overflowing the 16 bits.
    const float scaled = std::clamp(value / POSITION_RANGE_UNITS, -1.0f, 1.0f) * POSITION_STEPS;
    return static_cast<std::int16_t>(std::lround(scaled));
}

float unpackCoordinate(std::int16_t value)
{
    return float(value) / POSITION_STEPS * POSITION_RANGE_UNITS;
}

unsigned packPart(float value)
{
    // Shifts the signed part into 0 to 1 before scaling. Zero gives 0.5 * 1023 = 511.5, rounds to
    // 512 and unpacks to about 0.0007, so even an unturned pose comes back very slightly off.
    const float unit = (std::clamp(value, -SMALL_PART_RANGE, SMALL_PART_RANGE) + SMALL_PART_RANGE) /
                       (2 * SMALL_PART_RANGE);
    return static_cast<unsigned>(std::lround(unit * PART_MAX));
}

float unpackPart(unsigned value)
{
    return float(value) / PART_MAX * (2 * SMALL_PART_RANGE) - SMALL_PART_RANGE;
}
}  // namespace

GhostSample GhostSample::of(const GhostPose& pose)
{
    GhostSample sample;
    for (int axis = 0; axis < 3; ++axis) sample.position[axis] = packCoordinate(pose.position[axis]);
    Ogre::Quaternion q = pose.orientation;
    // Both the range of the small parts and the rebuilding of the largest in pose() hold only for
    // a unit quaternion.
    q.normalise();
    float parts[4] = {q.w, q.x, q.y, q.z};
    int largest = 0;
    for (int i = 1; i < 4; ++i) {
        if (std::fabs(parts[i]) > std::fabs(parts[largest])) largest = i;
    }
    // q and -q turn alike: the one whose largest part is positive is kept.
    const float sign = parts[largest] < 0 ? -1.0f : 1.0f;
    // The index takes the low two bits, and the other parts follow at bits 2, 12 and 22 in w, x,
    // y, z order. With y largest (index 2) they are w, x and z; pose() must skip and shift in the
    // same order.
    std::uint32_t packed = static_cast<std::uint32_t>(largest);
    unsigned shift = 2;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        packed |= static_cast<std::uint32_t>(packPart(sign * parts[i])) << shift;
        shift += PART_BITS;
    }
    sample.orientation = packed;
    sample.flags = static_cast<std::uint8_t>((pose.precision ? PRECISION_FLAG : 0) | (pose.crateAboard ? CRATE_FLAG : 0));
    return sample;
}

GhostPose GhostSample::pose() const
{
    GhostPose pose;
    pose.position = Ogre::Vector3(unpackCoordinate(position[0]), unpackCoordinate(position[1]),
                                  unpackCoordinate(position[2]));
    const int largest = static_cast<int>(orientation & 3u);
    float parts[4] = {0, 0, 0, 0};
    float sumOfSquares = 0;
    unsigned shift = 2;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        parts[i] = unpackPart((orientation >> shift) & PART_MAX);
        sumOfSquares += parts[i] * parts[i];
        shift += PART_BITS;
    }
    // Rounded parts can have squares that add up to more than 1; the floor at zero keeps the root
    // from giving NaN.
    parts[largest] = std::sqrt(std::max(0.0f, 1.0f - sumOfSquares));
    pose.orientation = Ogre::Quaternion(parts[0], parts[1], parts[2], parts[3]);
    pose.orientation.normalise();
    pose.precision = flags & PRECISION_FLAG;
    pose.crateAboard = flags & CRATE_FLAG;
    return pose;
}

bool GhostSample::operator==(const GhostSample& other) const
{
    return std::equal(position, position + 3, other.position) && orientation == other.orientation &&
           flags == other.flags;
}

void GhostRun::reserve()
{
    samples.reserve(MAX_SAMPLES);
}

void GhostRun::clear()
{
    // The vector keeps its capacity when cleared, so a reserved buffer can be filled again without
    // allocating.
    samples.clear();
    deliveryCount = 0;
    missionMilliseconds = 0;
}

bool GhostRun::add(const GhostSample& sample)
{
    if (samples.size() >= MAX_SAMPLES) return false;
    samples.push_back(sample);
    return true;
}

bool GhostRun::addDelivery(std::uint32_t playMilliseconds)
{
    if (deliveryCount >= MAX_DELIVERIES) return false;
    deliveries[static_cast<std::size_t>(deliveryCount++)] = playMilliseconds;
    return true;
}

GhostRun GhostRun::holding(const GhostPose& pose, std::uint32_t missionMilliseconds)
{
    GhostRun run;
    run.missionMilliseconds = missionMilliseconds;
    run.samples.assign(samplesFor(missionMilliseconds, run.rate), GhostSample::of(pose));
    return run;
}

std::uint32_t GhostRun::samplesFor(std::uint32_t missionMilliseconds, std::uint32_t rate)
{
    // The product is taken in 64 bits so that long times cannot wrap. For 1050 ms at 10 a second,
    // 10500 / 1000 gives 10, plus the one at time zero: 11 samples, the last at 1000 ms.
    return static_cast<std::uint32_t>(std::uint64_t(missionMilliseconds) * rate / 1000 + 1);
}

GhostPose GhostRun::poseAt(double playMilliseconds) const
{
    if (samples.empty()) return GhostPose();
    // A fractional sample index: 1250 ms at 10 a second is 12.5, halfway from sample 12 to sample
    // 13.
    const double at = std::max(0.0, playMilliseconds) * rate / 1000.0;
    const std::size_t before = std::min(static_cast<std::size_t>(at), samples.size() - 1);
    if (before + 1 >= samples.size()) return samples.back().pose();
    return blend(samples[before].pose(), samples[before + 1].pose(), static_cast<float>(at - double(before)));
}

GhostPose GhostRun::blend(const GhostPose& from, const GhostPose& to, float share)
{
    // The flags cannot be blended, so they come whole from the nearer pose; at exactly 0.5 that is
    // the later one.
    GhostPose pose = share < 0.5f ? from : to;
    const Ogre::Vector3 step = to.position - from.position;
    // A step of more than half the world on one axis is taken as a wrap; blending it would sweep
    // the ghost back across the whole course.
    if (std::max({std::fabs(step.x), std::fabs(step.y), std::fabs(step.z)}) > ship::WORLD_HALF_SIZE) return pose;
    pose.position = from.position + step * share;
    // The last argument asks for the shorter way round. Packing may flip a quaternion's sign, so
    // neighbouring samples of nearly the same turn can come back with opposite signs.
    pose.orientation = Ogre::Quaternion::Slerp(share, from.orientation, to.orientation, true);
    return pose;
}

bool GhostRun::deliveryTime(int number, std::uint32_t& playMilliseconds) const
{
    // Zero is refused too, which is how a split before the first delivery comes out as none; the
    // output is left untouched on failure.
    if (number < 1 || number > deliveryCount) return false;
    playMilliseconds = deliveries[static_cast<std::size_t>(number - 1)];
    return true;
}
