// The sound recipes' noise source: the same sequence from the same seed, on every machine.
#pragma once

#include <cstdint>

namespace media {

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
    float next();

private:
    std::uint32_t state;
};

}  // namespace media
