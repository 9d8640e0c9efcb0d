// The shapes in closed form.
#include "SoundShapes.h"

#include <cmath>

namespace media {

namespace {
constexpr float SHAPE_TWO_PI = 6.28318530718f;
}  // namespace

float envelope(float t, float attackSeconds, float lengthSeconds)
{
    if (t < 0 || t >= lengthSeconds) return 0;
    if (t < attackSeconds) return t / attackSeconds;
    // A raised-cosine fall from the end of the attack to silence at the end.
    const float fall = (t - attackSeconds) / (lengthSeconds - attackSeconds);
    return 0.5f + 0.5f * std::cos(fall * SHAPE_TWO_PI * 0.5f);
}

float decay(float t, float attackSeconds, float halfLifeSeconds)
{
    if (t < 0) return 0;
    if (t < attackSeconds) return t / attackSeconds;
    return std::exp2(-(t - attackSeconds) / halfLifeSeconds);
}

float sine(float phaseCycles)
{
    return std::sin(SHAPE_TWO_PI * phaseCycles);
}

}  // namespace media
