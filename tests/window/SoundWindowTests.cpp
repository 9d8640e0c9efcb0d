// Sound in the real game, heard through OpenAL Soft's wave writer (its configuration file is
// written by the test into the scratch output, never into the run folder): the music within a
// second of the first frame, M's silence; and a game without any sound device, which plays on
// silently, prints nothing and says why in Ogre.log.
#include "tests/window/GameSession.h"

#include "common/PlayerFile.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

using namespace window;

namespace {

constexpr const char* NO_SOUND_LINE = "The game plays without sound: ";
constexpr const char* PLAYER_FILE = PlayerFile::FILE_NAME;

// An OpenAL Soft configuration in the test's output folder: the named drivers only, the wave
// writer's file where given.
std::string writeOpenAlConfig(const RunFolder& folder, const std::string& drivers, const std::string& waveFile)
{
    const std::string path = folder.outputDir() + "/alsoft.conf";
    std::ofstream(path) << "[general]\ndrivers = " << drivers << "\n[wave]\nfile = " << waveFile << "\n";
    return path;
}

struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    double seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0; }
    // The time of the first sample louder than `level`, or a negative number.
    double firstLouderThan(float level) const
    {
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (std::fabs(samples[i]) > level) return double(i / std::size_t(channels)) / rate;
        return -1;
    }
    float peakBetween(double from, double to) const
    {
        float peak = 0;
        const auto first = static_cast<std::size_t>(std::max(0.0, from) * rate) * std::size_t(channels);
        const auto last = std::min(samples.size(), static_cast<std::size_t>(to * rate) * std::size_t(channels));
        for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    }
};

Recording readRecording(const std::string& path)
{
    Recording recording;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return recording;
    recording.rate = info.samplerate;
    recording.channels = info.channels;
    recording.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_read_float(file, recording.samples.data(), static_cast<sf_count_t>(recording.samples.size()));
    sf_close(file);
    return recording;
}

// With OpenAL Soft allowed only a writer that cannot open its file there is no device; on into
// play.
void playWithoutDevice(const RunFolder& folder, GameSession& session)
{
    session.setEnvironment("ALSOFT_CONF",
                           writeOpenAlConfig(folder, "wave", folder.outputDir() + "/no-such-folder/mix.wav"));
    ASSERT_TRUE(session.serverReady());
    ASSERT_TRUE(session.enterPlay()) << session.ogreLogTail();
}

}  // namespace

// With OpenAL Soft allowed only a writer that cannot open its file, there is no device: the
// game plays to Esc as ever, prints nothing on either stream, and Ogre.log says why once.
TEST(SoundWindow, WithoutADeviceThePlayGoesOnSilently)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_NO_FATAL_FAILURE(playWithoutDevice(folder, session));
    session.holdKey("m");
    session.holdEscapeUntilExit();
    expectQuietNormalEnd(session);
    const std::string log = session.ogreLog();
    const std::size_t line = log.find(NO_SOUND_LINE);
    ASSERT_NE(line, std::string::npos) << session.ogreLogTail();
    EXPECT_EQ(log.find(NO_SOUND_LINE, line + 1), std::string::npos) << "said more than once";
}

// M pressed as the game ends (Esc held down with it): the choice the player just made is in the
// player's file when the game has gone, written whole, and the log says so.
TEST(SoundWindow, AChoiceMadeAsTheGameEndsIsKept)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_NO_FATAL_FAILURE(playWithoutDevice(folder, session));
    session.keyDown("m");
    session.holdEscapeUntilExit();
    session.keyUp("m");
    expectQuietNormalEnd(session);
    const std::string kept = folder.read(PLAYER_FILE);
    EXPECT_NE(kept.find("[Sound]\nMuted = Yes\n"), std::string::npos) << kept;
    EXPECT_NE(session.ogreLog().find(std::string("Player file: ") + PLAYER_FILE), std::string::npos)
        << session.ogreLogTail();
    EXPECT_FALSE(std::ifstream(folder.file(std::string(PLAYER_FILE) + ".tmp")).good()) << "a temporary file left";
}

// The game's whole mix, as OpenAL Soft wrote it: music from the first frames of the title,
// and after M nothing at all until the game ends.
TEST(SoundWindow, TheWaveWriterHearsTheMusicAndTheMute)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    const std::string wave = folder.outputDir() + "/mix.wav";
    session.setEnvironment("ALSOFT_CONF", writeOpenAlConfig(folder, "wave", wave));
    ASSERT_TRUE(session.serverReady());
    const auto launched = std::chrono::steady_clock::now();
    ASSERT_TRUE(session.startToTitle()) << session.ogreLogTail();
    const double titleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
    // On through the controls into play (Enter held past its lockout), then M and a while of
    // silence before Esc.
    session.holdKey("Return");
    session.holdKey("Return", milliseconds(2600));
    session.holdKey("m");
    // Far more than the frame that hears M and the writer's own lag: the end is silent.
    sleepFor(milliseconds(2500));
    session.holdEscapeUntilExit();
    expectQuietNormalEnd(session);
    EXPECT_EQ(session.ogreLog().find(NO_SOUND_LINE), std::string::npos) << "no device, though the writer had its file";

    const Recording mix = readRecording(wave);
    ASSERT_GT(mix.seconds(), 1.0) << "the wave writer wrote no mix";
    // The writer starts with the device, which opens before the first frame: the music is on
    // by the time the title is seen.
    const double music = mix.firstLouderThan(1e-3f);
    ASSERT_GE(music, 0) << "the mix is silent";
    EXPECT_LT(music, titleSeconds) << "the music came after the title";
    // The end, long after M: digital silence.
    EXPECT_EQ(mix.peakBetween(mix.seconds() - 0.5, mix.seconds()), 0.0f) << "sound after M";
}
