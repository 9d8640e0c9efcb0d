// One hour of game time with random keys and buttons held, a new game every ten minutes: nothing
// may crash or throw, the ship must stay a finite point, and resident memory must stay flat once
// the game has warmed up.
//
// KORVANE_SOAK_FRAMES sets the number of frames of 1/60 s; the default, 216000, is one hour.
// The sanitizer build runs the same soak for its reports but skips the memory measure, since
// its allocator holds freed blocks back on purpose and resident memory grows by design there.
#include "tests/HeadlessEngine.h"

#include "flow/ExtendedCamera.h"
#include "ship/Navicella.h"
#include "common/SceneNames.h"

#include <OgreException.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_UNDER_ASAN 1
#else
#define KORVANE_UNDER_ASAN 0
#endif

namespace {
constexpr float DT = 1.0f / 60.0f;
constexpr long ONE_HOUR_OF_FRAMES = 216000;
// Random hands would need days to deliver every marker. After this much play the soak hands the
// ship the last delivery of its mission, so the finale runs, the loop ends and a new game begins.
constexpr long FRAMES_PER_GAME = 36000;

// Resident memory may wander by allocator noise; a leak of a few hundred bytes a frame over an
// hour is many megabytes, and climbs sample after sample.
constexpr long ALLOWED_GROWTH_KB = 8 * 1024;

long soakFrames()
{
    const char* text = std::getenv("KORVANE_SOAK_FRAMES");
    if (!text || !*text) return ONE_HOUR_OF_FRAMES;
    const long frames = std::strtol(text, nullptr, 10);
    return frames > 0 ? frames : ONE_HOUR_OF_FRAMES;
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Everything a player can hold, but Esc, which would end the game at once.
const OIS::KeyCode KEYS[] = {OIS::KC_W, OIS::KC_S, OIS::KC_A, OIS::KC_D, OIS::KC_Q,
                             OIS::KC_E, OIS::KC_SPACE, OIS::KC_H, OIS::KC_J, OIS::KC_K,
                             OIS::KC_L, OIS::KC_G, OIS::KC_RETURN};

// As if the ship had just reached the last open marker with a crate: every other marker is
// visited, and the delivery animation that reports the mission is under way. Not while an
// absorption or a delivery runs; false until then.
bool handLastDelivery(World& world)
{
    Navicella& ship = *world.ship();
    if (ship.crateShrinking || ship.boxShrinking || ship.delivering || ship.missionAccomplished) {
        return false;
    }
    for (int i = 0; i < MARKER_COUNT; ++i) world.markerFlags()[i] = false;
    ship.holding = true;
    ship.delivering = true;
    ship.markerEntity = world.sceneMgr()->getEntity(scene::MARKER_ENTITY_PREFIX + std::string("0"));
    ship.attachEffect(ship.ghostNode, ship.ghostFire);
    ship.checkMissionComplete();
    return true;
}

// Holds a random set of keys and buttons for a random number of frames, then picks again.
class RandomHands {
public:
    explicit RandomHands(unsigned seed) : random(seed) {}

    void next(World& world)
    {
        if (--framesLeft > 0) return;
        framesLeft = std::uniform_int_distribution<int>(1, 120)(random);
        world.keyboard.releaseAll();
        world.mouse.releaseAll();
        // The flight keys more often than the malus keys, so the ship really goes places.
        for (OIS::KeyCode key : KEYS) {
            const bool flight = key == OIS::KC_W || key == OIS::KC_A || key == OIS::KC_D ||
                                key == OIS::KC_Q || key == OIS::KC_E || key == OIS::KC_S;
            if (chance(flight ? 0.35 : 0.06)) world.keyboard.hold(key);
        }
        if (chance(0.4)) world.mouse.hold(OIS::MB_Left);
        if (chance(0.3)) world.mouse.hold(OIS::MB_Right);
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    std::mt19937 random;
    int framesLeft = 0;
};
}  // namespace

TEST(SoakTest, AnHourOfRandomInputNeitherCrashesNorGrows)
{
    const long frames = soakFrames();
    RandomHands hands(20240601u);
    auto world = std::make_unique<World>();
    world->startListener();
    int gamesEnded = 0;
    long framesThisGame = 0;

    // Pickups and deliveries print through std::cout; keep them out of the test's own output.
    std::ostringstream printed;
    std::streambuf* const realOut = std::cout.rdbuf(printed.rdbuf());
    const long warmUp = frames / 10;
    std::vector<long> samples;
    bool finite = true;
    // The wrap mirrors one axis per frame, so a ship outside on two axes may stay out on the
    // second for a while; how far out it gets is reported, not judged.
    float farthest = 0;
    try {
        for (long frame = 0; frame < frames; ++frame) {
            // Straight into play: the hour is spent flying, not on the title screen.
            if (world->listener->screen != SCREEN_PLAY) {
                world->keyboard.holdOnly({OIS::KC_RETURN});
            } else {
                hands.next(*world);
                if (++framesThisGame == FRAMES_PER_GAME && !handLastDelivery(*world)) --framesThisGame;
            }
            if (!world->frame(DT)) {
                // Only an accomplished mission ends the loop without Esc; play on in a new world,
                // once the old one is gone: the engine holds one game's scene at a time.
                EXPECT_TRUE(world->listener->missionAccomplished) << "loop ended at frame " << frame;
                ++gamesEnded;
                world.reset();
                world = std::make_unique<World>();
                world->startListener();
                framesThisGame = 0;
            }
            const Ogre::Vector3 p = world->ship()->shipNode->getPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) finite = false;
            farthest = std::max({farthest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
            if (!finite) {
                ADD_FAILURE() << "ship at " << p << " in frame " << frame;
                break;
            }
            if (frame >= warmUp && (frame - warmUp) % std::max(1L, (frames - warmUp) / 10) == 0) {
                samples.push_back(residentKilobytes());
            }
        }
    } catch (const Ogre::Exception& error) {
        ADD_FAILURE() << "engine exception: " << error.getFullDescription();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "exception: " << error.what();
    }
    samples.push_back(residentKilobytes());
    std::cout.rdbuf(realOut);
    const std::string lines = printed.str();

    std::ostringstream trend;
    for (long kb : samples) trend << kb << " ";
    const long growth = samples.back() - samples.front();
    std::cout << "soak: " << frames << " frames, " << gamesEnded << " games finished, "
              << std::count(lines.begin(), lines.end(), '\n') << " lines printed, farthest coordinate " << farthest
              << "; resident kB "
              << trend.str() << "(growth " << growth << " kB after warm-up)" << std::endl;
    RecordProperty("frames", std::to_string(frames));
    RecordProperty("gamesFinished", std::to_string(gamesEnded));
    // Each game takes its stretch of play, the delivery's last frames and the ten-second finale.
    EXPECT_GE(gamesEnded, frames / (FRAMES_PER_GAME + 1200)) << "the soak did not start new games";
    RecordProperty("residentGrowthKB", std::to_string(growth));

    if (KORVANE_UNDER_ASAN) return;
    // A clear leak trend: more than the allowance overall, and rising through the run.
    int rises = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) rises += samples[i] > samples[i - 1];
    EXPECT_FALSE(growth > ALLOWED_GROWTH_KB && rises * 2 > static_cast<int>(samples.size()))
        << "resident memory grew " << growth << " kB over the soak: " << trend.str();
    EXPECT_LT(growth, 4 * ALLOWED_GROWTH_KB) << trend.str();
}
