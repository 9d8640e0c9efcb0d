// The sound contract: every sound file the game plays, how long the media tool makes it and
// whether it loops. The media tool writes these files, the start-up check reads them against
// this table and the sound system plays them by their place in it.
#pragma once

#include <array>
#include <cstddef>

namespace sound {

// Every file is 16-bit mono at this rate: positional sources must be mono, and one rate lets
// the check count frames exactly.
constexpr int SAMPLE_RATE_HZ = 44100;

enum class Sound {
    Engine,
    Music,
    StargateHum,
    ModeSwitch,
    WorldWrap,
    Pickup,
    Delivery,
    TurboStinger,
    PowerLossStinger,
    PigStinger,
    DrunkStinger,
    BlindnessStinger,
    MalusTick,
    InReach,
    OnTarget,
    Confirm,
    Fanfare,
    Fireworks,
};

struct SoundFile {
    Sound sound;
    const char* file;
    // Exact length: a file with fewer frames was cut short.
    float seconds;
    bool loops;
};

// In the order of Sound.
constexpr std::array<SoundFile, 18> SOUND_FILES = {{
    {Sound::Engine, "engine.wav", 2.0f, true},
    {Sound::Music, "music.wav", 24.0f, true},
    {Sound::StargateHum, "stargate_hum.wav", 4.0f, true},
    {Sound::ModeSwitch, "mode_switch.wav", 0.3f, false},
    {Sound::WorldWrap, "world_wrap.wav", 0.9f, false},
    {Sound::Pickup, "pickup.wav", 1.0f, false},
    {Sound::Delivery, "delivery.wav", 1.6f, false},
    {Sound::TurboStinger, "malus_turbo.wav", 0.8f, false},
    {Sound::PowerLossStinger, "malus_power_loss.wav", 0.9f, false},
    {Sound::PigStinger, "malus_pig.wav", 0.7f, false},
    {Sound::DrunkStinger, "malus_drunk.wav", 0.9f, false},
    {Sound::BlindnessStinger, "malus_blindness.wav", 0.9f, false},
    {Sound::MalusTick, "malus_tick.wav", 0.08f, false},
    {Sound::InReach, "in_reach.wav", 0.25f, false},
    {Sound::OnTarget, "on_target.wav", 0.3f, false},
    {Sound::Confirm, "confirm.wav", 0.35f, false},
    {Sound::Fanfare, "fanfare.wav", 3.2f, false},
    {Sound::Fireworks, "fireworks.wav", 4.0f, false},
}};

constexpr const SoundFile& soundFile(Sound sound)
{
    return SOUND_FILES[static_cast<std::size_t>(sound)];
}

constexpr long framesOf(float seconds)
{
    return static_cast<long>(seconds * SAMPLE_RATE_HZ + 0.5f);
}

constexpr long frameCount(const SoundFile& file)
{
    return framesOf(file.seconds);
}

// Every file peaks at this level: the game sets each one's loudness by its gain, and no
// file reaches full scale.
constexpr float FILE_PEAK = 0.8f;

}  // namespace sound
