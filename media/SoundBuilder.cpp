// The sound canvas and the WAV writer.
#include "SoundBuilder.h"

#include "audio/SoundNames.h"

#include <OgreException.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace media {

namespace {
constexpr float TWO_PI = 6.28318530718f;
constexpr float FULL_SCALE_16_BIT = 32767.0f;
constexpr float VOICE_END_FADE_SECONDS = 0.004f;
constexpr float RING_JOIN_SECONDS = 0.05f;
}  // namespace

SoundBuilder::SoundBuilder(float seconds, bool loops)
    : samples(static_cast<std::size_t>(sound::framesOf(seconds)), 0.0f),
      isLoop(loops)
{
}

float SoundBuilder::seconds() const
{
    return static_cast<float>(samples.size()) / sound::SAMPLE_RATE_HZ;
}

void SoundBuilder::addVoice(float startSeconds, float lengthSeconds, const std::function<float(float)>& voice)
{
    const long start = std::lround(startSeconds * sound::SAMPLE_RATE_HZ);
    const long length = std::lround(lengthSeconds * sound::SAMPLE_RATE_HZ);
    const long size = frames();
    if (isLoop && length >= size) {
        addRingVoice(start, voice);
        return;
    }
    // A voice that stops short of the whole sound fades out over its last few milliseconds
    // instead of stopping dead, which would click.
    const long fade = std::min(length, sound::framesOf(VOICE_END_FADE_SECONDS));
    for (long i = 0; i < length; ++i) {
        long at = start + i;
        if (isLoop) at = ((at % size) + size) % size;
        else if (at < 0 || at >= size) continue;
        float value = voice(static_cast<float>(i) / sound::SAMPLE_RATE_HZ);
        if (length - i <= fade) value *= static_cast<float>(length - i) / static_cast<float>(fade + 1);
        samples[static_cast<std::size_t>(at)] += value;
    }
}

void SoundBuilder::addRingVoice(long start, const std::function<float(float)>& voice)
{
    // A voice that fills the whole ring joins itself: it runs on a little past the ring's end
    // and that overrun fades into its start as its start fades in, so that noise, which never
    // repeats by itself, has no step at the join either. The fade is linear: a tone that does
    // repeat on the ring is the same on both sides and comes out unchanged.
    const long size = frames();
    const long overlap = std::min(size / 2, sound::framesOf(RING_JOIN_SECONDS));
    std::vector<float> made(static_cast<std::size_t>(size + overlap));
    for (long i = 0; i < size + overlap; ++i) made[static_cast<std::size_t>(i)] = voice(static_cast<float>(i) / sound::SAMPLE_RATE_HZ);
    for (long i = 0; i < size; ++i) {
        float value = made[static_cast<std::size_t>(i)];
        if (i < overlap) {
            const float share = (static_cast<float>(i) + 0.5f) / static_cast<float>(overlap);
            value = value * share + made[static_cast<std::size_t>(size + i)] * (1 - share);
        }
        samples[static_cast<std::size_t>(((start + i) % size + size) % size)] += value;
    }
}

void SoundBuilder::process(const std::function<float(float)>& filter)
{
    if (isLoop) {
        // The results are dropped on purpose: this lap only moves the filter's own state, and the
        // samples stay unfiltered for the real pass.
        for (float s : samples) filter(s);
    }
    for (float& s : samples) s = filter(s);
}

void SoundBuilder::addEchoes(float delaySeconds, float feedback, int copies)
{
    // addVoice writes into samples, so without this copy each echo would also repeat the echoes
    // before it.
    const std::vector<float> dry = samples;
    float gain = 1.0f;
    for (int copy = 1; copy <= copies; ++copy) {
        // A feedback of 0.5 gives copies at 0.5, 0.25 and 0.125.
        gain *= feedback;
        const float g = gain;
        addVoice(delaySeconds * static_cast<float>(copy), static_cast<float>(dry.size()) / sound::SAMPLE_RATE_HZ,
                 [&dry, g](float t) {
                     const auto at = static_cast<std::size_t>(std::lround(t * sound::SAMPLE_RATE_HZ));
                     return at < dry.size() ? g * dry[at] : 0.0f;
                 });
    }
}

void SoundBuilder::mix(const SoundBuilder& other, float gain)
{
    for (std::size_t i = 0; i < samples.size() && i < other.samples.size(); ++i) samples[i] += gain * other.samples[i];
}

void SoundBuilder::fadeOutEnd(float seconds)
{
    // At least one frame, so the division below is never by zero, and at most the whole sound.
    // With 4 frames the ending is scaled by 0.75, 0.5, 0.25 and 0.
    const long fade = std::min(frames(), std::max(1L, sound::framesOf(seconds)));
    for (long i = 0; i < fade; ++i)
        samples[static_cast<std::size_t>(frames() - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fade);
}

void SoundBuilder::normalise(float peak)
{
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    // Silence has no peak to scale from and would divide by zero.
    if (largest <= 0) return;
    for (float& s : samples) s *= peak / largest;
}

void SoundBuilder::save(const std::string& path) const
{
    SF_INFO info{};
    info.samplerate = sound::SAMPLE_RATE_HZ;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        OGRE_EXCEPT(Ogre::Exception::ERR_CANNOT_WRITE_TO_FILE,
                    "Cannot write sound '" + path + "': " + sf_strerror(nullptr), "SoundBuilder::save");
    }
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        // Clamping comes first because a sample such as 1.3 would not fit in a short; it becomes
        // 32767.
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * FULL_SCALE_16_BIT));
    });
    const sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closed before the count is checked, so the exception cannot leak the handle.
    sf_close(file);
    if (written != static_cast<sf_count_t>(pcm.size())) {
        OGRE_EXCEPT(Ogre::Exception::ERR_CANNOT_WRITE_TO_FILE, "Cannot write all of sound '" + path + "'.",
                    "SoundBuilder::save");
    }
}

}  // namespace media
