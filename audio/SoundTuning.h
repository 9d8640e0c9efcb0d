// How loud each sound plays, on which bus, and how far it carries, in one table; distances in
// world units. A source closer than its reference distance plays at its full gain; beyond it
// the gain falls as reference / distance (OpenAL's clamped inverse-distance model).
#pragma once

#include "audio/SoundNames.h"

#include <array>
#include <cstdint>

namespace sound {

// The two groups whose levels the player may set apart; the mute silences both.
enum class Bus { Music, Effects };

struct SoundTuning {
    Sound sound;
    Bus bus = Bus::Effects;
    float gain;
    // 0: flat, heard at the listener whatever the camera does.
    float referenceDistanceUnits = 0;
    // Beyond this the sound grows no quieter (0: no such limit). The ship's own sounds keep
    // a floor, so that they stay with the player while the camera glides after a world wrap.
    float quietestDistanceUnits = 0;
    // How fast the gain falls past the reference distance: 1 as the inverse of the distance,
    // more for a sound that belongs near its source only.
    float rolloff = 1;
    // A cue heard again and again plays each time at a slightly other pitch and level, so
    // that no two plays sound alike.
    bool varies = false;
};

// In the order of Sound (checked below). The cues stand well clear of the music, which is the
// quietest.
constexpr std::array SOUND_TUNING = {
    SoundTuning{.sound = Sound::Engine, .gain = 0.7f, .referenceDistanceUnits = 400, .quietestDistanceUnits = 1200},
    SoundTuning{.sound = Sound::Music, .bus = Bus::Music, .gain = 0.67f},
    SoundTuning{.sound = Sound::StargateHum, .gain = 0.33f, .referenceDistanceUnits = 1500, .rolloff = 2},
    SoundTuning{.sound = Sound::ModeSwitch, .gain = 0.47f, .varies = true},
    SoundTuning{.sound = Sound::WorldWrap, .gain = 0.56f, .varies = true},
    SoundTuning{.sound = Sound::Pickup, .gain = 0.63f, .referenceDistanceUnits = 600, .varies = true},
    SoundTuning{.sound = Sound::Delivery, .gain = 0.65f, .referenceDistanceUnits = 1500, .varies = true},
    SoundTuning{.sound = Sound::TurboStinger, .gain = 0.62f, .referenceDistanceUnits = 400, .quietestDistanceUnits = 1200, .varies = true},
    SoundTuning{.sound = Sound::PowerLossStinger, .gain = 0.36f, .referenceDistanceUnits = 400,
                .quietestDistanceUnits = 1200, .varies = true},
    SoundTuning{.sound = Sound::PigStinger, .gain = 1.0f, .referenceDistanceUnits = 400, .quietestDistanceUnits = 1200, .varies = true},
    SoundTuning{.sound = Sound::DrunkStinger, .gain = 0.54f, .referenceDistanceUnits = 400, .quietestDistanceUnits = 1200, .varies = true},
    SoundTuning{.sound = Sound::BlindnessStinger, .gain = 0.61f, .referenceDistanceUnits = 400,
                .quietestDistanceUnits = 1200, .varies = true},
    SoundTuning{.sound = Sound::MalusTick, .gain = 0.6f},
    SoundTuning{.sound = Sound::InReach, .gain = 0.5f, .varies = true},
    SoundTuning{.sound = Sound::OnTarget, .gain = 0.5f, .varies = true},
    SoundTuning{.sound = Sound::Confirm, .gain = 0.53f, .varies = true},
    SoundTuning{.sound = Sound::Fanfare, .gain = 0.8f},
    SoundTuning{.sound = Sound::Fireworks, .gain = 1.0f, .referenceDistanceUnits = 4000},
};
static_assert(inOrderOfSound(SOUND_TUNING), "SOUND_TUNING has a row for every sound, in the order of Sound");

constexpr const SoundTuning& tuning(Sound sound)
{
    return SOUND_TUNING[indexOf(sound)];
}

// The listener's gain when the sound is on, the whole mix's level.
constexpr float MASTER_GAIN = 1.0f;
// The master stage: the mix's samples stay under this share of full scale (-1.8 dBFS, so that
// the true peak between them stays under -1 dBTP). When the sounds playing would reach it
// within the moment ahead, the whole mix is turned down at once by as much as they need, and
// comes back up by this many decibels a second once they are past. The moment covers the
// frame to come and the device's own mixing ahead of the game.
constexpr float MASTER_CEILING = 0.81f;
constexpr float MASTER_RELEASE_DB_PER_SECOND = 6.0f;
constexpr float MASTER_LOOK_AHEAD_SECONDS = 0.06f;
// A flat source sits in the middle: each channel takes this share of it. A placed one is
// taken to pan by constant power between the two sides, with this much to spare for the
// mixer's own panning.
constexpr float FLAT_CHANNEL_SHARE = 0.7071f;
constexpr float PAN_SPARE_SHARE = 1.1f;
// Music plays this much quieter in play than on the title and controls screens.
constexpr float MUSIC_IN_PLAY_SHARE = 0.45f;
// How many one-shot sounds may sound at once; a new one then takes the oldest one's place,
// and no sound holds more than its share, so that one sound repeated cannot take them all.
constexpr int ONE_SHOT_VOICES = 12;
constexpr int VOICES_PER_SOUND = 3;
// The same one-shot started again this soon after its last start is one event heard twice:
// the later start is dropped.
constexpr double ONE_SHOT_REPEAT_SECONDS = 0.1;
// How far a varying cue strays each time: its pitch by up to this share either way, its level
// by up to this many decibels.
constexpr float PITCH_VARIATION_SHARE = 0.03f;
constexpr float GAIN_VARIATION_DB = 1.5f;
constexpr std::uint32_t VARIATION_SEED = 0x6b6f7276;
// The malus countdown's ticks rise in pitch by this share a second as it runs out.
constexpr float TICK_PITCH_RISE_PER_SECOND = 0.06f;

}  // namespace sound
