// The game's sounds in the world: a buffer for every sound file, the sources that play them
// and the listener. Without a device every call does nothing, so no caller asks whether
// there is sound. No call here waits on the device: OpenAL Soft mixes on a thread of its own.
#pragma once

#include "audio/SoundNames.h"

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
    // Muted, the whole mix is silent; sources run on unheard.
    void mute(bool muted);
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
    };
    unsigned startVoice(sound::Sound which);
    bool active() const;

    std::unique_ptr<AudioDevice> device;
    bool lost = false;
    std::array<unsigned, sound::SOUND_FILES.size()> buffers{};
    std::vector<Voice> voices;
    // What each loop's source was last told: a frame tells it again only what has changed.
    struct LoopState {
        bool on = false;
        float gain = -1;
        float pitch = -1;
        Ogre::Vector3 where = Ogre::Vector3(Ogre::Math::POS_INFINITY);
    };
    std::array<unsigned, 3> loops{};
    std::array<LoopState, 3> loopStates{};
    bool muted = false;
    std::vector<unsigned> pausedSources;
    bool effectsPaused = false;
    unsigned long started = 0;
};
