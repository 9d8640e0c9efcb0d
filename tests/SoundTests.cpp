// Sound: the media tool's files (length, level, clean loops) and what the game really plays,
// heard through a loopback device frame by frame: the music on the title, Enter's cue within
// two frames, the mute's digital silence from the next frame, positions left and right, and
// M's choice kept in the player's file, whatever that file is.
#include "tests/SoundEar.h"

#include "audio/SoundNames.h"
#include "audio/SoundTuning.h"
#include "common/FileWriter.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerTexts.h"

#include <AL/al.h>
#include <OgreCamera.h>
#include <OgreLogManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <cmath>
#include <string>
#include <vector>

using namespace soundtest;

namespace {

std::vector<float> readSoundFile(const std::string& name, SF_INFO& info)
{
    SNDFILE* file = sf_open((gameDirectory() + "/media/sounds/" + name).c_str(), SFM_READ, &info);
    if (!file) return {};
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_read_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return samples;
}

float percentile(std::vector<float> values, float share)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<float>(values.size() - 1))];
}

class SoundFileTest : public ::testing::TestWithParam<sound::SoundFile> {};

std::string soundCaseName(const ::testing::TestParamInfo<sound::SoundFile>& info)
{
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    return name;
}

}  // namespace

// Each file as the media tool wrote it: mono at the game's rate, exactly its length, loud
// enough to hear and never at full scale; a loop's last sample runs into its first as
// smoothly as any two neighbours inside it, at the same loudness.
TEST_P(SoundFileTest, HasItsLengthLevelAndJoin)
{
    const sound::SoundFile& expected = GetParam();
    SF_INFO info{};
    const std::vector<float> samples = readSoundFile(expected.file, info);
    ASSERT_FALSE(samples.empty()) << expected.file << " cannot be read";
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.samplerate, sound::SAMPLE_RATE_HZ);
    EXPECT_EQ(info.frames, sound::frameCount(expected));
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 0.95f) << "clipping headroom";
    EXPECT_GT(peak, 0.5f) << "too quiet to be heard over the rest";
    if (!expected.loops) {
        // A one-shot sound ends in silence: stopping it at its end cannot click.
        EXPECT_LT(std::fabs(samples.back()), 0.01f);
        return;
    }
    std::vector<float> steps;
    for (std::size_t i = 1; i < samples.size(); ++i) steps.push_back(std::fabs(samples[i] - samples[i - 1]));
    const float join = std::fabs(samples.front() - samples.back());
    EXPECT_LE(join, percentile(steps, 0.999f)) << "a click where the loop joins";
    // Ten milliseconds either side of the join are as loud as each other.
    const std::size_t span = sound::SAMPLE_RATE_HZ / 100;
    auto rms = [&](std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + span; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / span);
    };
    const double head = rms(0), tail = rms(samples.size() - span);
    EXPECT_LT(std::max(head, tail) / std::min(head, tail), 1.5) << "the level jumps at the join";
}

INSTANTIATE_TEST_SUITE_P(EverySound, SoundFileTest, ::testing::ValuesIn(sound::SOUND_FILES), soundCaseName);

// The music starts with the title's first frame, and it is the quietest thing the game plays.
TEST(SoundPlay, MusicPlaysOnTheTitleFromTheFirstFrames)
{
    World world;
    Ear ear(world);
    ASSERT_TRUE(ear.frames(30));
    // Within a few frames, well inside the first second.
    const auto first = std::find_if(ear.heard.begin(), ear.heard.end(), [](const FrameMix& m) { return m.rms() > 1e-3f; });
    ASSERT_NE(first, ear.heard.end()) << "no music on the title";
    EXPECT_LE(first - ear.heard.begin(), 2);
    float loudest = 0;
    for (const FrameMix& m : ear.heard) loudest = std::max(loudest, m.peak());
    EXPECT_LT(loudest, 0.5f) << "the music is as loud as a cue";
}

// The first frame that differs between two runs that differ only by one press is the frame
// the press was heard in: Enter's cue sounds in the frame that moved the screen on.
TEST(SoundPlay, EnterIsHeardWithinTwoFramesOfThePress)
{
    constexpr int PRESS_FRAME = 20;
    auto run = [](bool press) {
        World world;
        Ear ear(world);
        ear.frames(PRESS_FRAME);
        if (press) world.keyboard.hold(OIS::KC_RETURN);
        ear.frames(20);
        return ear.heard;
    };
    const std::vector<FrameMix> pressed = run(true), quiet = run(false);
    for (int i = 0; i < PRESS_FRAME; ++i) ASSERT_EQ(difference(pressed[i], quiet[i]), 0.0f) << "frame " << i;
    int onset = -1;
    for (std::size_t i = PRESS_FRAME; i < pressed.size() && onset < 0; ++i)
        if (difference(pressed[i], quiet[i]) > 1e-3f) onset = static_cast<int>(i);
    ASSERT_GE(onset, PRESS_FRAME) << "Enter made no sound";
    EXPECT_LE(onset - PRESS_FRAME, 2);
}

// M: from the frame after the press the game is digitally silent, the panel says so, and a
// second press brings the sound back.
TEST(SoundPlay, MuteSilencesEverythingFromTheNextFrame)
{
    World world;
    Ear ear(world);
    ASSERT_TRUE(ear.enterPlay());
    ASSERT_GT(ear.heard.back().rms(), 1e-3f) << "nothing plays in play";
    world.keyboard.hold(OIS::KC_M);
    ASSERT_TRUE(ear.frame());
    world.keyboard.release(OIS::KC_M);
    const std::size_t pressed = ear.heard.size() - 1;
    ASSERT_TRUE(ear.frames(30));
    for (std::size_t i = pressed + 1; i < ear.heard.size(); ++i) ASSERT_EQ(ear.heard[i].peak(), 0.0f) << "frame " << i - pressed;
    EXPECT_TRUE(Ogre::OverlayManager::getSingleton().getByName(media::SOUND_OVERLAY)->isVisible());
    EXPECT_EQ(captionOf(media::SOUND_CAPTION_ELEMENT), text::SOUND_OFF);
    world.keyboard.hold(OIS::KC_M);
    ASSERT_TRUE(ear.frame());
    world.keyboard.release(OIS::KC_M);
    ASSERT_TRUE(ear.frames(2));
    EXPECT_GT(ear.heard.back().rms(), 1e-3f) << "the second press did not bring the sound back";
    EXPECT_EQ(captionOf(media::SOUND_CAPTION_ELEMENT), text::SOUND_ON);
    // The panel goes after its moment.
    ASSERT_TRUE(ear.frames(static_cast<int>(2.0f / FRAME_SECONDS)));
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().getByName(media::SOUND_OVERLAY)->isVisible());
}

// The music and effects buses: a change is heard from the next frame on, by the loops and by
// the one-shots already playing, and each bus moves its own sounds only. Two runs differ by
// the change alone; the frame after it lets the device's own gain ramp end.
TEST(SoundPlay, EachBusScalesItsOwnSoundsFromTheNextFrame)
{
    struct Case {
        const char* name;
        float music, effects;
    };
    const Case cases[] = {{"both halved", 0.5f, 0.5f}, {"effects off", 1.0f, 0.0f}, {"music off", 0.0f, 1.0f}};
    auto run = [](const Case* change) {
        World world;
        Ear ear(world);
        ear.enterPlay();
        // The pickup's chime is playing when the buses change.
        ear.stage->playFlat(sound::Sound::Pickup);
        ear.frame();
        if (change) {
            ear.stage->setBusGain(sound::Bus::Music, change->music);
            ear.stage->setBusGain(sound::Bus::Effects, change->effects);
        }
        ear.frames(20);
        return ear.heard;
    };
    const std::vector<FrameMix> unchanged = run(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FrameMix> changed = run(&c);
        ASSERT_EQ(changed.size(), unchanged.size());
        const std::size_t from = changed.size() - 19;
        // What the change took away is the music's share, the effects' share, or both.
        std::vector<FrameMix> removed(changed.begin() + static_cast<long>(from), changed.end());
        for (std::size_t f = 0; f < removed.size(); ++f)
            for (std::size_t i = 0; i < removed[f].samples.size(); ++i)
                removed[f].samples[i] = unchanged[from + f].samples[i] - removed[f].samples[i];
        if (c.music == c.effects) {
            for (std::size_t f = 0; f < removed.size(); ++f)
                ASSERT_LT(difference(removed[f], changed[from + f]), 1e-5f) << "frame " << f << ": not half the mix";
            continue;
        }
        std::vector<FrameMix> after(changed.begin() + static_cast<long>(from), changed.end());
        const std::vector<FrameMix>& music = c.effects == 0 ? after : removed;
        const std::vector<FrameMix>& effects = c.effects == 0 ? removed : after;
        // The music alone on one side; the effects, which hold none of it, on the other.
        std::vector<FrameMix> before(changed.begin(), changed.begin() + static_cast<long>(from));
        before.insert(before.end(), music.begin(), music.end());
        const MusicFit fit = fitMusic(before, from);
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_GT(fit.gain[channel], 0.05) << "no music, channel " << channel;
            EXPECT_LT(fit.residualShare[channel], 1e-3) << "effects moved with the music bus, channel " << channel;
        }
        float loudest = 0;
        for (const FrameMix& m : effects) loudest = std::max(loudest, m.rms());
        EXPECT_GT(loudest, 1e-3f) << "the effects bus moved nothing";
    }
}

// An OpenAL call that fails is told in Ogre.log, once however often it fails.
TEST(SoundPlay, AnOpenALErrorIsToldOnce)
{
    struct Lines : Ogre::LogListener {
        std::vector<std::string> told;
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
        {
            if (message.rfind("Sound: OpenAL reported", 0) == 0) told.push_back(message);
        }
    } lines;
    World world;
    Ear ear(world);
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&lines);
    ASSERT_TRUE(ear.frames(3));
    EXPECT_TRUE(lines.told.empty()) << lines.told.front();
    // A source that does not exist, as a fault of the stage's would name one.
    for (int frame = 0; frame < 3; ++frame) {
        alSourcef(0x7fffffff, AL_GAIN, 1.0f);
        ASSERT_TRUE(ear.frame());
    }
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&lines);
    ASSERT_EQ(lines.told.size(), 1u);
    EXPECT_EQ(lines.told.front(), std::string("Sound: OpenAL reported ") + alGetString(AL_INVALID_NAME) + " in a frame.");
}

// A cue heard again and again never sounds twice the same: over ten plays in a row no two
// neighbours correlate above 0.99, and none strays further in level than the variation allows.
TEST(SoundPlay, TenPlaysOfACueAreNeverTheSame)
{
    const sound::Sound cues[] = {sound::Sound::Confirm, sound::Sound::Pickup, sound::Sound::Delivery,
                                 sound::Sound::ModeSwitch, sound::Sound::InReach, sound::Sound::PigStinger};
    constexpr int PLAYS = 10;
    for (sound::Sound cue : cues) {
        SCOPED_TRACE(sound::soundFile(cue).file);
        World world;
        Ear ear(world);
        ASSERT_TRUE(ear.frames(2));
        for (Loop loop : {Loop::Music, Loop::Engine, Loop::StargateHum}) ear.stage->setLoop(loop, false);
        std::vector<float> silence(SAMPLES_PER_FRAME * 2 * 4);
        ear.stage->update(FRAME_SECONDS);
        ear.stage->update(FRAME_SECONDS);
        ear.stage->output()->render(silence.data(), SAMPLES_PER_FRAME * 4);
        // Each play alone, a little longer than the cue at its lowest pitch.
        const int samples = static_cast<int>(sound::frameCount(sound::soundFile(cue)) * 1.05);
        std::vector<std::vector<float>> plays;
        for (int play = 0; play < PLAYS; ++play) {
            ear.stage->playAt(cue, world.camera()->getDerivedPosition());
            std::vector<float> mix(static_cast<std::size_t>(samples) * 2);
            ear.stage->output()->render(mix.data(), samples);
            ear.stage->update(static_cast<float>(samples) / RATE_HZ);
            plays.push_back(std::move(mix));
        }
        std::vector<double> levels;
        for (int play = 0; play < PLAYS; ++play) {
            double energy = 0;
            for (float v : plays[static_cast<std::size_t>(play)]) energy += double(v) * v;
            ASSERT_GT(energy, 1e-6) << "play " << play << " unheard";
            levels.push_back(10 * std::log10(energy));
            if (play == 0) continue;
            const std::vector<float>& a = plays[static_cast<std::size_t>(play) - 1];
            const std::vector<float>& b = plays[static_cast<std::size_t>(play)];
            double product = 0, ea = 0, eb = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                product += double(a[i]) * b[i];
                ea += double(a[i]) * a[i];
                eb += double(b[i]) * b[i];
            }
            const double correlation = product / std::sqrt(ea * eb);
            EXPECT_LT(correlation, 0.99) << "plays " << play - 1 << " and " << play << " sound alike";
        }
        const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
        EXPECT_LE(*loudest - *quietest, 2 * sound::GAIN_VARIATION_DB + 0.5) << "a play strays too far in level";
    }
}

// A sound to the camera's left is louder in the left channel, and so on round the listener.
TEST(SoundPlay, PositionsSoundLeftAndRight)
{
    struct Direction {
        const char* name;
        Ogre::Vector3 cameraSpace;  // the camera looks along -Z, its right is +X
        int louder;                 // 0 left, 1 right, -1 even
    };
    const Direction table[] = {
        {"left", {-1, 0, 0}, 0}, {"right", {1, 0, 0}, 1}, {"ahead left", {-1, 0, -1}, 0},
        {"ahead right", {1, 0, -1}, 1}, {"behind left", {-1, 0, 1}, 0}, {"behind right", {1, 0, 1}, 1},
        {"ahead", {0, 0, -1}, -1},
    };
    for (const Direction& direction : table) {
        World world;
        Ear ear(world);
        ASSERT_TRUE(ear.enterPlay());
        // Muted by the listener's own hand: only the test's sound, at the camera's own place.
        ear.stage->setLoop(Loop::Music, false);
        ear.stage->setLoop(Loop::Engine, false);
        ear.stage->setLoop(Loop::StargateHum, false);
        Ogre::Camera* camera = world.camera();
        const Ogre::Vector3 where = camera->getDerivedPosition() +
                                    camera->getDerivedOrientation() * (direction.cameraSpace.normalisedCopy() * 300.0f);
        ear.stage->playAt(sound::Sound::Pickup, where);
        std::vector<float> samples(SAMPLES_PER_FRAME * 2 * 20);
        ear.stage->output()->render(samples.data(), SAMPLES_PER_FRAME * 20);
        double l = 0, r = 0;
        for (std::size_t i = 0; i < samples.size(); i += 2) {
            l += double(samples[i]) * samples[i];
            r += double(samples[i + 1]) * samples[i + 1];
        }
        ASSERT_GT(l + r, 1e-3) << direction.name << ": nothing heard";
        if (direction.louder == 0) {
            EXPECT_GT(l, 2 * r) << direction.name;
        } else if (direction.louder == 1) {
            EXPECT_GT(r, 2 * l) << direction.name;
        } else {
            EXPECT_NEAR(l / r, 1.0, 0.05) << direction.name;
        }
    }
}

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void pressM(World& world, Ear& ear)
{
    world.keyboard.hold(OIS::KC_M);
    ear.frame();
    world.keyboard.release(OIS::KC_M);
}

}  // namespace

// A choice kept from an earlier game holds from the first frame of the title; M changes it
// and the file keeps the new one, beside the records it already held.
TEST(SoundChoice, TheKeptChoiceHoldsFromTheFirstFrameAndMKeepsTheNewOne)
{
    World world;
    std::ofstream(world.playerFilePath()) << "[Records]\nFinishedMissions = 2\n\n[Sound]\nMuted = Yes\n";
    world.reloadPlayerFile();
    Ear ear(world);
    ASSERT_TRUE(ear.frames(10));
    for (const FrameMix& mix : ear.heard) ASSERT_EQ(mix.peak(), 0.0f) << "sound although the player turned it off";
    pressM(world, ear);
    ASSERT_TRUE(ear.frames(2));
    EXPECT_GT(ear.heard.back().rms(), 1e-3f);
    world.finishWrites();
    const std::string text = fileText(world.playerFilePath());
    EXPECT_NE(text.find("[Sound]\nMuted = No\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FinishedMissions = 2\n"), std::string::npos) << "the records were lost: " << text;
}

// M's frame hands the player's file to the writer and goes on: the disk is the writer's, off the
// frame (the write here is held until the frame is over; one made on the frame would hold it).
TEST(SoundChoice, MsFrameHandsTheFileToTheWriterAndNeverWaitsForTheDisk)
{
    constexpr std::chrono::seconds DEADLINE(20);
    std::mutex guard;
    std::condition_variable frameEnded;
    bool frameOver = false;
    bool writtenAfterTheFrame = false;
    std::vector<std::string> written;
    FileWriter writer([&](const std::string&, const std::string& contents, std::string&) {
        std::unique_lock<std::mutex> hold(guard);
        writtenAfterTheFrame = frameEnded.wait_for(hold, DEADLINE, [&] { return frameOver; });
        written.push_back(contents);
        return true;
    });
    World world;
    PApplicationTestAccess::usePlayerFile(world.app, world.playerFilePath(), writer);
    Ear ear(world);
    ASSERT_TRUE(ear.frames(3));
    pressM(world, ear);
    {
        std::lock_guard<std::mutex> hold(guard);
        frameOver = true;
    }
    frameEnded.notify_all();
    writer.finish();
    EXPECT_TRUE(writtenAfterTheFrame) << "the frame waited for the write";
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("Muted = Yes"), std::string::npos) << written[0];
}

// Whatever stands where the player's file should be, the game starts with its sound on, M
// still works for this game, and what was there is not lost.
TEST(SoundChoice, AFileTheGameCannotUseLeavesTheSoundOnAndIsNotLost)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::function<void(const fs::path&)> check;  // after M
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {},
         [](const fs::path& p) { EXPECT_NE(fileText(p.string()).find("Muted = Yes"), std::string::npos); }},
        {"empty", [](const fs::path& p) { std::ofstream(p.string()); },
         [](const fs::path& p) { EXPECT_TRUE(fs::exists(p.string() + ".bad")); }},
        {"garbage", [](const fs::path& p) { std::ofstream(p.string()) << std::string("\x7f" "ELF\x02\x01\xff\xfe", 8); },
         [](const fs::path& p) { EXPECT_EQ(fileText(p.string() + ".bad"), std::string("\x7f" "ELF\x02\x01\xff\xfe", 8)); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); std::ofstream((p / "inside").string()) << "x"; },
         [](const fs::path& p) {
             const fs::path kept = p.string() + ".bad";
             EXPECT_TRUE(fs::is_directory(p) || fs::is_directory(kept));
             EXPECT_EQ(fileText(((fs::is_directory(kept) ? kept : p) / "inside").string()), "x");
         }},
        // The safe write cannot start (its temporary file's name is taken): the old file stays whole.
        {"unwritable",
         [](const fs::path& p) {
             std::ofstream(p.string()) << "[Records]\nFinishedMissions = 3\n";
             fs::create_directory(p.string() + ".tmp");
         },
         [](const fs::path& p) { EXPECT_EQ(fileText(p.string()), "[Records]\nFinishedMissions = 3\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        const fs::path path = world.playerFilePath();
        c.make(path);
        world.reloadPlayerFile();
        Ear ear(world);
        ASSERT_TRUE(ear.frames(3));
        EXPECT_GT(ear.heard.back().rms(), 1e-3f) << "no sound";
        pressM(world, ear);
        ASSERT_TRUE(ear.frames(2));
        EXPECT_EQ(ear.heard.back().peak(), 0.0f) << "M did not mute this game";
        world.finishWrites();
        c.check(path);
    }
}

// The player's volumes: the music at half its volume is 6 dB down from the next frame on, and
// each volume reaches its own bus; M still silences everything and keeps its own choice.
TEST(SoundChoice, ThePlayersVolumesScaleTheirBusesFromTheNextFrame)
{
    constexpr int BEFORE_FRAMES = 10;
    constexpr int AFTER_FRAMES = 20;
    auto musicGain = [](bool halved) {
        World world;
        Ear ear(world);
        ear.frames(BEFORE_FRAMES);
        if (halved) world.playerFile().keepVolumes(50, 30);
        // The frame after the change lets the device's own gain ramp end.
        ear.frames(2);
        if (halved) {
            EXPECT_FLOAT_EQ(ear.stage->busGain(sound::Bus::Music), 0.5f);
            EXPECT_FLOAT_EQ(ear.stage->busGain(sound::Bus::Effects), 0.3f);
        }
        ear.frames(AFTER_FRAMES);
        world.finishWrites();
        const MusicFit fit = fitMusic(ear.heard, BEFORE_FRAMES + 2);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT(fit.residualShare[channel], 1e-3) << "the title holds more than its music";
        return fit.gain;
    };
    const std::array<double, 2> full = musicGain(false);
    const std::array<double, 2> half = musicGain(true);
    for (int channel = 0; channel < 2; ++channel) {
        ASSERT_GT(full[channel], 0.05) << "no music heard, channel " << channel;
        EXPECT_NEAR(20 * std::log10(half[channel] / full[channel]), -6.02, 0.5) << "channel " << channel;
    }

    // Muted, nothing is heard whatever the volumes; the volumes stay as chosen.
    World world;
    std::ofstream(world.playerFilePath()) << "[Sound]\nMuted = Yes\nMusicVolume = 80\nEffectsVolume = 40\n";
    world.reloadPlayerFile();
    Ear ear(world);
    ASSERT_TRUE(ear.frames(5));
    for (const FrameMix& mix : ear.heard) ASSERT_EQ(mix.peak(), 0.0f);
    EXPECT_FLOAT_EQ(ear.stage->busGain(sound::Bus::Music), 0.8f);
    EXPECT_FLOAT_EQ(ear.stage->busGain(sound::Bus::Effects), 0.4f);
}
