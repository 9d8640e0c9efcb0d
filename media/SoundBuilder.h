// A mono sound being synthesised, in floats at the game's one sample rate, written as a 16-bit
// WAV file through libsndfile. A looping sound is a ring: whatever runs past its end goes on
// from its start, so the join is as smooth as any other instant of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace media {

class SoundBuilder {
public:
    SoundBuilder(float seconds, bool loops);

    long frames() const { return static_cast<long>(samples.size()); }
    float seconds() const;
    bool loops() const { return isLoop; }
    const std::vector<float>& data() const { return samples; }

    // Adds `voice(t)` for t in seconds over [0, length) from `startSeconds` on. A ring takes
    // what runs past its end at its start; a one-shot sound drops it.
    void addVoice(float startSeconds, float lengthSeconds, const std::function<float(float)>& voice);
    // Filters the whole sound through `filter`, a sample at a time in order. On a ring the filter
    // first runs one lap to settle, so its state at the end carries into the start.
    void process(const std::function<float(float)>& filter);
    // Echoes: copies `delaySeconds` later, each `feedback` times the one before.
    void addEchoes(float delaySeconds, float feedback, int copies);
    // Adds another sound of the same length, times `gain`.
    void mix(const SoundBuilder& other, float gain);
    // A one-shot sound ends in silence: the last `seconds` fade out.
    void fadeOutEnd(float seconds);
    // Scales the sound so that its largest sample is `peak`.
    void normalise(float peak);

    void save(const std::string& path) const;

private:
    void addRingVoice(long start, const std::function<float(float)>& voice);

    std::vector<float> samples;
    bool isLoop;
};

}  // namespace media
