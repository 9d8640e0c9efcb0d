// Sources and buffers on OpenAL: a pool of one-shot voices, one source per loop, and the
// listener's gain as the mute.
#include "audio/SoundStage.h"

#include "audio/AudioDevice.h"
#include "audio/SoundLibrary.h"

#include <AL/al.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cfloat>

namespace {

bool isFlat(sound::Sound which)
{
    return sound::tuning(which).referenceDistanceUnits <= 0;
}

ALint stateOf(unsigned source)
{
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void placeSource(unsigned source, const Ogre::Vector3& where)
{
    alSource3f(source, AL_POSITION, where.x, where.y, where.z);
}

// A flat source sits on the listener and follows it; a placed one carries as its table says.
void prepareSource(unsigned source, unsigned buffer, sound::Sound which, float gain)
{
    const sound::SoundTuning& tuning = sound::tuning(which);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, isFlat(which) ? AL_TRUE : AL_FALSE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    if (isFlat(which)) return;
    alSourcef(source, AL_REFERENCE_DISTANCE, tuning.referenceDistanceUnits);
    alSourcef(source, AL_ROLLOFF_FACTOR, tuning.rolloff);
    alSourcef(source, AL_MAX_DISTANCE, tuning.quietestDistanceUnits > 0 ? tuning.quietestDistanceUnits : FLT_MAX);
}

}  // namespace

SoundStage::SoundStage(const SoundLibrary& library, std::unique_ptr<AudioDevice> output)
    : device(std::move(output))
{
    if (!device) return;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
    for (const sound::SoundFile& file : sound::SOUND_FILES) {
        const std::vector<short>& samples = library.samples(file.sound);
        alBufferData(buffers[static_cast<std::size_t>(file.sound)], AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(short)), sound::SAMPLE_RATE_HZ);
    }
    voices.resize(sound::ONE_SHOT_VOICES);
    for (Voice& voice : voices) alGenSources(1, &voice.source);
    alGenSources(static_cast<ALsizei>(loops.size()), loops.data());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        prepareSource(loops[i], buffers[sound::indexOf(LOOP_SOUNDS[i])], LOOP_SOUNDS[i], 0.0f);
        alSourcei(loops[i], AL_LOOPING, AL_TRUE);
    }
}

SoundStage::~SoundStage()
{
    if (!device) return;
    for (Voice& voice : voices) alDeleteSources(1, &voice.source);
    alDeleteSources(static_cast<ALsizei>(loops.size()), loops.data());
    alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
}

bool SoundStage::active() const
{
    return device && !lost;
}

float SoundStage::gainOf(sound::Sound which, float level) const
{
    return sound::tuning(which).gain * busGain(sound::tuning(which).bus) * level;
}

void SoundStage::placeListener(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (!active()) return;
    const Ogre::Vector3 at = orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 up = orientation * Ogre::Vector3::UNIT_Y;
    const float facing[] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, facing);
}

unsigned SoundStage::startVoice(sound::Sound which)
{
    // A free voice, else the one that started longest ago.
    auto chosen = std::find_if(voices.begin(), voices.end(), [](const Voice& voice) {
        const ALint state = stateOf(voice.source);
        return state != AL_PLAYING && state != AL_PAUSED;
    });
    if (chosen == voices.end())
        chosen = std::min_element(voices.begin(), voices.end(),
                                  [](const Voice& a, const Voice& b) { return a.startedAt < b.startedAt; });
    alSourceStop(chosen->source);
    prepareSource(chosen->source, buffers[sound::indexOf(which)], which, gainOf(which, 1));
    chosen->sound = which;
    chosen->rider = nullptr;
    chosen->startedAt = ++started;
    return static_cast<unsigned>(chosen - voices.begin());
}

void SoundStage::playAt(sound::Sound which, const Ogre::Vector3& where)
{
    if (!active() || effectsPaused) return;
    const Voice& voice = voices[startVoice(which)];
    if (!isFlat(which)) placeSource(voice.source, where);
    alSourcePlay(voice.source);
}

void SoundStage::playOn(sound::Sound which, const Ogre::SceneNode* node)
{
    if (!active() || effectsPaused) return;
    Voice& voice = voices[startVoice(which)];
    if (!isFlat(which)) {
        voice.rider = node;
        placeSource(voice.source, node->_getDerivedPosition());
    }
    alSourcePlay(voice.source);
}

void SoundStage::playFlat(sound::Sound which)
{
    if (!active() || effectsPaused) return;
    const Voice& voice = voices[startVoice(which)];
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.source, AL_POSITION, 0, 0, 0);
    alSourcePlay(voice.source);
}

void SoundStage::setLoop(Loop loop, bool on, float level, float pitch, const Ogre::Vector3& where)
{
    const auto index = static_cast<std::size_t>(loop);
    if (!active() || (effectsPaused && loop != Loop::Music)) return;
    const unsigned source = loops[index];
    LoopState& state = loopStates[index];
    if (!on) {
        if (state.on) alSourceStop(source);
        state.on = false;
        return;
    }
    const sound::Sound which = LOOP_SOUNDS[index];
    loopLevels[index] = level;
    const float gain = gainOf(which, level);
    if (gain != state.gain) alSourcef(source, AL_GAIN, gain);
    if (pitch != state.pitch) alSourcef(source, AL_PITCH, pitch);
    if (!isFlat(which) && where != state.where) placeSource(source, where);
    if (!state.on) alSourcePlay(source);
    state = {true, gain, pitch, where};
}

void SoundStage::pauseEffects(bool paused)
{
    if (!active() || paused == effectsPaused) return;
    effectsPaused = paused;
    if (paused) {
        pausedSources.clear();
        for (const Voice& voice : voices) {
            if (stateOf(voice.source) == AL_PLAYING) pausedSources.push_back(voice.source);
        }
        for (Loop loop : {Loop::Engine, Loop::StargateHum}) {
            const unsigned source = loops[static_cast<std::size_t>(loop)];
            if (stateOf(source) == AL_PLAYING) pausedSources.push_back(source);
        }
        if (!pausedSources.empty())
            alSourcePausev(static_cast<ALsizei>(pausedSources.size()), pausedSources.data());
    } else if (!pausedSources.empty()) {
        alSourcePlayv(static_cast<ALsizei>(pausedSources.size()), pausedSources.data());
        pausedSources.clear();
    }
}

void SoundStage::mute(bool muted)
{
    if (!active()) return;
    const float wanted = muted ? 0.0f : 1.0f;
    ALfloat now = 1.0f;
    alGetListenerf(AL_GAIN, &now);
    if (now != wanted) alListenerf(AL_GAIN, wanted);
}

void SoundStage::setBusGain(sound::Bus bus, float gain)
{
    busGains[static_cast<std::size_t>(bus)] = std::clamp(gain, 0.0f, 1.0f);
    if (!active()) return;
    for (const Voice& voice : voices) {
        if (sound::tuning(voice.sound).bus == bus) alSourcef(voice.source, AL_GAIN, gainOf(voice.sound, 1));
    }
    for (std::size_t i = 0; i < LOOP_COUNT; ++i) {
        LoopState& state = loopStates[i];
        if (sound::tuning(LOOP_SOUNDS[i]).bus != bus || !state.on) continue;
        state.gain = gainOf(LOOP_SOUNDS[i], loopLevels[i]);
        alSourcef(loops[i], AL_GAIN, state.gain);
    }
}

void SoundStage::update()
{
    if (!active()) return;
    if (!device->stillConnected()) {
        lost = true;
        return;
    }
    for (Voice& voice : voices) {
        if (!voice.rider) continue;
        // A voice that has played out lets go of its node.
        if (stateOf(voice.source) == AL_PLAYING) placeSource(voice.source, voice.rider->_getDerivedPosition());
        else if (!effectsPaused) voice.rider = nullptr;
    }
}
