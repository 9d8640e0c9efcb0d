// The tests' ear: the game's own sound set-up on a loopback device that mixes exactly one
// frame's worth of sound after each engine frame, kept frame by frame for the checks.
#pragma once

#include "tests/HeadlessEngine.h"

#include <vector>

namespace soundtest {

constexpr int RATE_HZ = 44100;
// A frame of exactly 735 samples: the mix and the frames keep one clock.
constexpr int SAMPLES_PER_FRAME = 735;
constexpr float FRAME_SECONDS = static_cast<float>(SAMPLES_PER_FRAME) / RATE_HZ;

// One frame's mix, left and right interleaved.
struct FrameMix {
    std::vector<float> samples;
    float peak() const;
    float rms() const;
    float channelRms(int channel) const;
};

class Ear {
public:
    // Gives the world's application its sound on a loopback device and starts the listener.
    explicit Ear(World& world);

    // One engine frame, then its sound; false when the game asked to end.
    bool frame(float dt = FRAME_SECONDS);
    bool frames(int count);
    // Enter twice, the frames past each lockout included.
    bool enterPlay();

    World& world;
    SoundStage* stage;
    PFrameListener& listener;
    std::vector<FrameMix> heard;
};

// Root mean square of the difference of two frames.
float difference(const FrameMix& a, const FrameMix& b);

}  // namespace soundtest
