// The tests' ear: the game's own sound set-up on a loopback device that mixes exactly one
// frame's worth of sound after each engine frame, kept frame by frame for the checks.
#pragma once

#include "audio/SoundNames.h"
#include "tests/HeadlessEngine.h"

#include <array>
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
    // The master stage's share of the listener's gain in each frame heard.
    std::vector<float> masterShares;
};

// Root mean square of the difference of two frames.
float difference(const FrameMix& a, const FrameMix& b);

// A sound file of the run folder, as floats; empty if it cannot be read.
std::vector<float> soundSamples(sound::Sound which);

// The frames from `fromFrame` on against the music file alone, where the game has played to
// (it starts with the first frame): per channel the best gain on the file and what is left
// over, as a share of the mix's own level (0: the music and nothing else).
struct MusicFit {
    std::array<double, 2> gain{};
    std::array<double, 2> residualShare{};
};
MusicFit fitMusic(const std::vector<FrameMix>& heard, std::size_t fromFrame);

}  // namespace soundtest
