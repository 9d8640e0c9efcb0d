// Sources and buffers on OpenAL: a pool of one-shot voices, one source per loop, and the
// listener's gain as the mute.
#include "audio/SoundStage.h"

#include "audio/AudioDevice.h"
#include "audio/SoundLibrary.h"

#include <AL/al.h>
#include <OgreSceneNode.h>

#include <OgreLogManager.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace {

// A reference distance of zero or less in the tuning table is the mark of a flat sound. Both the
// placing of sources and the loudness estimate branch on this one test, so the two stay in step.
bool isFlat(sound::Sound which)
{
    return sound::tuning(which).referenceDistanceUnits <= 0;
}

ALint stateOf(unsigned source)
{
    // Preset, so that a query that fails reads as a source that is not sounding.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// A paused source still holds its place in its sound, so it counts as in use and not as free for a
// new start.
bool sounding(unsigned source)
{
    const ALint state = stateOf(source);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void placeSource(unsigned source, const Ogre::Vector3& where)
{
    alSource3f(source, AL_POSITION, where.x, where.y, where.z);
}

// A flat source sits on the listener and follows it; a placed one carries as its table says.
void prepareSource(unsigned source, unsigned buffer, sound::Sound which)
{
    const sound::SoundTuning& tuning = sound::tuning(which);
    // OpenAL takes a new buffer only on a source that is stopped or has never played, so a reused
    // voice must be stopped before it comes here.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, isFlat(which) ? AL_TRUE : AL_FALSE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    // A reused voice may carry distance settings from an earlier sound. They do nothing here: at
    // distance zero the clamped model gives a share of 1.
    if (isFlat(which)) return;
    alSourcef(source, AL_REFERENCE_DISTANCE, tuning.referenceDistanceUnits);
    alSourcef(source, AL_ROLLOFF_FACTOR, tuning.rolloff);
    // A quietest distance of zero or less means no limit, so the sound goes on fading with
    // distance. loudestAhead() reads the table the same way, and the two must agree.
    alSourcef(source, AL_MAX_DISTANCE, tuning.quietestDistanceUnits > 0 ? tuning.quietestDistanceUnits : FLT_MAX);
}

void logSound(const std::string& line)
{
    Ogre::LogManager::getSingleton().logMessage(line);
}

// Falls back to the bare number when OpenAL has no text for the code, where building a string from
// null would be undefined.
std::string errorName(ALenum error)
{
    const char* name = alGetString(error);
    return name ? name : std::to_string(error);
}

}  // namespace

SoundStage::SoundStage(const SoundLibrary& library, std::unique_ptr<AudioDevice> output)
    : device(std::move(output))
{
    // The clock starts at 0, so 0 minus this value is exactly the repeat time, which is not below
    // it: every sound may start in the very first frame.
    lastStartSeconds.fill(-sound::ONE_SHOT_REPEAT_SECONDS);
    for (const sound::SoundFile& file : sound::SOUND_FILES) samples[sound::indexOf(file.sound)] = library.samples(file.sound);
    for (std::size_t side = 0; side < 2; ++side) {
        // One slot for each step of 1/44100 s in the moment ahead. Sized once here, so the work
        // done each frame allocates nothing.
        aheadAbove[side].resize(static_cast<std::size_t>(sound::framesOf(sound::MASTER_LOOK_AHEAD_SECONDS)));
        aheadBelow[side].resize(aheadAbove[side].size());
    }
    if (!device) return;
    // Clears any older error. OpenAL keeps the first error until it is read, so the single check
    // below covers making the buffers, filling them and making the sources.
    alGetError();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
    for (const sound::SoundFile& file : sound::SOUND_FILES) {
        const std::vector<short>& samples = library.samples(file.sound);
        alBufferData(buffers[sound::indexOf(file.sound)], AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(short)), sound::SAMPLE_RATE_HZ);
    }
    std::array<ALuint, SOURCE_COUNT> ids{};
    alGenSources(static_cast<ALsizei>(ids.size()), ids.data());
    if (const ALenum error = alGetError()) {
        // No sources or no room for the samples: the game goes on without sound, and says why.
        logSound(std::string(NO_SOUND_LOG_LINE) + "the sound device refused the game's sounds (" + errorName(error) + ").");
        // From here active() is false and the calls that would reach OpenAL return early. The
        // source ids stay 0, which the destructor skips.
        lost = true;
        return;
    }
    // The layout the whole class relies on: the one-shot voices' sources come first, then one per
    // loop in the order of Loop. Loop i therefore plays on sources[voices.size() + i].
    for (std::size_t i = 0; i < ids.size(); ++i) sources[i].id = ids[i];
    for (std::size_t v = 0; v < voices.size(); ++v) voices[v].source = v;
    for (std::size_t i = 0; i < LOOP_COUNT; ++i) {
        Source& source = sources[voices.size() + i];
        prepareSource(source.id, buffers[sound::indexOf(LOOP_SOUNDS[i])], LOOP_SOUNDS[i]);
        alSourcei(source.id, AL_LOOPING, AL_TRUE);
        alSourcef(source.id, AL_GAIN, 0.0f);
        // Marked as faded, so a gain worked out before the loop's first start is only stored, and
        // is told when its fade-in rises.
        source.faded = true;
    }
    checkErrors("setting up the sources");
}

// Sources go before buffers, because OpenAL refuses to delete a buffer that a source still holds.
// The device member outlives this body, so its context is still there for these calls.
SoundStage::~SoundStage()
{
    if (!device) return;
    for (const Source& source : sources) {
        if (source.id) alDeleteSources(1, &source.id);
    }
    alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
}

bool SoundStage::active() const
{
    return device && !lost;
}

// Plain factors multiplied: a table gain of 0.5 on a bus at 0.8 with a level of 0.5 gives 0.2. For
// a one-shot voice the level is its varied gain.
float SoundStage::gainOf(sound::Sound which, float level) const
{
    return sound::tuning(which).gain * busGain(sound::tuning(which).bus) * level;
}

// While a source is faded, its new gain waits in source.gain, so a change of bus or level during a
// fade or a pause can't break the silence. endFades() tells it on the rise.
void SoundStage::tellGain(Source& source)
{
    if (!source.faded) alSourcef(source.id, AL_GAIN, source.gain);
}

// Only tells the silence and notes what follows; endFades() does the step later. A fade already
// under way is replaced, its follow-up included.
void SoundStage::fadeOut(Source& source, Then then)
{
    alSourcef(source.id, AL_GAIN, 0.0f);
    source.faded = true;
    source.then = then;
    source.fadeHeard = false;
}

void SoundStage::fadeIn(Source& source)
{
    // Told silent until its first mix is heard: a source's first mix takes its gain at once.
    alSourcef(source.id, AL_GAIN, 0.0f);
    source.faded = true;
    source.then = Then::Rise;
    source.fadeHeard = false;
}

// Takes two calls for each fade. A loop turned off in frame 1 is marked as heard by that frame's
// update and stopped by frame 2's. Stopping at once would cut the sound off before its ramp to
// silence was mixed.
void SoundStage::endFades()
{
    for (Source& source : sources) {
        if (source.then == Then::Nothing) continue;
        // The frame that told the fade mixes it; the next one ends it.
        if (!source.fadeHeard) {
            source.fadeHeard = true;
            continue;
        }
        if (source.then == Then::Pause) alSourcePause(source.id);
        if (source.then == Then::Stop) alSourceStop(source.id);
        if (source.then == Then::Rise) {
            source.faded = false;
            tellGain(source);
        }
        source.then = Then::Nothing;
    }
}

// The state must never be zero, since xorshift would then stay at zero for good. Dividing by half
// the largest 32-bit value gives 0 to 2, then 1 is taken off: 4294967295 becomes 1, and 2147483648
// comes out at about 0. The division is in double because a float can't hold every 32-bit integer.
float SoundStage::nextVariation()
{
    // xorshift32: a share in [-1, 1].
    variationState ^= variationState << 13;
    variationState ^= variationState >> 17;
    variationState ^= variationState << 5;
    return static_cast<float>(static_cast<double>(variationState) / 2147483647.5 - 1.0);
}

void SoundStage::checkErrors(const char* doing)
{
    // Read before the test of errorTold, so the pending error is cleared even when it is not
    // logged and can't be blamed on a later step.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR || errorTold) return;
    // Once: a fault that repeats every frame would fill the log.
    errorTold = true;
    logSound(std::string("Sound: OpenAL reported ") + errorName(error) + " " + doing + ".");
}

void SoundStage::placeListener(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (!active()) return;
    const Ogre::Vector3 at = orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 up = orientation * Ogre::Vector3::UNIT_Y;
    // OpenAL expects six floats, the forward vector and then the up vector. With no rotation they
    // are 0, 0, -1 and 0, 1, 0.
    const float facing[] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    // The ears are kept here too, because loudestAhead() works out distance and side from them.
    listenerAt = position;
    listenerRight = orientation * Ogre::Vector3::UNIT_X;
    alListenerfv(AL_ORIENTATION, facing);
}

SoundStage::Voice* SoundStage::startVoice(sound::Sound which, float pitch)
{
    if (!active() || effectsPaused) return nullptr;
    // A reference into the table, so the assignment below records this start. The time is the
    // stage's own and moves only in update(): two starts of one sound in the same frame are 0
    // seconds apart, and the second is dropped.
    double& last = lastStartSeconds[sound::indexOf(which)];
    if (seconds - last < sound::ONE_SHOT_REPEAT_SECONDS) return nullptr;
    last = seconds;
    // The oldest of the sound's own voices once it holds its share; else a free voice; else
    // the one that started longest ago.
    auto byAge = [](const Voice& a, const Voice& b) { return a.startedAt < b.startedAt; };
    Voice* chosen = nullptr;
    int own = 0;
    for (Voice& voice : voices) {
        if (voice.sound != which || !sounding(sources[voice.source].id)) continue;
        ++own;
        if (!chosen || byAge(voice, *chosen)) chosen = &voice;
    }
    // Below its share, the sound gives up its own oldest voice as the choice and looks for a free
    // one. At its share, that oldest voice is kept and restarted, so one busy sound can't take
    // over the whole pool.
    if (own < sound::VOICES_PER_SOUND) {
        chosen = nullptr;
        for (Voice& voice : voices) {
            if (!sounding(sources[voice.source].id)) {
                chosen = &voice;
                break;
            }
        }
        if (!chosen) chosen = &*std::min_element(voices.begin(), voices.end(), byAge);
    }
    Source& source = sources[chosen->source];
    alSourceStop(source.id);
    prepareSource(source.id, buffers[sound::indexOf(which)], which);
    const bool varies = sound::tuning(which).varies;
    const float pitchShare = varies ? 1 + sound::PITCH_VARIATION_SHARE * nextVariation() : 1.0f;
    // Decibels to a factor: +1 dB gives about 1.122 and -1 dB about 0.891. It is kept in the voice
    // so that a later change of bus gain keeps this start's variation.
    chosen->variedGain = varies ? std::pow(10.0f, sound::GAIN_VARIATION_DB * nextVariation() / 20) : 1.0f;
    alSourcef(source.id, AL_PITCH, pitch * pitchShare);
    source.gain = gainOf(which, chosen->variedGain);
    // Clears what the voice's last use left behind. A leftover pause or stop would otherwise be
    // carried out on the new sound by endFades().
    source.faded = false;
    source.then = Then::Nothing;
    tellGain(source);
    chosen->sound = which;
    chosen->rider = nullptr;
    // A counter and not the clock, so that voices started in the same frame still have an order of
    // age.
    chosen->startedAt = ++started;
    return chosen;
}

void SoundStage::playAt(sound::Sound which, const Ogre::Vector3& where)
{
    Voice* voice = startVoice(which, 1);
    if (!voice) return;
    const unsigned id = sources[voice->source].id;
    if (!isFlat(which)) placeSource(id, where);
    alSourcePlay(id);
    checkErrors("starting a sound");
}

void SoundStage::playOn(sound::Sound which, const Ogre::SceneNode* node)
{
    Voice* voice = startVoice(which, 1);
    if (!voice) return;
    const unsigned id = sources[voice->source].id;
    if (!isFlat(which)) {
        // The node is borrowed, not owned, and update() reads its position each frame while the
        // voice plays, so it must live until the voice has let go of it.
        voice->rider = node;
        placeSource(id, node->_getDerivedPosition());
    }
    alSourcePlay(id);
    checkErrors("starting a sound");
}

void SoundStage::playFlat(sound::Sound which, float pitch)
{
    Voice* voice = startVoice(which, pitch);
    if (!voice) return;
    const unsigned id = sources[voice->source].id;
    // Overrides the table's placing, so even a sound that normally stands in the world sits on the
    // ears here. The next prepareSource() on this voice sets it back.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    alSourcePlay(id);
    checkErrors("starting a sound");
}

void SoundStage::setLoop(Loop loop, bool on, float level, float pitch, const Ogre::Vector3& where)
{
    const auto index = static_cast<std::size_t>(loop);
    // While the effects are paused, a change to any loop but the music is not recorded. It takes
    // effect with the first call after the pause, which compares against the state from before it.
    if (!active() || (effectsPaused && loop != Loop::Music)) return;
    Source& source = sources[voices.size() + index];
    LoopState& state = loopStates[index];
    if (!on) {
        if (state.on) fadeOut(source, Then::Stop);
        state.on = false;
        return;
    }
    const sound::Sound which = LOOP_SOUNDS[index];
    // The gain is also worked out anew at each turning on, even at the same level, because
    // setBusGain() skips loops that are off and the stored gain may be out of date.
    if (level != state.level || !state.on) {
        source.gain = gainOf(which, level);
        tellGain(source);
    }
    if (pitch != state.pitch) alSourcef(source.id, AL_PITCH, pitch);
    if (!isFlat(which) && where != state.where) placeSource(source.id, where);
    if (!state.on) {
        if (source.then == Then::Stop) {
            // Turned on again while it was fading out: it rises from where it is.
            source.then = Then::Rise;
        } else if (!sounding(source.id)) {
            fadeIn(source);
            alSourcePlay(source.id);
            checkErrors("starting a loop");
        }
    }
    state = {true, level, pitch, where};
}

void SoundStage::pauseEffects(bool paused)
{
    if (!active() || paused == effectsPaused) return;
    effectsPaused = paused;
    const std::size_t music = voices.size() + static_cast<std::size_t>(Loop::Music);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        Source& source = sources[i];
        if (i == music) continue;
        if (paused) {
            // A source already fading towards its stop is left to finish, so resuming doesn't
            // bring back a loop that had been turned off.
            pausedSources[i] = stateOf(source.id) == AL_PLAYING && source.then != Then::Stop;
            if (pausedSources[i]) fadeOut(source, Then::Pause);
        } else if (pausedSources[i]) {
            pausedSources[i] = false;
            if (source.then == Then::Pause) {
                // Resumed before its fade had ended: it rises from where it is.
                source.then = Then::Rise;
                continue;
            }
            // Playing a paused source goes on from the offset it holds. The fade-in comes first,
            // so its first mix is silent.
            fadeIn(source);
            alSourcePlay(source.id);
        }
    }
}

float SoundStage::loudestAhead()
{
    for (std::size_t side = 0; side < 2; ++side) {
        std::fill(aheadAbove[side].begin(), aheadAbove[side].end(), 0.0f);
        std::fill(aheadBelow[side].begin(), aheadBelow[side].end(), 0.0f);
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        // Silent sources add nothing, except one about to rise: it is counted at its full gain
        // already, so the headroom is there when it comes in.
        if (source.faded && source.then != Then::Rise) continue;
        ALint state = AL_STOPPED, offset = 0, relative = AL_FALSE;
        alGetSourcei(source.id, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        alGetSourcei(source.id, AL_SAMPLE_OFFSET, &offset);
        alGetSourcei(source.id, AL_SOURCE_RELATIVE, &relative);
        ALfloat pitch = 1;
        alGetSourcef(source.id, AL_PITCH, &pitch);
        const sound::Sound which = i < voices.size() ? voices[i].sound : LOOP_SOUNDS[i - voices.size()];
        const sound::SoundTuning& tuning = sound::tuning(which);
        ALfloat x = 0, y = 0, z = 0;
        alGetSource3f(source.id, AL_POSITION, &x, &y, &z);
        const Ogre::Vector3 offsetFromEars = relative == AL_TRUE ? Ogre::Vector3(x, y, z) : Ogre::Vector3(x, y, z) - listenerAt;
        const float distance = offsetFromEars.length();
        // OpenAL's clamped inverse distance, as the source is placed now.
        float distanceShare = 1;
        if (!isFlat(which)) {
            const float reference = tuning.referenceDistanceUnits;
            const float farthest = tuning.quietestDistanceUnits > 0 ? tuning.quietestDistanceUnits : FLT_MAX;
            const float clamped = std::clamp(distance, reference, farthest);
            // With a reference of 10, a rolloff of 1 and a distance of 30, the share is 10 / (10 +
            // 20), a third. Nearer than the reference it is 1.
            distanceShare = reference / (reference + tuning.rolloff * (clamped - reference));
        }
        // Each side's share: the middle for a source on the ears, else by where it stands.
        std::array<float, 2> sideShares = {sound::FLAT_CHANNEL_SHARE, sound::FLAT_CHANNEL_SHARE};
        // Within one unit the source counts as in the middle, which also keeps the division below
        // away from zero.
        if (distance > 1) {
            const float rightward = std::clamp(offsetFromEars.dotProduct(relative == AL_TRUE ? Ogre::Vector3::UNIT_X : listenerRight) / distance, -1.0f, 1.0f);
            // Straight ahead, rightward is 0 and the angle a quarter of pi, so both sides get
            // equal shares. Fully right gives half of pi: nothing on the left, all on the right.
            // Front and back come out alike.
            const float angle = (std::asin(rightward) + Ogre::Math::HALF_PI) / 2;
            sideShares = {std::min(1.0f, sound::PAN_SPARE_SHARE * std::cos(angle)),
                          std::min(1.0f, sound::PAN_SPARE_SHARE * std::sin(angle))};
        }
        const std::vector<short>& played = samples[sound::indexOf(which)];
        const bool loops = sound::soundFile(which).loops;
        for (std::size_t side = 0; side < 2; ++side) {
            const float scale = source.gain * distanceShare * sideShares[side] / 32767.0f;
            std::vector<float>& above = aheadAbove[side];
            std::vector<float>& below = aheadBelow[side];
            double at = offset;
            // Steps through the file at the source's pitch: from offset 100 at pitch 2 it reads
            // samples 100, 102, 104. A one-shot ends at its last sample; a loop of 1000 samples
            // reads 3 for 1003, which needs at least one sample.
            for (std::size_t n = 0; n < above.size(); ++n, at += pitch) {
                auto index = static_cast<std::size_t>(at);
                if (index >= played.size()) {
                    if (!loops) break;
                    index %= played.size();
                }
                const float value = scale * played[index];
                // Samples of 0.6, 0.5 and -0.3 at one instant give 1.1 above and 0.3 below, and
                // the larger counts.
                if (value > 0) above[n] += value;
                else below[n] -= value;
            }
        }
    }
    float loudest = 0;
    for (std::size_t side = 0; side < 2; ++side) {
        for (std::size_t n = 0; n < aheadAbove[side].size(); ++n)
            loudest = std::max({loudest, aheadAbove[side][n], aheadBelow[side][n]});
    }
    return loudest;
}

void SoundStage::runMasterStage(float elapsedSeconds)
{
    const float loudest = loudestAhead() * sound::MASTER_GAIN;
    // If the ceiling were 0.8, a loudest of 1.6 would need a factor of 0.5; anything at or under
    // the ceiling needs none.
    const float needed = loudest > sound::MASTER_CEILING ? sound::MASTER_CEILING / loudest : 1.0f;
    // Down at once, as far as needed; up again slowly.
    const float recovered = duck * std::pow(10.0f, sound::MASTER_RELEASE_DB_PER_SECOND * elapsedSeconds / 20);
    duck = std::min({needed, recovered, 1.0f});
    // The duck is worked out even while muted, so unmuting comes back at a level that already fits
    // what is playing.
    const float gain = silent ? 0.0f : sound::MASTER_GAIN * duck;
    // listenerGain starts at -1, which no worked-out gain equals, so the first frame always tells
    // it. After that only changes are told.
    if (gain != listenerGain) alListenerf(AL_GAIN, gain);
    listenerGain = gain;
}

void SoundStage::setBusGain(sound::Bus bus, float gain)
{
    // Stored before the test for a device, so busGain() answers with the last choice even without
    // sound. A gain of 1.3 is held as 1.
    busGains[static_cast<std::size_t>(bus)] = std::clamp(gain, 0.0f, 1.0f);
    if (!active()) return;
    for (const Voice& voice : voices) {
        if (sound::tuning(voice.sound).bus != bus) continue;
        Source& source = sources[voice.source];
        source.gain = gainOf(voice.sound, voice.variedGain);
        tellGain(source);
    }
    for (std::size_t i = 0; i < LOOP_COUNT; ++i) {
        if (sound::tuning(LOOP_SOUNDS[i]).bus != bus || !loopStates[i].on) continue;
        Source& source = sources[voices.size() + i];
        source.gain = gainOf(LOOP_SOUNDS[i], loopStates[i].level);
        tellGain(source);
    }
}

void SoundStage::update(float elapsedSeconds)
{
    if (!active()) return;
    if (!device->stillConnected()) {
        // Nothing in the class sets this back, so a lost device leaves the stage silent for the
        // rest of its life.
        lost = true;
        return;
    }
    seconds += elapsedSeconds;
    // Ends the fades first, so a source that pauses or stops in this frame is no longer playing
    // when the voices are looked at below.
    endFades();
    runMasterStage(elapsedSeconds);
    for (Voice& voice : voices) {
        if (!voice.rider) continue;
        // A voice that has played out lets go of its node.
        const unsigned id = sources[voice.source].id;
        // A paused voice isn't playing either, so its node is kept while the effects are paused
        // and followed again after resuming.
        if (stateOf(id) == AL_PLAYING) placeSource(id, voice.rider->_getDerivedPosition());
        else if (!effectsPaused) voice.rider = nullptr;
    }
    checkErrors("in a frame");
}
