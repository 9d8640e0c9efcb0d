// The loopback ear and a few measures of what it heard.
#include "tests/SoundEar.h"

#include <algorithm>
#include <cmath>

namespace soundtest {

float FrameMix::peak() const
{
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    return largest;
}

// Pools both channels; the squares are summed in double so small samples are not lost, and an
// empty mix gives 0.
float FrameMix::rms() const
{
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
}

// Channel 0 is left and 1 right: the walk starts there and steps by two.
float FrameMix::channelRms(int channel) const
{
    double sum = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += 2) sum += double(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / (samples.size() / 2)));
}

// Compares only the length both mixes share; a longer tail is ignored, and no overlap gives 0.
float difference(const FrameMix& a, const FrameMix& b)
{
    double sum = 0;
    const std::size_t n = std::min(a.samples.size(), b.samples.size());
    for (std::size_t i = 0; i < n; ++i) sum += double(a.samples[i] - b.samples[i]) * (a.samples[i] - b.samples[i]);
    return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
}

// Members initialize in declaration order, so the sound is installed before the listener starts.
Ear::Ear(World& world)
    : world(world),
      stage(PApplicationTestAccess::installSound(world.app, AudioDevice::openLoopback(RATE_HZ))),
      listener(world.startListener())
{
}

bool Ear::frame(float dt)
{
    const bool going = world.frame(dt);
    FrameMix mix;
    // Rounding absorbs float error: the default dt gives 735 samples per channel, 1470 floats.
    const int samples = static_cast<int>(std::lround(dt * RATE_HZ));
    mix.samples.resize(static_cast<std::size_t>(samples) * 2);
    stage->output()->render(mix.samples.data(), samples);
    // Stored even when the game has just ended, so the last frame can still be checked.
    heard.push_back(std::move(mix));
    return going;
}

bool Ear::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!frame()) return false;
    }
    return true;
}

// Each press lasts one frame, so the second is a fresh one.
bool Ear::enterPlay()
{
    for (int press = 0; press < 2; ++press) {
        world.keyboard.hold(OIS::KC_RETURN);
        if (!frame()) return false;
        world.keyboard.release(OIS::KC_RETURN);
        // Past Enter's two-second lockout.
        if (!frames(static_cast<int>(2.1f / FRAME_SECONDS))) return false;
    }
    return true;
}

}  // namespace soundtest
