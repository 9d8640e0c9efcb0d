// xorshift32, scaled to [-1, 1].
#include "Noise.h"

namespace media {

float Noise::next()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

}  // namespace media
