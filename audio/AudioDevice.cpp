// Opening the device quietly: ALSA's error handler is set before the first OpenAL call, since
// ALSA writes to standard error by default, which belongs to the game's one error line
// (OpenAL Soft's own log is switched off with the program's start, app/LibraryEnvironment.h).
#include "audio/AudioDevice.h"

#include "audio/SoundStage.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <OgreLogManager.h>

#include <dlfcn.h>


namespace {

// OpenAL Soft loads ALSA by this name when it tries it; the handler is process-wide.
constexpr const char* ALSA_LIBRARY = "libasound.so.2";
constexpr const char* ALSA_SET_ERROR_HANDLER = "snd_lib_error_set_handler";

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceSoundLibraries()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Kept loaded for the life of the program: OpenAL Soft may call into ALSA at any time.
    if (void* alsa = dlopen(ALSA_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
        if (auto set = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, ALSA_SET_ERROR_HANDLER)))
            set(ignoreAlsaError);
    }
}

void logNoSound(const std::string& why)
{
    Ogre::LogManager::getSingleton().logMessage(NO_SOUND_LOG_LINE + why);
}

}  // namespace

AudioDevice::AudioDevice(ALCdevice* device, ALCcontext* context, bool loopback)
    : device(device), context(context), loopback(loopback),
      canTellDisconnect(alcIsExtensionPresent(device, "ALC_EXT_disconnect")), connected(true)
{
}

std::unique_ptr<AudioDevice> AudioDevice::openDefault()
{
    silenceSoundLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        logNoSound("no sound device could be opened.");
        return nullptr;
    }
    // Only the sources the game plays on: each costs the mixer memory whether used or not (a
    // library may still keep a floor of its own).
    const ALCint attributes[] = {ALC_MONO_SOURCES, SOURCE_COUNT, ALC_STEREO_SOURCES, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        logNoSound("the sound device could not be set up.");
        return nullptr;
    }
    Ogre::LogManager::getSingleton().logMessage(std::string("Sound: playing on '") +
                                                alcGetString(device, ALC_DEVICE_SPECIFIER) + "'.");
    return std::unique_ptr<AudioDevice>(new AudioDevice(device, context, false));
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int rateHz)
{
    silenceSoundLibraries();
    auto openLoopbackDevice =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openLoopbackDevice) return nullptr;
    ALCdevice* device = openLoopbackDevice(nullptr);
    if (!device) return nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, rateHz, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                 ALC_MONO_SOURCES, SOURCE_COUNT, ALC_STEREO_SOURCES, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<AudioDevice>(new AudioDevice(device, context, true));
}

AudioDevice::~AudioDevice()
{
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

bool AudioDevice::stillConnected()
{
    if (!connected) return false;
    ALCint still = ALC_TRUE;
    if (canTellDisconnect) alcGetIntegerv(device, ALC_CONNECTED, 1, &still);
    if (still == ALC_FALSE) {
        connected = false;
        logNoSound("the sound device was lost.");
    }
    return connected;
}

int AudioDevice::rateHz() const
{
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

void AudioDevice::suspend(bool suspended)
{
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return;
    const auto call = reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(
        alcGetProcAddress(device, suspended ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (call) call(device);
}

void AudioDevice::render(float* out, int frames)
{
    static const auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (loopback && renderSamples) renderSamples(device, out, frames);
}
