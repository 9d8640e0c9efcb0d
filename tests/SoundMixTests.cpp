// The mix as a whole, measured as a listener would (EBU R128 loudness and true peak, by
// libebur128): the title and a scripted minute of play at their loudness, the music under the
// effects, headroom with everything sounding at once, the stargate's hum against the engine,
// the sound files' own balance, and a music that runs long before it repeats. Every figure is
// printed beside its test.
#include "tests/MixMeter.h"
#include "tests/SoundJourney.h"

#include "audio/SoundTuning.h"

#include <OgreCamera.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>

using namespace soundtest;

namespace {

// The loudness the whole game is mixed to, in LUFS (integrated) and LU.
constexpr double TITLE_LUFS = -20, TITLE_TOLERANCE_LU = 2;
constexpr double PLAY_QUIETEST_LUFS = -20, PLAY_LOUDEST_LUFS = -16;
constexpr double MUSIC_UNDER_EFFECTS_LEAST_LU = 6, MUSIC_UNDER_EFFECTS_MOST_LU = 10;
constexpr double TITLE_TO_PLAY_STEP_LU = 3;
// The master stage turns a single cue down by no more than this: it is there for sounds that
// pile up, and would be heard pumping on every cue otherwise.
constexpr double MASTER_DUCK_ON_PLAY_DB = 2;
// Headroom: no true peak above this, and no sample near full scale.
constexpr double TRUE_PEAK_CEILING_DBTP = -1;
constexpr float LARGEST_SAMPLE = 0.99f;

int framesOf(double seconds)
{
    return static_cast<int>(std::lround(seconds / FRAME_SECONDS));
}

void hold(Journey& j, OIS::MouseButtonID button, double seconds)
{
    j.world.mouse.hold(button);
    j.ear.frames(framesOf(seconds));
    j.world.mouse.release(button);
}

void press(Journey& j, OIS::KeyCode key)
{
    j.world.keyboard.hold(key);
    j.ear.frame();
    j.world.keyboard.release(key);
}

// The ship just inside a face of the world, flying out through it in one long frame, as a
// hitch of the machine would have it.
void wrapAtAHitch(Journey& j)
{
    j.ship.speed = 400;
    j.ship.shipNode->setPosition(0, 0, ship::WORLD_HALF_SIZE - 5);
    j.ship.shipNode->setOrientation(Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y));
    j.ear.frame(0.05f);
}

// A crate picked up and delivered to the first open marker, beside the ring.
void deliverBesideTheRing(Journey& j, int crate)
{
    j.placeNearShip(scene::crateNode(crate));
    j.click(OIS::MB_Left);
    j.ear.frames(framesOf(1.0));
    aimAtOpenMarker(j);
    j.ear.frames(framesOf(0.5));
    j.click(OIS::MB_Right);
    j.ear.frames(framesOf(2.0));
}

// A minute of play from its first frame: thrust and turbo near the ring, wraps at a hitch,
// deliveries beside the ring, a malus box, the countdown; Precision mode for the cargo.
void playAMinute(Journey& j)
{
    const std::size_t start = j.ear.heard.size();
    j.ear.frames(framesOf(3.0));
    press(j, OIS::KC_SPACE);
    hold(j, OIS::MB_Left, 3.0);
    press(j, OIS::KC_H);
    hold(j, OIS::MB_Left, 4.0);
    j.ear.frames(framesOf(2.0));
    for (int wrap = 0; wrap < 3; ++wrap) {
        wrapAtAHitch(j);
        j.ear.frames(framesOf(1.0));
    }
    press(j, OIS::KC_SPACE);
    for (int crate = 3; crate < 6; ++crate) deliverBesideTheRing(j, crate);
    j.placeNearShip(scene::malusNode("pig", 0));
    j.click(OIS::MB_Left);
    hold(j, OIS::MB_Left, 4.0);
    const int left = framesOf(60.0) - static_cast<int>(j.ear.heard.size() - start);
    j.ear.frames(std::max(left, 0));
}

void print(const char* what, const Loudness& l)
{
    std::printf("%s: %.1f LUFS integrated, loudest %.1f LUFS momentary and %.1f short-term, true peak %.2f dBTP, "
                "largest sample %.3f\n",
                what, l.integratedLufs, l.loudestMomentaryLufs, l.loudestShortTermLufs, l.truePeakDbtp, l.largestSample);
}

void expectHeadroom(const Loudness& l)
{
    EXPECT_LE(l.truePeakDbtp, TRUE_PEAK_CEILING_DBTP);
    EXPECT_LT(l.largestSample, LARGEST_SAMPLE);
}

}  // namespace

// The title at its loudness; a scripted minute of play at its own, a step of no more than 3 LU
// from the title, with the music 6 to 10 LU under the effects; never a peak above -1 dBTP.
TEST(SoundMix, TheTitleAndAMinuteOfPlayMeetTheirLoudness)
{
    struct Run {
        const char* name;
        float musicBus, effectsBus;
        Loudness title, play;
        float lowestMasterShare;
    };
    Run runs[] = {{"whole mix", 1, 1, {}, {}, 1}, {"music alone", 1, 0, {}, {}, 1}, {"effects alone", 0, 1, {}, {}, 1}};
    for (Run& run : runs) {
        Journey j(false);
        // After the first frame, which sets the buses to the player's own volumes.
        j.ear.frame();
        j.ear.stage->setBusGain(sound::Bus::Music, run.musicBus);
        j.ear.stage->setBusGain(sound::Bus::Effects, run.effectsBus);
        j.ear.frames(framesOf(10.0));
        run.title = measure(j.ear.heard, 0, j.ear.heard.size());
        ASSERT_TRUE(j.ear.enterPlay());
        const std::size_t playFrom = j.ear.heard.size();
        playAMinute(j);
        run.play = measure(j.ear.heard, playFrom, j.ear.heard.size());
        run.lowestMasterShare = *std::min_element(j.ear.masterShares.begin(), j.ear.masterShares.end());
        print((std::string(run.name) + ", title").c_str(), run.title);
        print((std::string(run.name) + ", a minute of play").c_str(), run.play);
    }
    const Run& whole = runs[0];
    EXPECT_NEAR(whole.title.integratedLufs, TITLE_LUFS, TITLE_TOLERANCE_LU);
    EXPECT_GE(whole.play.integratedLufs, PLAY_QUIETEST_LUFS);
    EXPECT_LE(whole.play.integratedLufs, PLAY_LOUDEST_LUFS);
    EXPECT_LE(std::fabs(whole.play.integratedLufs - whole.title.integratedLufs), TITLE_TO_PLAY_STEP_LU)
        << "the step from the title into play";
    const double musicUnder = runs[2].play.integratedLufs - runs[1].play.integratedLufs;
    std::printf("in play the music is %.1f LU under the effects\n", musicUnder);
    EXPECT_GE(musicUnder, MUSIC_UNDER_EFFECTS_LEAST_LU);
    EXPECT_LE(musicUnder, MUSIC_UNDER_EFFECTS_MOST_LU);
    expectHeadroom(whole.title);
    expectHeadroom(whole.play);
    const double ducked = -20 * std::log10(whole.lowestMasterShare);
    std::printf("the master stage turned the mix down by %.2f dB at most\n", ducked);
    EXPECT_LE(ducked, MASTER_DUCK_ON_PLAY_DB) << "the master stage pumps in ordinary play";
}

// Everything the game can play at once, near the ring under turbo and thrust: every loop and
// every one-shot started together, each as loud as it can be heard. The mix keeps its headroom.
TEST(SoundMix, EverySoundAtOnceNearTheRingKeepsItsHeadroom)
{
    Journey j;
    j.ship.pilotMode = ship::NAVIGATOR_MODE;
    j.ship.applyNavigatorPreset();
    press(j, OIS::KC_H);
    j.world.mouse.hold(OIS::MB_Left);
    j.ear.frames(framesOf(2.0));
    const std::size_t from = j.ear.heard.size();
    const Ogre::Vector3 ears = j.world.camera()->getDerivedPosition();
    for (const sound::SoundFile& file : sound::SOUND_FILES) {
        if (!file.loops) j.ear.stage->playAt(file.sound, ears);
    }
    j.ear.frames(framesOf(4.0));
    const Loudness l = measure(j.ear.heard, from, j.ear.heard.size());
    print("every sound at once near the ring under turbo", l);
    expectHeadroom(l);
}

namespace {

// The first seconds of play heard three ways: the whole mix, the effects alone, and the
// effects with the stargate taken far off; the difference of the last two is its hum alone.
struct StartOfPlay {
    std::vector<float> whole, effects, hum, engine;
};

constexpr double START_OF_PLAY_SECONDS = 3;

std::vector<float> startOfPlay(bool music, bool stargate)
{
    Journey j(false);
    // After the first frame, which sets the buses to the player's own volumes.
    j.ear.frame();
    if (!music) j.ear.stage->setBusGain(sound::Bus::Music, 0);
    if (!stargate) j.node(scene::STARGATE_NODE)->setPosition(0, 0, -1e6f);
    EXPECT_TRUE(j.ear.enterPlay());
    // The second Enter's frame is play's first; the lockout after it is play already.
    const std::size_t from = j.ear.heard.size() - static_cast<std::size_t>(2.1f / FRAME_SECONDS);
    j.ear.frames(framesOf(START_OF_PLAY_SECONDS) - static_cast<int>(j.ear.heard.size() - from));
    return interleaved(j.ear.heard, from, j.ear.heard.size());
}

StartOfPlay hearStartOfPlay()
{
    StartOfPlay heard;
    heard.whole = startOfPlay(true, true);
    heard.effects = startOfPlay(false, true);
    heard.engine = startOfPlay(false, false);
    heard.hum = heard.effects;
    for (std::size_t i = 0; i < heard.hum.size(); ++i) heard.hum[i] -= heard.engine[i];
    return heard;
}

std::vector<float> channel(const std::vector<float>& stereo, int which)
{
    std::vector<float> one;
    for (std::size_t i = static_cast<std::size_t>(which); i < stereo.size(); i += 2) one.push_back(stereo[i]);
    return one;
}

// The hum as the game plays it: at most this much louder than the engine, this little lost
// through a small speaker's missing bass, this even between the ears at the ship's start.
constexpr double HUM_OVER_ENGINE_LU = 3;
constexpr double HIGH_PASS_LOSS_LU = 6;
constexpr float SMALL_SPEAKER_HERTZ = 200;
constexpr double ONE_SIDED_DB = 10;

}  // namespace

// Play starts near the ring: its hum stays with the engine, is heard through small speakers
// and on both ears alike.
TEST(SoundMix, TheHumSitsWithTheEngineAtTheStartOfPlay)
{
    const StartOfPlay heard = hearStartOfPlay();
    // Past Enter's confirmation, which both runs play.
    const std::size_t confirmed = static_cast<std::size_t>(sound::soundFile(sound::Sound::Confirm).seconds * 1.1f * RATE_HZ) * 2;
    const std::vector<float> humAlone(heard.hum.begin() + static_cast<long>(confirmed), heard.hum.end());
    const std::vector<float> engineAlone(heard.engine.begin() + static_cast<long>(confirmed), heard.engine.end());
    const Loudness hum = measure(humAlone, 2), engine = measure(engineAlone, 2), whole = measure(heard.whole, 2);
    const Loudness thin = measure(highPass(heard.whole, 2, SMALL_SPEAKER_HERTZ), 2);
    const double sides = decibels(energyOf(channel(humAlone, 0)), energyOf(channel(humAlone, 1)));
    std::printf("the first %.0f s of play: hum %.1f LUFS, engine %.1f LUFS, whole mix %.1f LUFS, through a %.0f Hz "
                "high-pass %.1f LUFS; the hum's left ear %.1f dB over its right\n",
                START_OF_PLAY_SECONDS, hum.integratedLufs, engine.integratedLufs, whole.integratedLufs,
                SMALL_SPEAKER_HERTZ, thin.integratedLufs, sides);
    EXPECT_LE(hum.integratedLufs, engine.integratedLufs + HUM_OVER_ENGINE_LU);
    EXPECT_LE(whole.integratedLufs - thin.integratedLufs, HIGH_PASS_LOSS_LU);
    EXPECT_LE(std::fabs(sides), ONE_SIDED_DB);
}

// The hum's file: most of its power where small speakers play, and a join without a tick:
// its content above 2 kHz no stronger where the loop joins than the loop's own loudest moments.
TEST(SoundMix, TheHumFileIsBrightEnoughAndJoinsWithoutATick)
{
    constexpr float LOW_HERTZ = 150, TICK_HERTZ = 2000;
    constexpr double SHARE_ABOVE_LOW_AT_LEAST = 0.4, JOIN_OVER_LOUDEST_DB = 3;
    const std::vector<float> hum = soundSamples(sound::Sound::StargateHum);
    ASSERT_FALSE(hum.empty());
    const double above = energyOf(highPass(hum, 1, LOW_HERTZ, true)) / energyOf(hum);
    // Windows of 5 ms round the ring, one of them straddling the join.
    const std::vector<float> bright = highPass(hum, 1, TICK_HERTZ, true);
    const std::size_t window = RATE_HZ / 200;
    std::vector<double> levels;
    for (std::size_t at = window / 2; at + window <= bright.size(); at += window / 2) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(bright[i]) * bright[i];
        levels.push_back(sum);
    }
    double join = 0;
    for (std::size_t i = 0; i < window; ++i) {
        const float s = bright[(bright.size() - window / 2 + i) % bright.size()];
        join += double(s) * s;
    }
    std::sort(levels.begin(), levels.end());
    const double loudest = levels[static_cast<std::size_t>(0.999 * static_cast<double>(levels.size() - 1))];
    std::printf("the hum file: %.0f%% of its power above %.0f Hz; above %.0f Hz its join %.1f dB against its 99.9th "
                "percentile\n",
                100 * above, LOW_HERTZ, TICK_HERTZ, decibels(join, loudest));
    EXPECT_GE(above, SHARE_ABOVE_LOW_AT_LEAST);
    EXPECT_LE(decibels(join, loudest), JOIN_OVER_LOUDEST_DB) << "a tick where the loop joins";
}

namespace {

// A one-shot as heard: its file's loudness at its table gain.
double heardLufs(sound::Sound which)
{
    return measure(soundSamples(which), 1).integratedLufs + 20 * std::log10(sound::tuning(which).gain);
}

}  // namespace

// The five stingers as loud as one another, and the finale's fireworks a match for its
// fanfare, most of their power where every speaker plays it.
TEST(SoundMix, TheStingersAndTheFinaleAreBalancedByLoudness)
{
    constexpr double STINGERS_WITHIN_LU = 2, FIREWORKS_UNDER_FANFARE_LU = 3, FIREWORKS_LOW_SHARE_AT_MOST = 0.4;
    constexpr float LOW_HERTZ = 100;
    std::vector<double> stingers;
    for (const sound::SoundFile& file : sound::SOUND_FILES) {
        if (file.stingerOfKind == 0) continue;
        stingers.push_back(heardLufs(file.sound));
        std::printf("%s: %.1f LUFS as heard\n", file.file, stingers.back());
    }
    double mean = 0;
    for (double l : stingers) mean += l / static_cast<double>(stingers.size());
    for (double l : stingers) EXPECT_NEAR(l, mean, STINGERS_WITHIN_LU);
    const double fanfare = heardLufs(sound::Sound::Fanfare), fireworks = heardLufs(sound::Sound::Fireworks);
    const std::vector<float> bangs = soundSamples(sound::Sound::Fireworks);
    const double low = energyOf(lowPass(bangs, 1, LOW_HERTZ)) / energyOf(bangs);
    std::printf("fanfare %.1f LUFS, fireworks %.1f LUFS as heard, %.0f%% of the fireworks' power below %.0f Hz\n",
                fanfare, fireworks, 100 * low, LOW_HERTZ);
    EXPECT_GE(fireworks, fanfare - FIREWORKS_UNDER_FANFARE_LU);
    EXPECT_LE(low, FIREWORKS_LOW_SHARE_AT_MOST);
}

namespace {

// An in-place radix-2 Fourier transform; `inverse` leaves out the 1/n.
void fourier(std::vector<std::complex<double>>& x, bool inverse)
{
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = (inverse ? 2 : -2) * M_PI / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t from = 0; from < n; from += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
                const std::complex<double> a = x[from + k], b = x[from + k + length / 2] * w;
                x[from + k] = a + b;
                x[from + k + length / 2] = a - b;
            }
        }
    }
}

std::vector<std::complex<double>> padded(const std::vector<float>& samples, std::size_t from, std::size_t count)
{
    std::size_t size = 1;
    while (size < 2 * count) size <<= 1;
    std::vector<std::complex<double>> x(size);
    for (std::size_t i = 0; i < count; ++i) x[i] = samples[from + i];
    return x;
}

double pearson(const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ma += a[i] / static_cast<double>(a.size()), mb += b[i] / static_cast<double>(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// What a section sounds like: its spectrum's amplitude in semitone bands over the music's range.
std::vector<double> semitoneBands(const std::vector<float>& samples, std::size_t from, std::size_t count)
{
    constexpr double LOWEST_HERTZ = 40, BANDS = 84;
    std::vector<std::complex<double>> x = padded(samples, from, count);
    fourier(x, false);
    std::vector<double> bands(static_cast<std::size_t>(BANDS));
    const double binHertz = static_cast<double>(RATE_HZ) / static_cast<double>(x.size());
    for (std::size_t bin = 1; bin < x.size() / 2; ++bin) {
        const double band = 12 * std::log2(static_cast<double>(bin) * binHertz / LOWEST_HERTZ);
        if (band >= 0 && band < BANDS) bands[static_cast<std::size_t>(band)] += std::norm(x[bin]);
    }
    for (double& b : bands) b = std::sqrt(b);
    return bands;
}

}  // namespace

// The music bears ten minutes of listening: it runs at least 90 s before it repeats (the file
// is that long, and no shorter lag brings it back onto itself), and no two of its 6-second
// sections sound alike, harmony, melody and register taken together.
TEST(SoundMix, TheMusicRunsLongBeforeItRepeatsAndItsSectionsDiffer)
{
    constexpr double LEAST_REPEAT_SECONDS = 90, SECTION_SECONDS = 6;
    constexpr double REPEAT_CORRELATION = 0.9, SECTIONS_AT_MOST = 0.6;
    const std::vector<float> music = soundSamples(sound::Sound::Music);
    ASSERT_FALSE(music.empty());
    const double seconds = static_cast<double>(music.size()) / RATE_HZ;

    // The music's correlation with itself at every lag, over the stretch both copies share.
    const std::size_t leastLag = RATE_HZ / 20;
    const std::size_t mostLag = std::min(music.size() - RATE_HZ, static_cast<std::size_t>(LEAST_REPEAT_SECONDS * RATE_HZ));
    std::vector<std::complex<double>> x = padded(music, 0, music.size());
    fourier(x, false);
    for (auto& v : x) v = std::norm(v);
    fourier(x, true);
    std::vector<double> energyUpTo(music.size() + 1);
    for (std::size_t i = 0; i < music.size(); ++i) energyUpTo[i + 1] = energyUpTo[i] + double(music[i]) * music[i];
    double closest = -1, closestSeconds = 0;
    for (std::size_t lag = leastLag; lag < mostLag; ++lag) {
        const double shared = x[lag].real() / static_cast<double>(x.size());
        const double head = energyUpTo[music.size() - lag], tail = energyUpTo[music.size()] - energyUpTo[lag];
        const double r = shared / std::sqrt(head * tail);
        if (r > closest) closest = r, closestSeconds = static_cast<double>(lag) / RATE_HZ;
    }
    std::printf("the music: %.1f s; at its closest to itself (a lag of %.2f s under %.0f s) it correlates %.3f\n",
                seconds, closestSeconds, LEAST_REPEAT_SECONDS, closest);
    EXPECT_GE(seconds, LEAST_REPEAT_SECONDS) << "the music repeats sooner";
    EXPECT_LT(closest, REPEAT_CORRELATION) << "the music repeats itself " << closestSeconds << " s on";

    const std::size_t section = static_cast<std::size_t>(SECTION_SECONDS * RATE_HZ);
    std::vector<std::vector<double>> sections;
    for (std::size_t from = 0; from + section <= music.size(); from += section) sections.push_back(semitoneBands(music, from, section));
    double most = -1;
    std::size_t first = 0, second = 0;
    for (std::size_t a = 0; a < sections.size(); ++a) {
        for (std::size_t b = a + 1; b < sections.size(); ++b) {
            const double r = pearson(sections[a], sections[b]);
            if (r > most) most = r, first = a, second = b;
        }
    }
    std::printf("its %zu sections of %.0f s: the two most alike (%zu and %zu) correlate %.2f\n", sections.size(),
                SECTION_SECONDS, first + 1, second + 1, most);
    EXPECT_LE(most, SECTIONS_AT_MOST) << "sections " << first + 1 << " and " << second + 1 << " sound alike";
}
