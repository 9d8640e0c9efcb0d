// The game's sounds in the world: a buffer for every sound file, the sources that play them
// and the listener. Without a device every call does nothing, so no caller asks whether
// there is sound. No call here waits on the device: OpenAL Soft mixes on a thread of its own.
#pragma once

#include "audio/SoundNames.h"
#include "audio/SoundTuning.h"

#include <OgrePrerequisites.h>
#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <array>
#include <memory>
#include <vector>

class AudioDevice;
class SoundLibrary;

// The sounds that run on while their state holds, each on a source of its own.
enum class Loop { Music, Engine, StargateHum };

// Each loop's sound, in the order of Loop: every looping file has one loop, and only they.
constexpr std::array LOOP_SOUNDS = {sound::Sound::Music, sound::Sound::Engine, sound::Sound::StargateHum};
constexpr std::size_t LOOP_COUNT = LOOP_SOUNDS.size();

constexpr bool everyLoopingFileIsALoop()
{
    std::size_t looping = 0;
    for (const sound::SoundFile& file : sound::SOUND_FILES) looping += file.loops ? 1 : 0;
    for (sound::Sound loop : LOOP_SOUNDS) {
        if (!sound::soundFile(loop).loops) return false;
    }
    return looping == LOOP_COUNT;
}
static_assert(everyLoopingFileIsALoop(), "LOOP_SOUNDS names each looping sound file once");

class SoundStage {
public:
    // Makes the buffers from the library's samples, when there is a device.
    SoundStage(const SoundLibrary& library, std::unique_ptr<AudioDevice> device);
    ~SoundStage();
    SoundStage(const SoundStage&) = delete;
    SoundStage& operator=(const SoundStage&) = delete;

    // The ears: the camera's world position and orientation (it looks along its -Z).
    void placeListener(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    // A one-shot sound that stays where it started, or rides a node as it moves, or sits at
    // the listener (a screen's or an instrument's cue). Ignored while the effects are paused.
    void playAt(sound::Sound which, const Ogre::Vector3& where);
    void playOn(sound::Sound which, const Ogre::SceneNode* node);
    void playFlat(sound::Sound which);
    // A loop's state for this frame: off, or on at `where` (ignored for the music, which is
    // flat) with its table gain times `level` and its pitch times `pitch`.
    void setLoop(Loop loop, bool on, float level = 1, float pitch = 1,
                 const Ogre::Vector3& where = Ogre::Vector3::ZERO);
    // Paused effects and loops stand still and resume where they were; the music goes on.
    void pauseEffects(bool paused);
    // Muted, the whole mix is silent; sources run on unheard. The choice is the caller's: the
    // stage only passes it on to the listener.
    void mute(bool muted);
    // A bus's share of its sounds' table gains, 0 to 1, heard from the next frame on, loops
    // and one-shots already playing alike; the mute stays above it.
    void setBusGain(sound::Bus bus, float gain);
    float busGain(sound::Bus bus) const { return busGains[static_cast<std::size_t>(bus)]; }
    // Once a frame, after the calls above: the sources riding nodes move with them, and a
    // lost device is noticed.
    void update();

    bool hasDevice() const { return device != nullptr; }
    AudioDevice* output() { return device.get(); }

private:
    struct Voice {
        unsigned source = 0;
        const Ogre::SceneNode* rider = nullptr;
        unsigned long startedAt = 0;
        sound::Sound sound = sound::Sound::Confirm;
    };
    unsigned startVoice(sound::Sound which);
    float gainOf(sound::Sound which, float level) const;
    bool active() const;

    std::unique_ptr<AudioDevice> device;
    bool lost = false;
    std::array<unsigned, sound::SOUND_COUNT> buffers{};
    std::vector<Voice> voices;
    // What each loop's source was last told: a frame tells it again only what has changed.
    struct LoopState {
        bool on = false;
        float gain = -1;
        float pitch = -1;
        Ogre::Vector3 where = Ogre::Vector3(Ogre::Math::POS_INFINITY);
    };
    std::array<unsigned, LOOP_COUNT> loops{};
    std::array<LoopState, LOOP_COUNT> loopStates{};
    // What each loop was last asked for, before its bus: a bus change applies it again.
    std::array<float, LOOP_COUNT> loopLevels{};
    std::array<float, 2> busGains{1.0f, 1.0f};
    std::vector<unsigned> pausedSources;
    bool effectsPaused = false;
    unsigned long started = 0;
};
