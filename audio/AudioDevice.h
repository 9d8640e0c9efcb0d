// The sound output: OpenAL Soft's default device with one context on it, opened so that
// neither OpenAL Soft nor ALSA write to the console. Having no device is no error: the game
// plays on without sound, and one Ogre.log line says why.
#pragma once

#include <memory>
#include <string>

#include <AL/alc.h>

class AudioDevice {
public:
    // The player's default device, as the OpenAL configuration chooses it (no device or driver
    // is named here); null, with the line in Ogre.log, when there is none.
    static std::unique_ptr<AudioDevice> openDefault();
    // Test seam: a stereo device that mixes only when render() asks, so that a test can take
    // exactly one frame's worth of sound after each frame. Its samples are floats and its
    // limiter is off, so that silence is exactly zero and levels add up as the sources say.
    static std::unique_ptr<AudioDevice> openLoopback(int rateHz);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False once the device has gone (unplugged, its server stopped); says so in Ogre.log the
    // first time. Asking is cheap: once a frame.
    bool stillConnected();
    int rateHz() const;
    // Stops and restarts the mixing altogether (the bench's "sound off" beside "sound on").
    void suspend(bool suspended);
    // Loopback only: mixes `frames` stereo frames (left, right interleaved) into `out`.
    void render(float* out, int frames);

private:
    AudioDevice(ALCdevice* device, ALCcontext* context, bool loopback);

    ALCdevice* device;
    ALCcontext* context;
    bool loopback;
    bool canTellDisconnect;
    bool connected;
};

// The line Ogre.log carries when the game plays without sound, before the reason.
constexpr const char* NO_SOUND_LOG_LINE = "The game plays without sound: ";
