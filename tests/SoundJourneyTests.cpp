// A scripted journey heard through the loopback ear. Every event is played twice over, once
// with its trigger and once without: up to the trigger both runs are the same to the sample,
// and what the trigger changed is exactly the difference of the two mixes. That difference
// must be the event's own sound, starting within two frames of the frame the rules report
// the event in. Also: nothing but the music while paused, and an engine note that rises.
#include "tests/SoundEar.h"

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
constexpr int ONSET_FRAMES_AT_MOST = 2;
// A cue stands this far above the music's loudest moment.
constexpr float CLEARLY_LOUDER = 2.0f;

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
};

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

// The music's loudest moment in play, left plus right as the tracks here are: the whole
// loop on the title, at the title's level, scaled to play's.
float loudestMusicInPlay()
{
    static const float loudest = [] {
        const std::vector<float> music = soundSamples(sound::Sound::Music);
        World world;
        Ear ear(world);
        ear.frames(2);
        // The mix's gain on the file, from one frame; then the file's own peak at that gain.
        const std::vector<float> track = monoTrack(ear.heard);
        double product = 0, energy = 0;
        for (std::size_t i = 0; i < track.size(); ++i) {
            product += double(track[i]) * music[i];
            energy += double(music[i]) * music[i];
        }
        float peak = 0;
        for (float m : music) peak = std::max(peak, std::fabs(m));
        return static_cast<float>(product / energy) * peak * sound::MUSIC_IN_PLAY_SHARE;
    }();
    return loudest;
}

// A game on the play screen, in Precision mode from its first play frame, the course's
// crates and boxes parked far off so that nothing is in reach by chance.
// The course is laid out from the C library's random numbers: both runs get the same one.
struct SameCourse {
    SameCourse() { std::srand(26); }
};

struct Journey {
    SameCourse course;
    World world;
    Ear ear{world};
    Navicella& ship = *world.ship();

    Journey()
    {
        int i = 0;
        for (const auto& entry : world.sceneMgr()->getMovableObjects("Entity")) {
            if (!ship::isPickable(entry.second->getQueryFlags())) continue;
            entry.second->getParentSceneNode()->setPosition(-9000 + 400.0f * static_cast<float>(i++), -9000, -9000);
        }
        ship.pilotMode = ship::PRECISION_MODE;
        ship.applyPrecisionPreset();
        EXPECT_TRUE(ear.enterPlay());
    }
    Ogre::SceneNode* node(const std::string& name) { return world.sceneMgr()->getSceneNode(name); }
    void placeNearShip(const std::string& name) { node(name)->setPosition(ship.shipNode->getPosition() + Ogre::Vector3(0, 150, 0)); }
    void click(OIS::MouseButtonID button)
    {
        world.mouse.hold(button);
        ear.frame();
        world.mouse.release(button);
    }
};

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

// The ship 500 units behind the first open marker, its nose on it or turned away by `degrees`.
void aimAtOpenMarker(Journey& j, float degrees = 0)
{
    int marker = 0;
    while (!j.world.markerFlags()[marker]) ++marker;
    const Ogre::Vector3 at = worldPosition(j.node(scene::markerNode(marker)));
    j.ship.shipNode->setPosition(at - Ogre::Vector3(0, 0, 500));
    j.ship.shipNode->setOrientation(Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y));
    j.world.updateSceneGraph();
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
         0.6f},
    };
    const std::pair<const char*, sound::Sound> stingers[] = {
        {"turbo", sound::Sound::TurboStinger}, {"slowmotion", sound::Sound::PowerLossStinger},
        {"pig", sound::Sound::PigStinger}, {"inverted", sound::Sound::DrunkStinger},
        {"invisible", sound::Sound::BlindnessStinger}};
    for (const auto& [word, cue] : stingers) {
        const std::string box = scene::malusNode(word, 0);
        cases.push_back({word, cue, [box](Journey& j) { j.placeNearShip(box); },
                         [](Journey& j) { j.world.mouse.hold(OIS::MB_Left); },
                         [](Journey& j) { return j.ship.boxShrinking; }});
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
    const Match match = bestMatch(a, soundSamples(event.cue), static_cast<long>(triggerFrame) * SAMPLES_PER_FRAME,
                                  eventStart + (ONSET_FRAMES_AT_MOST + 2) * SAMPLES_PER_FRAME);
    EXPECT_GT(match.correlation, event.correlationAtLeast) << "the difference is not the event's sound";
    const float framesLate = static_cast<float>(match.lag - eventStart) / SAMPLES_PER_FRAME;
    EXPECT_GE(framesLate, 0.0f) << "heard before the event";
    EXPECT_LE(framesLate, ONSET_FRAMES_AT_MOST) << "heard " << framesLate << " frames after the event";
    if (event.once) {
        const long cueEnd = match.lag + static_cast<long>(soundSamples(event.cue).size());
        const Match again = bestMatch(a, soundSamples(event.cue), cueEnd, static_cast<long>(a.size()));
        EXPECT_LT(again.correlation, 0.5f) << "heard again while the state held, " << again.lag - cueEnd << " samples after";
    }
    // Clearly louder than the music's loudest moment in play.
    float cuePeak = 0;
    const long cueLength = static_cast<long>(soundSamples(event.cue).size());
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
        const Match match = bestMatch(a, tick, start - SAMPLES_PER_FRAME, start + (ONSET_FRAMES_AT_MOST + 2) * SAMPLES_PER_FRAME);
        EXPECT_GT(match.correlation, SAME_SOUND_CORRELATION) << "no tick at " << second << " s";
        EXPECT_GE(match.lag, start) << second << " s";
        EXPECT_LE(match.lag - start, ONSET_FRAMES_AT_MOST * SAMPLES_PER_FRAME) << second << " s";
    }
    // And nothing else: from the stinger's end to the first tick, and between the ticks, the
    // difference is silent.
    const long stingerEnd = static_cast<long>(firstFrame) * SAMPLES_PER_FRAME +
                            static_cast<long>(soundSamples(sound::Sound::DrunkStinger).size());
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
