// A scripted journey heard through the loopback ear. Every event is played twice over, once
// with its trigger and once without: up to the trigger both runs are the same to the sample,
// and what the trigger changed is exactly the difference of the two mixes. That difference
// must be the event's own sound, starting within two frames of the frame the rules report
// the event in. Also: nothing but the music while paused, and an engine note that rises.
#include "tests/SoundJourney.h"

#include "audio/SoundNames.h"
#include "audio/SoundTuning.h"
#include "common/NodePosition.h"
#include "common/SceneNames.h"
#include "ship/MalusKinds.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace soundtest;

namespace {

constexpr float PI = 3.14159265358979f;
// The part of a cue's start matched against the difference of the two runs.
constexpr int MATCHED_SAMPLES = RATE_HZ / 5;
// A match this good is the cue itself: the rest of the mix is the same in both runs, but for
// what the event changed besides (a malus's effect on the engine note, say).
constexpr float SAME_SOUND_CORRELATION = 0.8f;
// What is left of the match where the event also changes the engine's note under the cue.
constexpr float ENGINE_CHANGED_CORRELATION = 0.45f;
constexpr int ONSET_FRAMES_AT_MOST = 2;
// Counted by its energy, one play of a cue is one within this much; two are two.
constexpr float ONE_PLAY_TOLERANCE = 0.4f;
// A cue stands this far above the music's loudest moment.
constexpr float CLEARLY_LOUDER = 1.25f;

// Left plus right, every frame end to end.
std::vector<float> monoTrack(const std::vector<FrameMix>& frames)
{
    std::vector<float> track;
    for (const FrameMix& mix : frames)
        for (std::size_t i = 0; i + 1 < mix.samples.size(); i += 2) track.push_back(mix.samples[i] + mix.samples[i + 1]);
    return track;
}

struct Match {
    long lag = -1;
    float correlation = 0;
    float pitch = 1;
};

// The cue as a source plays it at `pitch`: `pitch` of its samples to each sample of the mix.
std::vector<float> atPitch(const std::vector<float>& cue, float pitch)
{
    std::vector<float> played;
    for (double at = 0; at + 1 < static_cast<double>(cue.size()); at += pitch) {
        const auto i = static_cast<std::size_t>(at);
        const float share = static_cast<float>(at - static_cast<double>(i));
        played.push_back(cue[i] * (1 - share) + cue[i + 1] * share);
    }
    return played;
}

// Where in `track` the start of `cue` sits best, between two samples, and how well.
Match bestMatch(const std::vector<float>& track, const std::vector<float>& cue, long from, long to)
{
    Match best;
    const std::size_t length = std::min<std::size_t>(MATCHED_SAMPLES, cue.size());
    double cueEnergy = 0;
    for (std::size_t i = 0; i < length; ++i) cueEnergy += double(cue[i]) * cue[i];
    for (long lag = std::max(0L, from); lag <= to && lag + static_cast<long>(length) <= static_cast<long>(track.size()); ++lag) {
        double product = 0, energy = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const float t = track[static_cast<std::size_t>(lag) + i];
            product += double(t) * cue[i];
            energy += double(t) * t;
        }
        const float correlation = energy > 0 ? static_cast<float>(product / std::sqrt(energy * cueEnergy)) : 0.0f;
        if (correlation > best.correlation) best = {lag, correlation};
    }
    return best;
}

// The best match over the pitches a cue may play at: each play of a varying cue strays from
// its file's pitch by up to the variation's share.
Match bestMatchAtAnyPitch(const std::vector<float>& track, const std::vector<float>& cue, long from, long to,
                          float lowest = 1 - sound::PITCH_VARIATION_SHARE, float highest = 1 + sound::PITCH_VARIATION_SHARE)
{
    // Coarse steps over the range, then fine ones about the best: a noisy cue matches only
    // within a fraction of a percent of its pitch.
    constexpr float COARSE_STEP = 0.005f, FINE_STEP = 0.0005f;
    Match best;
    auto tryPitches = [&](float from_, float to_, float step) {
        for (float pitch = from_; pitch <= to_ + step / 2; pitch += step) {
            Match match = bestMatch(track, atPitch(cue, pitch), from, to);
            match.pitch = pitch;
            if (match.correlation > best.correlation) best = match;
        }
    };
    tryPitches(lowest, highest, COARSE_STEP);
    if (highest > lowest) {
        const float around = best.pitch;
        tryPitches(std::max(lowest, around - COARSE_STEP), std::min(highest, around + COARSE_STEP), FINE_STEP);
    }
    return best;
}

// The music's loudest moment in play, left plus right as the tracks here are: the whole
// loop on the title, at the title's level, scaled to play's.
float loudestMusicInPlay()
{
    static const float loudest = [] {
        const std::vector<float> music = soundSamples(sound::Sound::Music);
        World world;
        Ear ear(world);
        ear.frames(30);
        // The mix's gain on the file once it has faded in; then the file's own peak at that gain.
        const MusicFit fit = fitMusic(ear.heard, 10);
        float peak = 0;
        for (float m : music) peak = std::max(peak, std::fabs(m));
        return static_cast<float>(fit.gain[0] + fit.gain[1]) * peak * sound::MUSIC_IN_PLAY_SHARE;
    }();
    return loudest;
}

struct EventCase {
    const char* name;
    sound::Sound cue;
    std::function<void(Journey&)> prepare;   // in both runs
    std::function<void(Journey&)> trigger;   // in one run, just before its frame
    std::function<bool(Journey&)> happened;  // the rules' report, after a frame
    // How much of the difference the cue must be: less where the event also moves the ears.
    float correlationAtLeast = SAME_SOUND_CORRELATION;
    // What the other run does in the trigger's place, when doing nothing would leave it too
    // different to hear the cue in the difference.
    std::function<void(Journey&)> instead = [](Journey&) {};
    // A cue for a state: heard as it begins, never again while it holds.
    bool once = false;
};

std::ostream& operator<<(std::ostream& out, const EventCase& event)
{
    return out << event.name;
}

void carryCrate(Journey& j)
{
    j.placeNearShip(scene::crateNode(3));
    j.click(OIS::MB_Left);
    j.ear.frames(50);
}

std::vector<EventCase> events()
{
    std::vector<EventCase> cases = {
        {"mode_switch", sound::Sound::ModeSwitch, [](Journey&) {},
         [](Journey& j) { j.world.keyboard.hold(OIS::KC_SPACE); },
         [](Journey& j) { return j.ship.pilotMode == ship::NAVIGATOR_MODE; }},
        {"pickup", sound::Sound::Pickup, [](Journey& j) { j.placeNearShip(scene::crateNode(3)); },
         [](Journey& j) { j.world.mouse.hold(OIS::MB_Left); }, [](Journey& j) { return j.ship.crateShrinking; }},
        {"delivery", sound::Sound::Delivery, [](Journey& j) { carryCrate(j); aimAtOpenMarker(j); j.ear.frames(3); },
         [](Journey& j) { j.world.mouse.hold(OIS::MB_Right); }, [](Journey& j) { return j.ship.delivering; }},
        // The other run lands the ship where the wrap puts it, without crossing a face.
        // Flying on, so that the ship is back inside at once.
        {"world_wrap", sound::Sound::WorldWrap, [](Journey&) {},
         [](Journey& j) {
             j.ship.speed = 100;
             j.ship.shipNode->setPosition(0, 0, ship::WORLD_HALF_SIZE + 0.1f);
         },
         [](Journey& j) { return j.ship.facts().happened.wrapped; }, SAME_SOUND_CORRELATION,
         [](Journey& j) {
             j.ship.speed = 100;
             j.ship.shipNode->setPosition(0, 0, -ship::WORLD_HALF_SIZE + 0.1f);
         }},
        {"in_reach", sound::Sound::InReach, [](Journey&) {}, [](Journey& j) { j.placeNearShip(scene::crateNode(3)); },
         [](Journey& j) { return !j.ship.facts().inReach.empty(); }, SAME_SOUND_CORRELATION, [](Journey&) {}, true},
        // The other run stands as near the marker with its nose beside it.
        {"on_target", sound::Sound::OnTarget, [](Journey&) {}, [](Journey& j) { aimAtOpenMarker(j, 0); },
         [](Journey& j) { return j.ship.facts().markerInRange.has_value(); }, SAME_SOUND_CORRELATION,
         [](Journey& j) { aimAtOpenMarker(j, 30); }, true},
        {"finale", sound::Sound::Fanfare, [](Journey&) {}, [](Journey& j) { j.world.endLastDelivery(); },
         [](Journey& j) { return j.ear.listener.missionAccomplished; },
         // The camera leaves for the finale's vantage point: the engine and the hum move too.
         0.5f},
    };
    const std::pair<const char*, sound::Sound> stingers[] = {
        {"turbo", sound::Sound::TurboStinger}, {"slowmotion", sound::Sound::PowerLossStinger},
        {"pig", sound::Sound::PigStinger}, {"inverted", sound::Sound::DrunkStinger},
        {"invisible", sound::Sound::BlindnessStinger}};
    for (const auto& [word, cue] : stingers) {
        const std::string box = scene::malusNode(word, 0);
        // The turbo and the power loss change the engine's note as their stinger starts: the
        // difference holds that change too.
        const bool changesTheEngine = cue == sound::Sound::TurboStinger || cue == sound::Sound::PowerLossStinger;
        cases.push_back({word, cue, [box](Journey& j) { j.placeNearShip(box); },
                         [](Journey& j) { j.world.mouse.hold(OIS::MB_Left); },
                         [](Journey& j) { return j.ship.boxShrinking; },
                         changesTheEngine ? ENGINE_CHANGED_CORRELATION : SAME_SOUND_CORRELATION});
    }
    return cases;
}

class SoundEvent : public ::testing::TestWithParam<EventCase> {};

constexpr int FRAMES_BEFORE = 5;
constexpr int FRAMES_AFTER = 40;

}  // namespace

TEST_P(SoundEvent, ItsOwnSoundStartsWithinTwoFramesOfIt)
{
    const EventCase& event = GetParam();
    std::vector<FrameMix> with, without;
    int triggerFrame = 0, eventFrame = -1;
    for (bool triggered : {true, false}) {
        Journey j;
        event.prepare(j);
        j.ear.frames(FRAMES_BEFORE);
        const int first = static_cast<int>(j.ear.heard.size());
        if (triggered) {
            triggerFrame = first;
            event.trigger(j);
        } else {
            event.instead(j);
        }
        for (int i = 0; i < FRAMES_AFTER; ++i) {
            j.ear.frame();
            if (triggered && eventFrame < 0 && event.happened(j)) eventFrame = static_cast<int>(j.ear.heard.size()) - 1;
        }
        (triggered ? with : without) = j.ear.heard;
    }
    ASSERT_GE(eventFrame, triggerFrame) << "the rules never reported the event";
    ASSERT_EQ(with.size(), without.size());
    for (int i = 0; i < triggerFrame; ++i) ASSERT_EQ(difference(with[i], without[i]), 0.0f) << "the runs differ before the trigger";
    std::vector<float> a = monoTrack(with), b = monoTrack(without);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] -= b[i];
    const long eventStart = static_cast<long>(eventFrame) * SAMPLES_PER_FRAME;
    const Match match = bestMatchAtAnyPitch(a, soundSamples(event.cue), static_cast<long>(triggerFrame) * SAMPLES_PER_FRAME,
                                            eventStart + (ONSET_FRAMES_AT_MOST + 2) * SAMPLES_PER_FRAME);
    EXPECT_GT(match.correlation, event.correlationAtLeast) << "the difference is not the event's sound";
    const float framesLate = static_cast<float>(match.lag - eventStart) / SAMPLES_PER_FRAME;
    EXPECT_GE(framesLate, 0.0f) << "heard before the event";
    EXPECT_LE(framesLate, ONSET_FRAMES_AT_MOST) << "heard " << framesLate << " frames after the event";
    if (event.once) {
        const std::vector<float> played = atPitch(soundSamples(event.cue), match.pitch);
        const long cueEnd = match.lag + static_cast<long>(played.size());
        const Match again = bestMatch(a, played, cueEnd, static_cast<long>(a.size()));
        EXPECT_LT(again.correlation, 0.5f) << "heard again while the state held, " << again.lag - cueEnd << " samples after";
    }
    // Clearly louder than the music's loudest moment in play.
    float cuePeak = 0;
    const long cueLength = static_cast<long>(atPitch(soundSamples(event.cue), match.pitch).size());
    for (long i = match.lag; i < match.lag + cueLength && i < static_cast<long>(a.size()); ++i)
        cuePeak = std::max(cuePeak, std::fabs(a[static_cast<std::size_t>(i)]));
    EXPECT_GT(cuePeak, CLEARLY_LOUDER * loudestMusicInPlay()) << "drowned by the music";
}

INSTANTIATE_TEST_SUITE_P(Journey, SoundEvent, ::testing::ValuesIn(events()),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// Paused, the mix is the music alone: the samples of the music file, as far into it as the
// game has played, times one gain per channel.
TEST(SoundJourney, NothingButTheMusicPlaysWhilePaused)
{
    Journey j;
    j.placeNearShip(scene::crateNode(3));
    j.click(OIS::MB_Left);  // the pickup's sound is still playing when the pause comes
    j.world.keyboard.hold(OIS::KC_P);
    j.ear.frame();
    j.world.keyboard.release(OIS::KC_P);
    ASSERT_TRUE(j.ear.listener.pause.paused());
    const std::size_t pausedFrom = j.ear.heard.size();
    j.ear.frames(30);
    const MusicFit fit = fitMusic(j.ear.heard, pausedFrom + 1);
    for (int channel = 0; channel < 2; ++channel) {
        EXPECT_GT(fit.gain[channel], 0.05) << "no music while paused";
        EXPECT_LT(fit.residualShare[channel], 1e-3) << "something besides the music plays while paused, channel " << channel;
    }
}

// The engine band's dominant frequency, measured at a low and at a high speed under thrust.
TEST(SoundJourney, TheEngineNoteRisesWithSpeed)
{
    Journey j;
    j.ship.pilotMode = ship::NAVIGATOR_MODE;
    j.ship.applyNavigatorPreset();
    // Far from the stargate, whose hum lies in the engine's band.
    j.ship.shipNode->setPosition(8000, 8000, 8000);
    auto dominantHertz = [&](std::size_t lastFrames) {
        const std::vector<FrameMix> window(j.ear.heard.end() - static_cast<long>(lastFrames), j.ear.heard.end());
        const std::vector<float> track = monoTrack(window);
        float best = 0, bestPower = 0;
        for (float hertz = 25; hertz <= 160; hertz += 0.5f) {
            double re = 0, im = 0;
            for (std::size_t i = 0; i < track.size(); ++i) {
                const double phase = 2 * PI * hertz * static_cast<double>(i) / RATE_HZ;
                re += track[i] * std::cos(phase);
                im += track[i] * std::sin(phase);
            }
            const float power = static_cast<float>(re * re + im * im);
            if (power > bestPower) {
                bestPower = power;
                best = hertz;
            }
        }
        return best;
    };
    std::vector<std::pair<int, float>> measured;
    j.world.mouse.hold(OIS::MB_Left);
    for (int speed : {200, 600, 1100}) {
        while (j.ship.speed < speed) j.ear.frame();
        // A quarter of a second at this speed: hold it by letting go and coasting.
        j.world.mouse.release(OIS::MB_Left);
        j.ear.frames(15);
        measured.emplace_back(j.ship.speed, dominantHertz(15));
        j.world.mouse.hold(OIS::MB_Left);
    }
    for (std::size_t i = 1; i < measured.size(); ++i)
        EXPECT_GT(measured[i].second, measured[i - 1].second * 1.15f)
            << measured[i - 1].first << " units/s: " << measured[i - 1].second << " Hz, " << measured[i].first
            << " units/s: " << measured[i].second << " Hz";
}

// A malus ticks once as each of its last three seconds begins, as the countdown shows it.
TEST(SoundJourney, AMalusTicksInItsLastThreeSeconds)
{
    std::vector<FrameMix> with, without;
    std::vector<std::pair<int, int>> secondStarts;  // frame, second shown
    int firstFrame = 0;
    for (bool triggered : {true, false}) {
        Journey j;
        // The drunk malus by its test key: it leaves the ship and the camera where they are.
        if (triggered) j.world.keyboard.hold(OIS::KC_J);
        firstFrame = static_cast<int>(j.ear.heard.size());
        j.ear.frame();
        j.world.keyboard.release(OIS::KC_J);
        int shown = 0;
        // Past the malus's ten seconds.
        for (int frame = 0; frame < 660; ++frame) {
            j.ear.frame();
            const int now = j.ship.facts().malusSecondsShown;
            if (triggered && now != shown && now >= 1 && now <= 3) secondStarts.emplace_back(static_cast<int>(j.ear.heard.size()) - 1, now);
            shown = now;
        }
        (triggered ? with : without) = j.ear.heard;
    }
    ASSERT_EQ(secondStarts.size(), 3u) << "the countdown never showed its last three seconds";
    std::vector<float> a = monoTrack(with), b = monoTrack(without);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] -= b[i];
    const std::vector<float> tick = soundSamples(sound::Sound::MalusTick);
    for (const auto& [frame, second] : secondStarts) {
        const long start = static_cast<long>(frame) * SAMPLES_PER_FRAME;
        // The countdown's ticks rise as it runs out.
        const float pitch = 1 + sound::TICK_PITCH_RISE_PER_SECOND * static_cast<float>(3 - second);
        const Match match = bestMatchAtAnyPitch(a, tick, start - SAMPLES_PER_FRAME,
                                                start + (ONSET_FRAMES_AT_MOST + 2) * SAMPLES_PER_FRAME, pitch, pitch);
        EXPECT_GT(match.correlation, SAME_SOUND_CORRELATION) << "no tick at " << second << " s";
        EXPECT_GE(match.lag, start) << second << " s";
        EXPECT_LE(match.lag - start, ONSET_FRAMES_AT_MOST * SAMPLES_PER_FRAME) << second << " s";
    }
    // And nothing else: from the stinger's end to the first tick, and between the ticks, the
    // difference is silent.
    const long stingerEnd =
        static_cast<long>(firstFrame) * SAMPLES_PER_FRAME +
        static_cast<long>(atPitch(soundSamples(sound::Sound::DrunkStinger), 1 - sound::PITCH_VARIATION_SHARE).size());
    const long tickLength = static_cast<long>(tick.size());
    const std::pair<long, long> quiet[] = {
        {stingerEnd, static_cast<long>(secondStarts[0].first) * SAMPLES_PER_FRAME},
        {static_cast<long>(secondStarts[0].first) * SAMPLES_PER_FRAME + 3 * tickLength, static_cast<long>(secondStarts[1].first) * SAMPLES_PER_FRAME},
        {static_cast<long>(secondStarts[1].first) * SAMPLES_PER_FRAME + 3 * tickLength, static_cast<long>(secondStarts[2].first) * SAMPLES_PER_FRAME},
    };
    for (const auto& [from, to] : quiet) {
        float loudest = 0;
        for (long i = from; i < to; ++i) loudest = std::max(loudest, std::fabs(a[static_cast<std::size_t>(i)]));
        EXPECT_LT(loudest, 1e-4f) << "a sound between " << from << " and " << to;
    }
}

namespace {

// The difference of two runs, left plus right.
std::vector<float> differenceTrack(const std::vector<FrameMix>& with, const std::vector<FrameMix>& without)
{
    std::vector<float> a = monoTrack(with);
    const std::vector<float> b = monoTrack(without);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] -= b[i];
    return a;
}

// How many plays of `cue` the energy of `track` holds: the play that matches its start best
// within [from, to] gives the level it plays at, and the whole track's energy is counted in
// plays of that level. A difference that holds one play and nothing else counts one.
float playsIn(const std::vector<float>& track, const std::vector<float>& cue, long from, long to)
{
    const Match first = bestMatchAtAnyPitch(track, cue, from, to);
    const std::vector<float> played = atPitch(cue, first.pitch);
    const std::size_t matched = std::min<std::size_t>(MATCHED_SAMPLES, played.size());
    double product = 0, matchedEnergy = 0, playEnergy = 0, trackEnergy = 0;
    for (std::size_t i = 0; i < matched; ++i) {
        product += double(track[static_cast<std::size_t>(first.lag) + i]) * played[i];
        matchedEnergy += double(played[i]) * played[i];
    }
    for (float p : played) playEnergy += double(p) * p;
    for (float t : track) trackEnergy += double(t) * t;
    const double gain = product / matchedEnergy;
    return static_cast<float>(trackEnergy / (gain * gain * playEnergy));
}

}  // namespace

// One event reported on several frames in a row (a long frame at a face of the world, or the
// rules telling it twice) is one whoosh: the same one-shot never starts twice within a moment.
TEST(SoundJourney, AOneShotToldOnFrameAfterFrameStartsOnce)
{
    struct Case {
        const char* name;
        std::function<void(Journey&, bool)> play;  // the run with the event, or its twin
    };
    const Case cases[] = {
        {"told on six frames in a row",
         [](Journey& j, bool told) {
             for (int frame = 0; frame < 6; ++frame) {
                 if (told) j.ear.stage->playFlat(sound::Sound::WorldWrap);
                 j.ear.frame();
             }
         }},
        // The twin lands the ship where the wrap puts it, without crossing a face.
        {"one 50 ms frame at a face, then steady frames",
         [](Journey& j, bool told) {
             j.ship.speed = 400;
             j.ship.shipNode->setPosition(0, 0, told ? ship::WORLD_HALF_SIZE - 5 : -ship::WORLD_HALF_SIZE + 15);
             j.ear.frame(0.05f);
         }},
    };
    const std::vector<float> whoosh = soundSamples(sound::Sound::WorldWrap);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FrameMix> with, without;
        int firstFrame = 0;
        for (bool told : {true, false}) {
            Journey j;
            firstFrame = static_cast<int>(j.ear.heard.size());
            c.play(j, told);
            j.ear.frames(static_cast<int>(2.0f / FRAME_SECONDS));
            (told ? with : without) = j.ear.heard;
        }
        const float plays = playsIn(differenceTrack(with, without), whoosh, static_cast<long>(firstFrame) * SAMPLES_PER_FRAME,
                                    static_cast<long>(firstFrame + 6) * SAMPLES_PER_FRAME);
        std::printf("%s: %.2f plays of the whoosh in 2 s\n", c.name, plays);
        EXPECT_NEAR(plays, 1.0f, ONE_PLAY_TOLERANCE) << "not one whoosh";
    }
}

// One sound started again and again takes no more than its share of the voices: a long sound
// started before it plays on to its end.
TEST(SoundJourney, OneSoundRepeatedCannotTakeEveryVoice)
{
    std::vector<FrameMix> with, without;
    for (bool fanfare : {true, false}) {
        Journey j;
        if (fanfare) j.ear.stage->playFlat(sound::Sound::Fanfare);
        for (int start = 0; start < sound::ONE_SHOT_VOICES + 2; ++start) {
            j.ear.stage->playFlat(sound::Sound::Fireworks);
            j.ear.frames(7);
        }
        j.ear.frames(static_cast<int>(1.5f / FRAME_SECONDS));
        (fanfare ? with : without) = j.ear.heard;
    }
    const std::vector<float> difference = differenceTrack(with, without);
    const std::vector<float> fanfare = soundSamples(sound::Sound::Fanfare);
    const long start = static_cast<long>(with.size() - static_cast<std::size_t>((sound::ONE_SHOT_VOICES + 2) * 7) -
                                         static_cast<std::size_t>(1.5f / FRAME_SECONDS)) * SAMPLES_PER_FRAME;
    // The whole fanfare, not its start alone.
    double product = 0, fanfareEnergy = 0, heardEnergy = 0;
    for (std::size_t i = 0; i < fanfare.size() && start + static_cast<long>(i) < static_cast<long>(difference.size()); ++i) {
        const double heard = difference[static_cast<std::size_t>(start) + i];
        product += heard * fanfare[i];
        fanfareEnergy += double(fanfare[i]) * fanfare[i];
        heardEnergy += heard * heard;
    }
    EXPECT_GT(product / std::sqrt(fanfareEnergy * heardEnergy), 0.95) << "the fanfare was cut short";
}

// P near the ring, and P again: the loops fade out and in, and no sample steps further from
// the one before than the steady play near the ring does on its own.
TEST(SoundJourney, PauseNearTheRingFadesWithoutAStep)
{
    Journey j;
    j.ear.frames(10);
    auto largestStep = [&](std::size_t from, std::size_t to) {
        float largest = 0;
        for (int channel = 0; channel < 2; ++channel) {
            float last = j.ear.heard[from].samples[static_cast<std::size_t>(channel)];
            for (std::size_t f = from; f < to; ++f) {
                for (std::size_t i = static_cast<std::size_t>(channel); i < j.ear.heard[f].samples.size(); i += 2) {
                    largest = std::max(largest, std::fabs(j.ear.heard[f].samples[i] - last));
                    last = j.ear.heard[f].samples[i];
                }
            }
        }
        return largest;
    };
    const std::size_t steadyFrom = j.ear.heard.size();
    j.ear.frames(60);
    const float steady = largestStep(steadyFrom, j.ear.heard.size());
    ASSERT_GT(steady, 1e-3f) << "nothing plays near the ring";
    for (int press = 0; press < 2; ++press) {
        const std::size_t pressed = j.ear.heard.size();
        j.world.keyboard.hold(OIS::KC_P);
        j.ear.frame();
        j.world.keyboard.release(OIS::KC_P);
        j.ear.frames(10);
        const float step = largestStep(pressed - 1, j.ear.heard.size());
        std::printf("%s: largest step %.4f, steady play's %.4f\n", press == 0 ? "pausing" : "resuming", step, steady);
        EXPECT_LE(step, steady) << (press == 0 ? "pausing" : "resuming");
    }
}
