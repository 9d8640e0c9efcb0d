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
#include <cstdint>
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

// Every source the stage plays on: the one-shot voices and a source per loop. The context
// asks the device for exactly these.
constexpr int SOURCE_COUNT = sound::ONE_SHOT_VOICES + static_cast<int>(LOOP_COUNT);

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
    // the listener (a screen's or an instrument's cue). Ignored while the effects are paused,
    // and within a moment of the same sound's last start (one event reported twice is heard
    // once). A sound that varies plays each time at a slightly other pitch and level; `pitch`
    // is the caller's own on top.
    void playAt(sound::Sound which, const Ogre::Vector3& where);
    void playOn(sound::Sound which, const Ogre::SceneNode* node);
    void playFlat(sound::Sound which, float pitch = 1);
    // A loop's state for this frame: off, or on at `where` (ignored for the music, which is
    // flat) with its table gain times `level` and its pitch times `pitch`. A loop fades in as
    // it starts and out as it stops.
    void setLoop(Loop loop, bool on, float level = 1, float pitch = 1,
                 const Ogre::Vector3& where = Ogre::Vector3::ZERO);
    // Paused effects and loops fade out and stand still, and fade in where they were; the
    // music goes on.
    void pauseEffects(bool paused);
    // Muted, the whole mix is silent from this frame's mix on; sources run on unheard. The
    // choice is the caller's, told every frame: the stage only passes it on to the listener.
    void mute(bool muted) { silent = muted; }
    // A bus's share of its sounds' table gains, 0 to 1, heard from the next frame on, loops
    // and one-shots already playing alike; the mute stays above it.
    void setBusGain(sound::Bus bus, float gain);
    float busGain(sound::Bus bus) const { return busGains[static_cast<std::size_t>(bus)]; }
    // Once a frame, after the calls above, with the frame's time: the sources riding nodes
    // move with them, fades end, the master stage keeps its headroom, an OpenAL error is
    // told, and a lost device is noticed.
    void update(float elapsedSeconds);
    // The master stage's share of the listener's gain this frame: below 1 while more sounds
    // play at once than the headroom holds.
    float masterShare() const { return duck; }

    bool hasDevice() const { return device != nullptr; }
    AudioDevice* output() { return device.get(); }

private:
    // What a source does once its fade has been heard: a fade is one mix of the device's
    // own gain ramp, so the step comes a frame after the gain was told.
    enum class Then : std::uint8_t { Nothing, Pause, Stop, Rise };
    struct Source {
        unsigned id = 0;
        // The gain it plays at when not faded: table, bus, level and variation.
        float gain = 0;
        bool faded = false;
        Then then = Then::Nothing;
        bool fadeHeard = false;
    };
    struct Voice {
        std::size_t source = 0;
        const Ogre::SceneNode* rider = nullptr;
        unsigned long startedAt = 0;
        sound::Sound sound = sound::Sound::Confirm;
        float variedGain = 1;
    };
    // What each loop's source was last told: a frame tells it again only what has changed.
    struct LoopState {
        bool on = false;
        float level = -1;
        float pitch = -1;
        Ogre::Vector3 where = Ogre::Vector3(Ogre::Math::POS_INFINITY);
    };

    bool active() const;
    // A voice for a new start of `which`, prepared and placed at the listener; none when the
    // same sound started a moment ago.
    Voice* startVoice(sound::Sound which, float pitch);
    float gainOf(sound::Sound which, float level) const;
    void tellGain(Source& source);
    void fadeOut(Source& source, Then then);
    void fadeIn(Source& source);
    void endFades();
    // The loudest either channel can be over the next moment at the listener's gain of 1, as a
    // share of full scale: the sources' own samples ahead of where each plays now, at its
    // gain, its distance's, its side's and its pitch, added sample by sample, those of each
    // sign apart, so that no two sources are taken to cancel.
    float loudestAhead();
    void runMasterStage(float elapsedSeconds);
    float nextVariation();
    void checkErrors(const char* doing);

    std::unique_ptr<AudioDevice> device;
    bool lost = false;
    std::array<unsigned, sound::SOUND_COUNT> buffers{};
    // Every sound's samples, which the master stage reads ahead, and its sums over the moment
    // ahead, made once.
    std::array<std::vector<short>, sound::SOUND_COUNT> samples;
    std::array<std::vector<float>, 2> aheadAbove, aheadBelow;
    Ogre::Vector3 listenerAt = Ogre::Vector3::ZERO;
    Ogre::Vector3 listenerRight = Ogre::Vector3::UNIT_X;
    bool silent = false;
    float duck = 1;
    float listenerGain = -1;
    std::array<Source, SOURCE_COUNT> sources{};
    std::array<Voice, sound::ONE_SHOT_VOICES> voices{};
    std::array<LoopState, LOOP_COUNT> loopStates{};
    std::array<float, 2> busGains{1.0f, 1.0f};
    std::array<bool, SOURCE_COUNT> pausedSources{};
    bool effectsPaused = false;
    unsigned long started = 0;
    // The stage's own clock, from the frames' time: when each sound last started.
    double seconds = 0;
    std::array<double, sound::SOUND_COUNT> lastStartSeconds{};
    // The variation's own sequence, the same in every game; the course's random numbers are
    // never drawn here.
    std::uint32_t variationState = sound::VARIATION_SEED;
    bool errorTold = false;
};
