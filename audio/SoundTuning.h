// How loud each sound plays and how far it carries, in one table; distances in world units.
// A source closer than its reference distance plays at its full gain; beyond it the gain
// falls as reference / distance (OpenAL's clamped inverse-distance model).
#pragma once

#include "audio/SoundNames.h"

#include <array>

namespace sound {

struct SoundTuning {
    Sound sound;
    float gain;
    // 0: flat, heard at the listener whatever the camera does.
    float referenceDistanceUnits;
    // Beyond this the sound grows no quieter (0: no such limit). The ship's own sounds keep
    // a floor, so that they stay with the player while the camera glides after a world wrap.
    float quietestDistanceUnits;
    // How fast the gain falls past the reference distance: 1 as the inverse of the distance,
    // more for a sound that belongs near its source only.
    float rolloff;
};

// In the order of Sound. The cues stand well clear of the music, which is the quietest.
constexpr std::array<SoundTuning, SOUND_FILES.size()> SOUND_TUNING = {{
    {Sound::Engine, 0.45f, 400.0f, 1200.0f, 1.0f},
    {Sound::Music, 0.35f, 0.0f, 0.0f, 1.0f},
    {Sound::StargateHum, 0.8f, 1500.0f, 0.0f, 2.0f},
    {Sound::ModeSwitch, 0.8f, 0.0f, 0.0f, 1.0f},
    {Sound::WorldWrap, 1.0f, 0.0f, 0.0f, 1.0f},
    {Sound::Pickup, 1.0f, 600.0f, 0.0f, 1.0f},
    {Sound::Delivery, 1.0f, 1500.0f, 0.0f, 1.0f},
    {Sound::TurboStinger, 1.0f, 400.0f, 1200.0f, 1.0f},
    {Sound::PowerLossStinger, 1.0f, 400.0f, 1200.0f, 1.0f},
    {Sound::PigStinger, 1.0f, 400.0f, 1200.0f, 1.0f},
    {Sound::DrunkStinger, 1.0f, 400.0f, 1200.0f, 1.0f},
    {Sound::BlindnessStinger, 1.0f, 400.0f, 1200.0f, 1.0f},
    {Sound::MalusTick, 0.6f, 0.0f, 0.0f, 1.0f},
    {Sound::InReach, 0.7f, 0.0f, 0.0f, 1.0f},
    {Sound::OnTarget, 0.7f, 0.0f, 0.0f, 1.0f},
    {Sound::Confirm, 0.9f, 0.0f, 0.0f, 1.0f},
    {Sound::Fanfare, 1.0f, 0.0f, 0.0f, 1.0f},
    {Sound::Fireworks, 1.0f, 4000.0f, 0.0f, 1.0f},
}};

constexpr const SoundTuning& tuning(Sound sound)
{
    return SOUND_TUNING[static_cast<std::size_t>(sound)];
}

// Music plays this much quieter in play than on the title and controls screens.
constexpr float MUSIC_IN_PLAY_SHARE = 0.6f;
// How many one-shot sounds may sound at once; a new one then takes the oldest one's place.
constexpr int ONE_SHOT_VOICES = 16;

}  // namespace sound
