// A Chamberlin state-variable filter, its tuning kept below a fifth of the sample rate, where
// it stays stable.
#include "ResonantFilter.h"

#include "audio/SoundNames.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {
constexpr float FILTER_TWO_PI = 6.28318530718f;
}  // namespace

void ResonantFilter::tune(float hertz)
{
    coefficient = 2.0f * std::sin(FILTER_TWO_PI * 0.5f * std::min(hertz, 0.2f * sound::SAMPLE_RATE_HZ) / sound::SAMPLE_RATE_HZ);
}

void ResonantFilter::step(float in)
{
    low += coefficient * band;
    const float high = in - low - damping * band;
    band += coefficient * high;
}

float ResonantFilter::bandPass(float in)
{
    step(in);
    return band;
}

float ResonantFilter::lowPass(float in)
{
    step(in);
    return low;
}

}  // namespace media
