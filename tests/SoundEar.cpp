// The loopback ear and a few measures of what it heard.
#include "tests/SoundEar.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace soundtest {

float FrameMix::peak() const
{
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    return largest;
}

// Takes both channels together, summing in double so that many small squares are not lost; an
// empty mix counts as silence.
float FrameMix::rms() const
{
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
}

// The samples are interleaved, so starting at `channel` (0 left, 1 right) and stepping by 2 stays
// on one side; the mean is over half the vector.
float FrameMix::channelRms(int channel) const
{
    double sum = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += 2) sum += double(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / (samples.size() / 2)));
}

// Compares only the length both frames have. Identical frames give exactly 0, which the event
// tests rely on before their trigger.
float difference(const FrameMix& a, const FrameMix& b)
{
    double sum = 0;
    const std::size_t n = std::min(a.samples.size(), b.samples.size());
    for (std::size_t i = 0; i < n; ++i) sum += double(a.samples[i] - b.samples[i]) * (a.samples[i] - b.samples[i]);
    return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
}

std::vector<float> soundSamples(sound::Sound which)
{
    SF_INFO info{};
    const std::string path = gameDirectory() + "/media/sounds/" + sound::soundFile(which).file;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> samples(file ? static_cast<std::size_t>(info.frames) : 0);
    if (file) {
        // Reads one float per frame, so the file has to be mono.
        sf_read_float(file, samples.data(), info.frames);
        sf_close(file);
    }
    return samples;
}

MusicFit fitMusic(const std::vector<FrameMix>& heard, std::size_t fromFrame)
{
    const std::vector<float> music = soundSamples(sound::Sound::Music);
    MusicFit fit;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        double product = 0, musicEnergy = 0, mixEnergy = 0;
        // Position in the music file. It advances through the frames before `fromFrame` too, since
        // the music starts with the first frame heard, and wraps at the file's end.
        std::size_t at = 0;
        for (std::size_t f = 0; f < heard.size(); ++f) {
            const std::size_t frameSamples = heard[f].samples.size() / 2;
            for (std::size_t i = 0; f >= fromFrame && i < frameSamples; ++i) {
                const double mixed = heard[f].samples[2 * i + channel];
                const double played = music[(at + i) % music.size()];
                product += mixed * played;
                musicEnergy += played * played;
                mixEnergy += mixed * mixed;
            }
            at += frameSamples;
        }
        // Least squares gain: a mix of exactly half the music, with music energy 4, has product 2
        // and mix energy 1, so the gain is 0.5 and the residual 1 - 0.5 * 2 = 0.
        const double gain = musicEnergy > 0 ? product / musicEnergy : 0;
        // The least squares residual: what the mix holds besides the music at that gain.
        const double residual = std::max(0.0, mixEnergy - gain * product);
        fit.gain[channel] = gain;
        fit.residualShare[channel] = mixEnergy > 0 ? std::sqrt(residual / mixEnergy) : 0;
    }
    return fit;
}

Ear::Ear(World& world)
    : world(world),
      stage(PApplicationTestAccess::installSound(world.app, AudioDevice::openLoopback(RATE_HZ))),
      listener(world.startListener())
{
}

// The game moves first, so the sound rendered is that of the frame just run. The frame that ends
// the game is still recorded, and `heard` and `masterShares` stay the same length.
bool Ear::frame(float dt)
{
    const bool going = world.frame(dt);
    FrameMix mix;
    // Samples per channel, rounded so that float error cannot drop one: 0.05 s gives 2205, and the
    // buffer holds 4410 floats.
    const int samples = static_cast<int>(std::lround(dt * RATE_HZ));
    mix.samples.resize(static_cast<std::size_t>(samples) * 2);
    stage->output()->render(mix.samples.data(), samples);
    heard.push_back(std::move(mix));
    masterShares.push_back(stage->masterShare());
    return going;
}

bool Ear::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!frame()) return false;
    }
    return true;
}

bool Ear::enterPlay()
{
    // Each press lasts one frame and is released before the wait, so the second is a fresh press.
    // The cast truncates to 125 frames, about 2.08 s, still past the lockout.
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
