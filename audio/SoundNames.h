// The sound contract: every sound file the game plays, how long the media tool makes it, whether
// it loops and which malus it announces. The media tool writes these files, the start-up check
// reads them against this table and the sound system plays them by their place in it.
#pragma once

#include "common/ObjectKind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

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
    // Exact length: a file with fewer frames was cut short. The media tool makes it this long.
    float seconds;
    bool loops = false;
    // The malus this sound announces as it starts, by its boxes' kind code; 0 for the others.
    std::uint32_t stingerOfKind = 0;
};

// In the order of Sound (checked below).
constexpr std::array SOUND_FILES = {
    SoundFile{.sound = Sound::Engine, .file = "engine.wav", .seconds = 2.0f, .loops = true},
    SoundFile{.sound = Sound::Music, .file = "music.wav", .seconds = 96.0f, .loops = true},
    SoundFile{.sound = Sound::StargateHum, .file = "stargate_hum.wav", .seconds = 4.0f, .loops = true},
    SoundFile{.sound = Sound::ModeSwitch, .file = "mode_switch.wav", .seconds = 0.3f},
    SoundFile{.sound = Sound::WorldWrap, .file = "world_wrap.wav", .seconds = 0.9f},
    SoundFile{.sound = Sound::Pickup, .file = "pickup.wav", .seconds = 1.0f},
    SoundFile{.sound = Sound::Delivery, .file = "delivery.wav", .seconds = 1.6f},
    SoundFile{.sound = Sound::TurboStinger, .file = "malus_turbo.wav", .seconds = 0.8f, .stingerOfKind = KIND_TURBO},
    SoundFile{.sound = Sound::PowerLossStinger, .file = "malus_power_loss.wav", .seconds = 0.9f,
              .stingerOfKind = KIND_SLOWMOTION},
    SoundFile{.sound = Sound::PigStinger, .file = "malus_pig.wav", .seconds = 0.7f, .stingerOfKind = KIND_PIG},
    SoundFile{.sound = Sound::DrunkStinger, .file = "malus_drunk.wav", .seconds = 0.9f, .stingerOfKind = KIND_INVERTED},
    SoundFile{.sound = Sound::BlindnessStinger, .file = "malus_blindness.wav", .seconds = 0.9f,
              .stingerOfKind = KIND_INVISIBLE},
    SoundFile{.sound = Sound::MalusTick, .file = "malus_tick.wav", .seconds = 0.08f},
    SoundFile{.sound = Sound::InReach, .file = "in_reach.wav", .seconds = 0.25f},
    SoundFile{.sound = Sound::OnTarget, .file = "on_target.wav", .seconds = 0.3f},
    SoundFile{.sound = Sound::Confirm, .file = "confirm.wav", .seconds = 0.35f},
    SoundFile{.sound = Sound::Fanfare, .file = "fanfare.wav", .seconds = 3.2f},
    SoundFile{.sound = Sound::Fireworks, .file = "fireworks.wav", .seconds = 4.0f},
};

constexpr std::size_t SOUND_COUNT = SOUND_FILES.size();

constexpr std::size_t indexOf(Sound sound)
{
    return static_cast<std::size_t>(sound);
}

// A table with one row per sound, each row naming its sound, in the order of Sound.
template <class Table>
constexpr bool inOrderOfSound(const Table& table)
{
    if (table.size() != SOUND_COUNT) return false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (indexOf(table[i].sound) != i) return false;
    }
    return true;
}
static_assert(inOrderOfSound(SOUND_FILES), "SOUND_FILES has a row for every sound, in the order of Sound");

constexpr const SoundFile& soundFile(Sound sound)
{
    return SOUND_FILES[indexOf(sound)];
}

// The stinger that announces the malus of a kind code; none for a code that is no malus.
constexpr std::optional<Sound> stingerOf(std::uint32_t kind)
{
    for (const SoundFile& file : SOUND_FILES) {
        if (kind != 0 && file.stingerOfKind == kind) return file.sound;
    }
    return std::nullopt;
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
