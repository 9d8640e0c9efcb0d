// The game's sounds, each from a few sines, filtered noise and envelopes, all deterministic.
// Loops are built on a ring (see SoundBuilder): their tones and noise run on across the join.
#include "GameSounds.h"

#include "Noise.h"
#include "ResonantFilter.h"
#include "SoundShapes.h"

#include <array>
#include <cmath>

namespace media {
namespace sounds {

namespace {

// In seconds. all() applies it to one-shots, so a tail that has not yet died away ends without a
// click.
constexpr float FADE_OUT_SECONDS = 0.01f;

// A tone of harmonics 1..count falling off as 1/n^slope, at a frequency that may glide.
struct Harmonics {
    // Highest harmonic, counted from the fundamental at 1. Nothing caps it against the pitch, so
    // keep count times hertz below half the sample rate or the top harmonics alias.
    int count;
    float slope;
    // Takes its phase in cycles, not radians. The harmonics are whole multiples, so dropping whole
    // cycles from the phase leaves the result unchanged.
    float operator()(float phase) const
    {
        float sum = 0;
        // With slope 2 and count 3 the weights are 1, 1/4 and 1/9. The sum is not scaled back, so
        // more harmonics or a smaller slope also make the tone louder.
        for (int n = 1; n <= count; ++n) sum += sine(phase * static_cast<float>(n)) / std::pow(static_cast<float>(n), slope);
        return sum;
    }
};

// A glide from `from` to `to` hertz over `seconds`, exponential as the ear hears pitch.
float glide(float t, float from, float to, float seconds)
{
    // Clamped so the pitch holds at `to` once `seconds` have passed; several voices outlast their
    // glide. `seconds` must not be zero.
    const float share = std::fmin(1.0f, std::fmax(0.0f, t / seconds));
    // Equal times give equal ratios: 320 to 960 Hz passes 554 Hz at half time, not 640. Both ends
    // must be above zero.
    return from * std::pow(to / from, share);
}

// A voice whose frequency follows `hertz(t)`: the phase is the running integral.
template <class Hertz, class Shape, class Level>
std::function<float(float)> sweptVoice(Hertz hertz, Shape shape, Level level)
{
    // The closure carries its phase from call to call, so it must be called once per sample, in
    // order, and a fresh one made for each voice. `t` feeds just the pitch and the level.
    return [hertz, shape, level, phase = 0.0f](float t) mutable {
        const float out = shape(phase) * level(t);
        // Adds one sample's worth of cycles. Computing hertz(t) * t instead would bend the pitch,
        // because a change of frequency would then also shift all the cycles already played.
        phase += hertz(t) / sound::SAMPLE_RATE_HZ;
        // Keeps the phase in [0, 1) so float precision does not fade over a long voice. This needs
        // a shape that repeats every whole cycle; a partial such as the bell's 2.76 would jump at
        // each wrap.
        phase -= std::floor(phase);
        return out;
    };
}

// A bell: a sine with an inharmonic partial that dies faster.
std::function<float(float)> bell(float hertz, float level, float halfLife)
{
    // The pitches are fixed, so phase comes straight from `t` and no state is kept. For 784 Hz and
    // a half-life of 0.06 s, the upper partials lie near 2164 and 4234 Hz with half-lives of 0.024
    // and 0.012 s.
    return [=](float t) {
        return level * (sine(hertz * t) * decay(t, 0.004f, halfLife) +
                        0.3f * sine(2.76f * hertz * t) * decay(t, 0.004f, halfLife * 0.4f) +
                        0.12f * sine(5.4f * hertz * t) * decay(t, 0.004f, halfLife * 0.2f));
    };
}

// Band-limited noise: white noise through a resonant band-pass whose centre follows `hertz(t)`.
std::function<float(float)> bandNoise(std::uint32_t seed, float damping, std::function<float(float)> hertz,
                                      std::function<float(float)> level)
{
    // Generator and filter live inside the closure and advance on each call, so samples must be
    // asked for in order. The same seed gives the same noise; give voices different seeds to keep
    // them from sounding alike.
    return [noise = Noise(seed), filter = ResonantFilter(damping), hertz, level](float t) mutable {
        filter.tune(hertz(t));
        return filter.bandPass(noise.next()) * level(t);
    };
}

// Low noise: white noise through two resonant low-pass stages at `hertz`.
std::function<float(float)> lowNoise(std::uint32_t seed, float hertz, float damping, std::function<float(float)> level)
{
    // Each stage needs its own filter state. Running both at one cutoff makes the treble fall away
    // twice as steeply as one stage would.
    return [noise = Noise(seed), first = ResonantFilter(damping), second = ResonantFilter(damping), hertz, level](
               float t) mutable {
        first.tune(hertz);
        second.tune(hertz);
        return second.lowPass(first.lowPass(noise.next())) * level(t);
    };
}

// Lets a fixed pitch or level go where bandNoise and lowNoise expect a function of time.
std::function<float(float)> constant(float value)
{
    return [value](float) { return value; };
}

SoundBuilder engine(const sound::SoundFile& file)
{
    // 55 Hz and everything built on it repeat a whole number of times in two seconds.
    const float seconds = file.seconds;
    constexpr float base = 55.0f;
    SoundBuilder s(seconds, file.loops);
    s.addVoice(0, seconds, [](float t) {
        const float pulse = 0.75f + 0.25f * sine(base * 0.5f * t);
        return pulse * Harmonics{14, 1.2f}(base * t) + 0.12f * sine(20 * base * t);
    });
    SoundBuilder rumble(seconds, file.loops);
    rumble.addVoice(0, seconds, lowNoise(11, 180, 0.7f, constant(1)));
    SoundBuilder hiss(seconds, file.loops);
    hiss.addVoice(0, seconds, [band = bandNoise(12, 0.8f, constant(2200), constant(1)), low = ResonantFilter(1.0f)](float t) mutable {
        low.tune(3500);
        return low.lowPass(band(t));
    });
    s.normalise(1);
    rumble.normalise(1);
    hiss.normalise(1);
    s.mix(rumble, 0.5f);
    s.mix(hiss, 0.12f);
    return s;
}

// The music's sections: a bass root, a pad of four notes, and which phrase the melody plays
// over them, from the pad's notes moved up by `melodyShift` semitones; every other section a
// soft bell arpeggio fills in under the melody. Notes are MIDI numbers.
struct MusicSection {
    int bass;
    std::array<int, 4> pad;
    int phrase;
    int melodyShift;
    bool arpeggio;
};
constexpr std::array<MusicSection, 16> MUSIC_SECTIONS = {{
    {38, {50, 53, 57, 60}, 4, 24, false},  // D minor 7
    {34, {58, 62, 65, 69}, 0, 12, true},   // B flat major 7
    {43, {46, 50, 53, 55}, 2, 24, false},  // G minor 7
    {45, {57, 61, 64, 67}, 1, 12, true},   // A 7
    {41, {53, 57, 60, 64}, 3, 12, false},  // F major 7
    {36, {60, 62, 64, 67}, 4, 12, true},   // C add 9
    {40, {43, 46, 50, 52}, 0, 24, false},  // E half-diminished
    {33, {64, 67, 71, 73}, 2, 12, true},   // A 9, high
    {38, {62, 64, 65, 69}, 1, 12, false},  // D minor add 9
    {39, {51, 55, 58, 62}, 3, 12, true},   // E flat major 7
    {36, {60, 63, 67, 70}, 0, 12, false},  // C minor 7
    {41, {45, 48, 53, 57}, 4, 24, true},   // F, low
    {46, {67, 70, 74, 77}, 2, 0, false},   // G minor 7 over B flat, high
    {31, {55, 58, 62, 69}, 3, 12, true},   // G minor 9
    {45, {57, 62, 64, 69}, 1, 12, false},  // A suspended
    {33, {49, 52, 55, 57}, 0, 12, true},   // A 7, leading home
}};
// A phrase: its notes (0-3 the pad's, 4 the first an octave up) and their lengths in beats,
// eight beats a section.
struct MusicPhrase {
    std::array<int, 6> notes;
    std::array<float, 6> beats;
};
constexpr std::array<MusicPhrase, 5> MUSIC_PHRASES = {{
    {{0, 1, 2, 1, 3, -1}, {2, 1, 1, 2, 2, 0}},
    {{2, 3, 4, 3, 1, 2}, {1, 1, 1, 1, 3, 1}},
    {{4, 2, 3, 1, -1, -1}, {3, 1, 2, 2, 0, 0}},
    {{1, 2, 0, 1, 2, 3}, {1.5f, 0.5f, 1, 1, 2, 2}},
    {{3, 4, 2, -1, -1, -1}, {4, 2, 2, 0, 0, 0}},
}};
constexpr float MUSIC_BEAT_SECONDS = 0.75f;
constexpr int MUSIC_BEATS_A_SECTION = 8;

float hertzOfNote(int note)
{
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// The melody's voice: a soft reed, a slow attack and a late vibrato, ringing a little past its
// length into the next note.
std::function<float(float)> melodyNote(float hertz, float seconds, float level)
{
    return [=, phase = 0.0f](float t) mutable {
        const float attack = std::fmin(1.0f, t / 0.06f);
        const float fall = t < seconds ? 1.0f - 0.3f * t / seconds : 0.7f * std::fmax(0.0f, 1.0f - (t - seconds) / 0.3f);
        const float vibrato = 1.0f + 0.004f * std::fmin(1.0f, std::fmax(0.0f, t - 0.3f)) * sine(5.0f * t);
        const float out = level * attack * fall * (sine(phase) + 0.3f * sine(2 * phase) + 0.08f * sine(3 * phase));
        phase += hertz * vibrato / sound::SAMPLE_RATE_HZ;
        phase -= std::floor(phase);
        return out;
    };
}

SoundBuilder music(const sound::SoundFile& file)
{
    // Sixteen sections, each chord's pad fading into the next and the last into the first
    // across the join, with a melody over them that changes phrase, rhythm and register from
    // section to section: the piece runs long before it comes round again.
    const float seconds = file.seconds;
    constexpr float sectionSeconds = MUSIC_BEAT_SECONDS * MUSIC_BEATS_A_SECTION;
    constexpr float crossfade = 3.0f;
    SoundBuilder s(seconds, file.loops);
    for (std::size_t c = 0; c < MUSIC_SECTIONS.size(); ++c) {
        const MusicSection& section = MUSIC_SECTIONS[c];
        const float sectionStart = static_cast<float>(c) * sectionSeconds;
        const float start = sectionStart - crossfade / 2;
        const float length = sectionSeconds + crossfade;
        for (int padNote : section.pad) {
            const float note = hertzOfNote(padNote);
            for (float detune : {0.997f, 1.0f, 1.003f}) {
                s.addVoice(start, length, [=](float t) {
                    const float swell = std::fmin(1.0f, std::fmin(t, length - t) / crossfade);
                    const float level = swell * swell * (3 - 2 * swell);
                    const float tremolo = 0.85f + 0.15f * sine(0.25f * t + note * 0.01f);
                    return 0.07f * level * tremolo *
                           (sine(note * detune * t) + 0.25f * sine(2 * note * detune * t));
                });
            }
        }
        // The bass root.
        const float root = hertzOfNote(section.bass);
        s.addVoice(start, length, [=](float t) {
            const float swell = std::fmin(1.0f, std::fmin(t, length - t) / crossfade);
            return 0.18f * swell * swell * (sine(root * t) + 0.2f * sine(2 * root * t));
        });
        // The melody.
        const MusicPhrase& phrase = MUSIC_PHRASES[static_cast<std::size_t>(section.phrase)];
        float at = sectionStart;
        for (std::size_t n = 0; n < phrase.notes.size() && phrase.notes[n] >= 0; ++n) {
            const int which = phrase.notes[n];
            const int note = (which == 4 ? section.pad[0] + 12 : section.pad[static_cast<std::size_t>(which)]) +
                             section.melodyShift;
            const float noteSeconds = phrase.beats[n] * MUSIC_BEAT_SECONDS;
            s.addVoice(at, noteSeconds + 0.3f, melodyNote(hertzOfNote(note), noteSeconds, n == 0 ? 0.2f : 0.16f));
            at += noteSeconds;
        }
        // Eight bell notes an octave over the pad.
        if (section.arpeggio) {
            constexpr std::array<int, 8> pattern = {0, 2, 3, 1, 2, 3, 1, 2};
            for (std::size_t n = 0; n < pattern.size(); ++n) {
                const float bellAt = sectionStart + static_cast<float>(n) * MUSIC_BEAT_SECONDS;
                s.addVoice(bellAt, 2.5f, bell(hertzOfNote(section.pad[pattern[n]] + 12), n % 4 == 0 ? 0.07f : 0.045f, 0.45f));
            }
        }
    }
    s.addEchoes(0.375f, 0.35f, 3);
    return s;
}

SoundBuilder stargateHum(const sound::SoundFile& file)
{
    // A chord on a low root, every partial a whole number of cycles on the ring (multiples of
    // a quarter hertz in four seconds): most of its power lies above 150 Hz, where headphones
    // and small speakers alike play it, and the upper partials beat and swell slowly.
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    s.addVoice(0, seconds, [](float t) {
        const float swell = 0.6f + 0.4f * sine(0.25f * t);
        const float other = 0.6f + 0.4f * sine(0.25f * t + 0.5f);
        return 0.45f * sine(55.0f * t) + 0.3f * sine(110.0f * t) + 0.5f * sine(165.0f * t) +
               swell * (0.4f * sine(220.0f * t) + 0.4f * sine(220.5f * t)) + other * 0.3f * sine(330.0f * t) +
               swell * 0.18f * sine(440.25f * t) + other * 0.1f * sine(660.0f * t);
    });
    // A faint shimmer of noise about 900 Hz.
    SoundBuilder shimmer(seconds, file.loops);
    shimmer.addVoice(0, seconds, bandNoise(21, 0.5f, constant(900), constant(1)));
    s.normalise(1);
    shimmer.normalise(1);
    s.mix(shimmer, 0.08f);
    return s;
}

SoundBuilder modeSwitch(const sound::SoundFile& file)
{
    SoundBuilder s(file.seconds, file.loops);
    s.addVoice(0.0f, 0.15f, [](float t) { return decay(t, 0.004f, 0.04f) * (sine(660 * t) + 0.3f * sine(1320 * t)); });
    s.addVoice(0.1f, 0.2f, [](float t) { return decay(t, 0.004f, 0.05f) * (sine(990 * t) + 0.3f * sine(1980 * t)); });
    return s;
}

SoundBuilder worldWrap(const sound::SoundFile& file)
{
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    s.addVoice(0, seconds,
               bandNoise(31, 0.35f,
                         [](float t) { return t < 0.35f ? glide(t, 300, 3200, 0.35f) : glide(t - 0.35f, 3200, 500, 0.55f); },
                         [](float t) { return t < 0.35f ? t / 0.35f : envelope(t - 0.35f, 0.0f, 0.55f); }));
    return s;
}

SoundBuilder pickup(const sound::SoundFile& file)
{
    // The fire on the crate (crackles), then the ghost crate growing (a rising shimmer).
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    Noise when(41);
    for (int crackle = 0; crackle < 26; ++crackle) {
        const float at = 0.55f * (0.5f + 0.5f * when.next());
        const float pitch = 1500 + 1200 * when.next();
        s.addVoice(at, 0.03f, bandNoise(100 + static_cast<std::uint32_t>(crackle), 0.6f, constant(pitch),
                                        [](float t) { return 0.6f * decay(t, 0.0005f, 0.004f); }));
    }
    s.addVoice(0.0f, 0.5f, bandNoise(42, 1.2f, constant(700), [](float t) { return 0.25f * envelope(t, 0.05f, 0.5f); }));
    s.addVoice(0.15f, 0.85f,
               sweptVoice([](float t) { return glide(t, 320, 960, 0.8f) * (1 + 0.01f * sine(7 * t)); },
                          Harmonics{4, 1.5f}, [](float t) { return 0.35f * envelope(t, 0.3f, 0.85f); }));
    return s;
}

SoundBuilder delivery(const sound::SoundFile& file)
{
    // The beam (a buzzing tone under a falling filter), then the marker's chime.
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    s.addVoice(0, 0.65f, [filter = ResonantFilter(0.4f)](float t) mutable {
        filter.tune(glide(t, 2400, 500, 0.65f));
        const float tone = Harmonics{16, 1.0f}(220 * t + 0.004f * sine(9 * t));
        return 0.5f * envelope(t, 0.03f, 0.65f) * filter.bandPass(tone);
    });
    for (float note : {1046.5f, 1318.5f, 1568.0f})
        s.addVoice(0.55f, 1.05f, bell(note, 0.3f, 0.3f));
    return s;
}

SoundBuilder turboStinger(const sound::SoundFile& file)
{
    // A quick rising arpeggio over a revving sweep.
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    const std::array<float, 4> notes = {440.0f, 554.4f, 659.3f, 880.0f};
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const float length = n + 1 == notes.size() ? 0.45f : 0.12f;
        s.addVoice(0.07f * static_cast<float>(n), length, [=](float t) {
            return 0.3f * decay(t, 0.003f, n + 1 == notes.size() ? 0.12f : 0.05f) * Harmonics{8, 1.0f}(notes[n] * t) *
                   envelope(t, 0.0f, length);
        });
    }
    s.addVoice(0, 0.7f, bandNoise(51, 0.3f, [](float t) { return glide(t, 400, 4000, 0.6f); },
                                  [](float t) { return 0.4f * envelope(t, 0.2f, 0.7f); }));
    return s;
}

SoundBuilder powerLossStinger(const sound::SoundFile& file)
{
    // A power-down: a hollow tone falling an octave and more, stuttering as it goes.
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    s.addVoice(0, seconds,
               sweptVoice([](float t) { return glide(t, 700, 70, 0.85f); },
                          [](float p) { return sine(p) + sine(3 * p) / 3 + sine(5 * p) / 5; },
                          [](float t) { return envelope(t, 0.01f, 0.9f) * (0.7f + 0.3f * sine(18 * t)); }));
    return s;
}

SoundBuilder pigStinger(const sound::SoundFile& file)
{
    // Two grunts: a nasal buzz through two formants, its pitch falling.
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    for (float at : {0.0f, 0.3f}) {
        const float length = at == 0.0f ? 0.2f : 0.3f;
        s.addVoice(at, length, [=, low = ResonantFilter(0.25f), high = ResonantFilter(0.3f), phase = 0.0f](float t) mutable {
            const float hertz = glide(t, 210, 140, length);
            phase += hertz / sound::SAMPLE_RATE_HZ;
            phase -= std::floor(phase);
            const float buzz = 2 * phase - 1;  // a saw: rich in harmonics
            low.tune(850);
            high.tune(1500);
            return envelope(t, 0.02f, length) * (low.bandPass(buzz) + 0.6f * high.bandPass(buzz));
        });
    }
    s.process([smooth = ResonantFilter(1.2f)](float in) mutable {
        smooth.tune(2500);
        return smooth.lowPass(in);
    });
    return s;
}

SoundBuilder drunkStinger(const sound::SoundFile& file)
{
    // Two tones a semitone apart, wobbling and sagging.
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    for (float base : {440.0f, 466.2f}) {
        s.addVoice(0, seconds,
                   sweptVoice([=](float t) { return glide(t, base, base * 0.7f, 0.9f) * (1 + 0.05f * sine(5.5f * t)); },
                              Harmonics{3, 1.0f}, [](float t) { return 0.4f * envelope(t, 0.03f, 0.9f); }));
    }
    return s;
}

SoundBuilder blindnessStinger(const sound::SoundFile& file)
{
    // A dark drop: a falling thump under a muffled rush.
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    s.addVoice(0, seconds,
               sweptVoice([](float t) { return glide(t, 120, 40, 0.5f); }, Harmonics{2, 1.0f},
                          [](float t) { return decay(t, 0.005f, 0.2f) * envelope(t, 0.0f, 0.9f); }));
    s.addVoice(0, seconds, [noise = Noise(61), first = ResonantFilter(0.8f), second = ResonantFilter(0.8f)](float t) mutable {
        first.tune(glide(t, 900, 150, 0.9f));
        second.tune(glide(t, 900, 150, 0.9f));
        return 0.5f * envelope(t, 0.05f, 0.9f) * second.lowPass(first.lowPass(noise.next()));
    });
    return s;
}

SoundBuilder malusTick(const sound::SoundFile& file)
{
    SoundBuilder s(file.seconds, file.loops);
    s.addVoice(0, 0.08f, [](float t) { return decay(t, 0.001f, 0.012f) * (sine(1250 * t) + 0.2f * sine(2500 * t)); });
    return s;
}

SoundBuilder inReach(const sound::SoundFile& file)
{
    SoundBuilder s(file.seconds, file.loops);
    s.addVoice(0.0f, 0.25f, bell(784, 0.6f, 0.06f));
    s.addVoice(0.07f, 0.18f, bell(1175, 0.5f, 0.05f));
    return s;
}

SoundBuilder onTarget(const sound::SoundFile& file)
{
    SoundBuilder s(file.seconds, file.loops);
    s.addVoice(0.0f, 0.3f, bell(1319, 0.5f, 0.07f));
    s.addVoice(0.0f, 0.3f, bell(1760, 0.4f, 0.07f));
    return s;
}

SoundBuilder confirm(const sound::SoundFile& file)
{
    SoundBuilder s(file.seconds, file.loops);
    s.addVoice(0.0f, 0.2f, [](float t) { return decay(t, 0.003f, 0.04f) * Harmonics{3, 2.0f}(523.25f * t); });
    s.addVoice(0.09f, 0.26f, [](float t) { return decay(t, 0.003f, 0.06f) * Harmonics{3, 2.0f}(783.99f * t); });
    return s;
}

// A brass note: a saw-like tone whose brightness swells with its level.
std::function<float(float)> brass(float hertz, float length, float level)
{
    // Brightness follows loudness: the cutoff runs from 1.5 times the note when silent to 6.5
    // times at full level, or 588 to 2548 Hz for a 392 Hz note.
    return [=, filter = ResonantFilter(0.7f), phase = 0.0f](float t) mutable {
        const float shape = envelope(t, 0.04f, length);
        filter.tune(hertz * (1.5f + 5.0f * shape));
        // Vibrato waits 0.3 s, so the short notes stay straight. At that moment 5 Hz has made 1.5
        // cycles, where the sine is zero, so it enters without a jump in pitch.
        phase += hertz * (1 + (t > 0.3f ? 0.004f * sine(5 * t) : 0.0f)) / sound::SAMPLE_RATE_HZ;
        phase -= std::floor(phase);
        return level * shape * filter.lowPass(Harmonics{10, 1.0f}(phase));
    };
}

SoundBuilder fanfare(const sound::SoundFile& file)
{
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    for (float at : {0.0f, 0.16f, 0.32f}) s.addVoice(at, 0.14f, brass(392.0f, 0.14f, 0.5f));
    s.addVoice(0.48f, 0.4f, brass(523.25f, 0.4f, 0.5f));
    s.addVoice(0.9f, 0.3f, brass(659.25f, 0.3f, 0.5f));
    s.addVoice(1.22f, 1.95f, brass(783.99f, 1.95f, 0.5f));
    s.addVoice(1.22f, 1.95f, brass(523.25f, 1.95f, 0.35f));
    s.addVoice(1.22f, 1.95f, brass(329.63f, 1.95f, 0.35f));
    s.addVoice(1.22f, 1.95f, brass(130.81f, 1.95f, 0.35f));
    return s;
}

SoundBuilder fireworks(const sound::SoundFile& file)
{
    // Rockets whistle up, burst and crackle.
    const float seconds = file.seconds;
    SoundBuilder s(seconds, file.loops);
    Noise random(71);
    const std::array<float, 5> bursts = {0.45f, 1.1f, 1.6f, 2.3f, 2.8f};
    for (std::size_t b = 0; b < bursts.size(); ++b) {
        const float top = 1800 + 600 * random.next();
        s.addVoice(bursts[b] - 0.4f, 0.4f,
                   sweptVoice([=](float t) { return glide(t, 700, top, 0.4f); }, [](float p) { return sine(p); },
                              [](float t) { return 0.12f * envelope(t, 0.3f, 0.4f); }));
        s.addVoice(bursts[b], 0.6f, [noise = Noise(80 + static_cast<std::uint32_t>(b)), filter = ResonantFilter(1.0f)](float t) mutable {
            filter.tune(glide(t, 2500, 200, 0.3f));
            // The bang: a burst of noise darkening as it goes, over a short thump.
            return decay(t, 0.002f, 0.06f) * filter.lowPass(noise.next()) * 1.5f + decay(t, 0.002f, 0.05f) * 0.2f * sine(70 * t);
        });
        for (int crackle = 0; crackle < 30; ++crackle) {
            const float at = bursts[b] + 0.1f + 0.9f * (0.5f + 0.5f * random.next());
            const float level = 0.35f * std::exp2(-(at - bursts[b]) / 0.4f);
            s.addVoice(at, 0.02f, bandNoise(200 + static_cast<std::uint32_t>(b * 40 + crackle), 0.5f,
                                            constant(3000 + 1500 * random.next()),
                                            [=](float t) { return level * decay(t, 0.0005f, 0.003f); }));
        }
    }
    return s;
}

// Each sound's recipe, in the order of Sound: a new sound does not build without its own.
struct Recipe {
    sound::Sound sound;
    SoundBuilder (*make)(const sound::SoundFile& file);
};
using sound::Sound;
constexpr std::array RECIPES = {
    Recipe{Sound::Engine, engine},
    Recipe{Sound::Music, music},
    Recipe{Sound::StargateHum, stargateHum},
    Recipe{Sound::ModeSwitch, modeSwitch},
    Recipe{Sound::WorldWrap, worldWrap},
    Recipe{Sound::Pickup, pickup},
    Recipe{Sound::Delivery, delivery},
    Recipe{Sound::TurboStinger, turboStinger},
    Recipe{Sound::PowerLossStinger, powerLossStinger},
    Recipe{Sound::PigStinger, pigStinger},
    Recipe{Sound::DrunkStinger, drunkStinger},
    Recipe{Sound::BlindnessStinger, blindnessStinger},
    Recipe{Sound::MalusTick, malusTick},
    Recipe{Sound::InReach, inReach},
    Recipe{Sound::OnTarget, onTarget},
    Recipe{Sound::Confirm, confirm},
    Recipe{Sound::Fanfare, fanfare},
    Recipe{Sound::Fireworks, fireworks},
};
static_assert(sound::inOrderOfSound(RECIPES), "RECIPES has a recipe for every sound, in the order of Sound");

}  // namespace

std::vector<std::pair<sound::SoundFile, SoundBuilder>> all()
{
    std::vector<std::pair<sound::SoundFile, SoundBuilder>> made;
    for (const sound::SoundFile& file : sound::SOUND_FILES) {
        // The recipe makes the sound as long as its file and as a loop if it is one.
        SoundBuilder s = RECIPES[sound::indexOf(file.sound)].make(file);
        if (!file.loops) s.fadeOutEnd(FADE_OUT_SECONDS);
        s.normalise(sound::FILE_PEAK);
        made.emplace_back(file, std::move(s));
    }
    return made;
}

}  // namespace sounds
}  // namespace media
