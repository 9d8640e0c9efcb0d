// A whole game, played to its end by an automated pilot through the real frame listener.
//
// The pilot only holds keys and mouse buttons on the fake devices; it reads positions from the
// scene to decide where to steer, but never moves the ship itself. It passes the title and the
// controls with Enter, switches to Precision mode with Space, flies to the nearest crate, picks
// it up, flies to a spot 500 units in front of the marker circle where an open marker will sweep
// across its nose, delivers, and repeats until no marker is open; then the finale must end the loop.
#include "tests/HeadlessEngine.h"
#include "tests/ScriptedRandom.h"

#include "flow/ExtendedCamera.h"
#include "ship/MalusKinds.h"
#include "ship/Navicella.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr float DT = 1.0f / 60.0f;
constexpr float PI = 3.14159265f;
// The course objects draw three values each (crates, then malus boxes) before the markers draw.
constexpr int COURSE_DRAWS = 3 * (CRATE_COUNT + ship::MALUS_BOX_COUNT);

// Crates lie within 5000 of the centre on every axis, so a trip is at most about 10,000 units at
// roughly 200 units a second in Precision mode: 3000 frames, plus up to one full turn of the
// stargate (36 s, 2160 frames) spent waiting for an open marker at the delivery spot. Two trips
// per marker, at most every marker open, the 10 s finale and the screens: well under this bound.
// A pilot that gets lost (or a game that cannot be finished) runs into it instead of hanging.
constexpr int FRAME_BOUND = MARKER_COUNT * (2 * 3000 + 2160) + 600 + 600;  // 197,040 frames, 55 min of game time

// Where the pilot waits: this far in front of the marker plane, so a marker met by the nose ray
// is about 500 units away, well inside the 1000-unit delivery range.
constexpr float STATION_DISTANCE = 500.0f;
constexpr float CIRCLE_RADIUS = 1000.0f;

// Stands between the listener and the ship: passes every call on and counts what comes back.
class CountingShip : public SceneObject {
public:
    explicit CountingShip(Navicella* ship) : real(ship)
    {
        shipNode = ship->shipNode;
        sightNode = ship->sightNode;
        cameraNode = ship->cameraNode;
        shipEntity = ship->shipEntity;
        sceneMgr = ship->sceneMgr;
    }

    bool update(float elapsedSeconds, const ActionState& actions) override
    {
        ++calls;
        if (trueResults > 0) ++callsAfterTrue;
        const bool result = real->update(elapsedSeconds, actions);
        if (result) ++trueResults;
        return result;
    }
    const FrameFacts& facts() const override { return real->facts(); }

    Navicella* real;
    int calls = 0;
    int trueResults = 0;
    int callsAfterTrue = 0;
};

float wrapAngle(float a)
{
    while (a > PI) a -= 2 * PI;
    while (a < -PI) a += 2 * PI;
    return a;
}

// The heading of a direction in the XZ plane: 0 along +Z, growing towards +X (a yaw about +Y).
float headingOf(const Ogre::Vector3& direction)
{
    return std::atan2(direction.x, direction.z);
}

std::string materialOf(Ogre::Entity* entity)
{
    return entity->getSubEntity(0)->getMaterialName();
}

// What the game printed, in order, as the pilot expects it from what it saw happen.
struct ExpectedLine {
    bool crate;        // "Cassa"; otherwise a delivery distance
    float distance;    // for a delivery: the distance from the ship to the marker it served
    int frame;
};

class Pilot {
public:
    Pilot(World& world, PFrameListener& listener, CountingShip& counting)
        : world(world), listener(listener), ship(*counting.real)
    {
        for (int i = 0; i < MARKER_COUNT; ++i) {
            wasOpen[i] = world.markerFlags()[i];
            if (wasOpen[i]) ++openAtStart;
        }
    }

    // Sets the keys and buttons the next frame reads.
    void decide(int frame)
    {
        world.keyboard.releaseAll();
        world.mouse.releaseAll();
        if (listener.missionAccomplished) {
            phase = Phase::Finale;
            return;
        }
        switch (phase) {
        case Phase::Screens:
            if (listener.screen != SCREEN_PLAY) {
                world.keyboard.hold(OIS::KC_RETURN);
                return;
            }
            phase = Phase::ToPrecision;
            [[fallthrough]];
        case Phase::ToPrecision:
            if (ship.pilotMode != 1) {
                world.keyboard.hold(OIS::KC_SPACE);
                return;
            }
            if (ship.controlsLocked || ship.levelRoll || ship.levelPitch) return;
            phase = Phase::Fetch;
            [[fallthrough]];
        case Phase::Fetch:
            fetch();
            return;
        case Phase::Deliver:
            deliver(frame);
            return;
        case Phase::Finale:
            return;
        }
    }

    // Looks at what the frame did: pickups and deliveries, for the expected output.
    void observe(int frame)
    {
        if (!heldBefore && ship.holding && ship.crateShrinking) {
            expected.push_back({true, 0.0f, frame});
            ++pickups;
        }
        if (ship.malusActive) ++malusFrames;
        heldBefore = ship.holding;
        for (int i = 0; i < MARKER_COUNT; ++i) {
            if (wasOpen[i] && !world.markerFlags()[i]) {
                wasOpen[i] = false;
                // The ray was cast before this frame turned the stargate: turn the marker back.
                const Ogre::Vector3 marker = markerNode(i)->_getDerivedPosition();
                const Ogre::Vector3 before =
                    Ogre::Quaternion(Ogre::Radian(-spin * DT), Ogre::Vector3::UNIT_Z) * marker;
                expected.push_back({false, ship.shipNode->getPosition().distance(before), frame});
                ++deliveries;
            }
        }
        const float angle = markerAngle(0);
        if (haveAngle) spin = wrapAngle(angle - lastAngle) / DT;
        lastAngle = angle;
        haveAngle = true;
        if (phase == Phase::Deliver && ship.delivering) phase = Phase::Fetch;
        if (phase == Phase::Fetch && ship.holding && !ship.delivering) {
            phase = Phase::Deliver;
            stationChosen = false;
        }
    }

    std::vector<ExpectedLine> expected;
    int pickups = 0;
    int deliveries = 0;
    int openAtStart = 0;
    int malusFrames = 0;

private:
    enum class Phase { Screens, ToPrecision, Fetch, Deliver, Finale };

    Ogre::SceneNode* markerNode(int i) { return world.sceneMgr()->getSceneNode(std::to_string(i)); }

    float markerAngle(int i)
    {
        const Ogre::Vector3 p = markerNode(i)->_getDerivedPosition();
        return std::atan2(p.y, p.x);
    }

    Ogre::Vector3 shipPosition() { return ship.shipNode->getPosition(); }
    Ogre::Vector3 nose() { return ship.shipNode->getOrientation().zAxis(); }

    // A crate is still out there while its entity hangs on its own node.
    bool crateAvailable(int i)
    {
        Ogre::Entity* entity = world.sceneMgr()->getEntity(std::to_string(i));
        return entity->getParentSceneNode() &&
               entity->getParentSceneNode()->getName() == scene::crateNode(i);
    }

    Ogre::Vector3 cratePosition(int i)
    {
        return world.sceneMgr()->getSceneNode(scene::crateNode(i))->getPosition();
    }

    // Holds the keys that bring the ship towards a height, within a step of Q or E.
    void climbTowards(float y)
    {
        const float dy = y - shipPosition().y;
        const float step = ship.verticalSpeed * DT;
        if (dy > step * 0.6f) world.keyboard.hold(OIS::KC_Q);
        if (dy < -step * 0.6f) world.keyboard.hold(OIS::KC_E);
    }

    // Holds A or D to bring the nose to a heading; true when it is there.
    bool turnTowards(float heading, float tolerance)
    {
        const float error = wrapAngle(heading - headingOf(nose()));
        if (std::abs(error) <= tolerance) return true;
        // A yaws by +rate about world Y (towards +X), D by -rate.
        world.keyboard.hold(error > 0 ? OIS::KC_A : OIS::KC_D);
        return false;
    }

    // Flies to a point in the XZ plane; true once within the tolerance.
    bool flyTowards(float x, float z, float tolerance)
    {
        const Ogre::Vector3 p = shipPosition();
        const float dx = x - p.x, dz = z - p.z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (distance <= tolerance) return true;
        const float error = wrapAngle(std::atan2(dx, dz) - headingOf(nose()));
        turnTowards(std::atan2(dx, dz), 0.02f);
        if (std::abs(error) < 0.25f) world.keyboard.hold(OIS::KC_W);
        return false;
    }

    void fetch()
    {
        if (target < 0 || !crateAvailable(target)) target = nearestCrate();
        ASSERT_GE(target, 0) << "no crate left to pick up";
        const Ogre::Vector3 crate = cratePosition(target);
        climbTowards(crate.y);
        flyTowards(crate.x, crate.z, 60.0f);
        // Only with the chosen crate well inside the pickup sphere: crates come before malus
        // boxes in the query's order, so the press can never take a malus box instead.
        // While the last delivery's animation still runs the ship is not free to pick up yet.
        if (!ship.holding && shipPosition().distance(crate) < 200.0f) world.mouse.hold(OIS::MB_Left);
    }

    int nearestCrate()
    {
        int best = -1;
        float bestDistance = 0;
        for (int i = 0; i < CRATE_COUNT; ++i) {
            if (!crateAvailable(i)) continue;
            const float d = shipPosition().distance(cratePosition(i));
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }

    // Seconds to fly from the ship to a delivery spot, roughly: forward about 200 units a
    // second while climbing or sinking at 200, plus the turns.
    float travelSeconds(const Ogre::Vector3& spot)
    {
        const Ogre::Vector3 p = shipPosition();
        const float horizontal = std::hypot(spot.x - p.x, spot.z - p.z);
        const float vertical = std::abs(spot.y - p.y);
        return std::max(horizontal / 190.0f, vertical / 190.0f) + 2.0f;
    }

    Ogre::Vector3 spotAt(float angle, float side)
    {
        return Ogre::Vector3(CIRCLE_RADIUS * std::cos(angle), CIRCLE_RADIUS * std::sin(angle),
                             side * STATION_DISTANCE);
    }

    // Picks the spot where some open marker will pass soon after the ship gets there.
    void chooseStation()
    {
        side = shipPosition().z > 0 ? 1.0f : -1.0f;
        float bestSeconds = 0;
        for (int i = 0; i < MARKER_COUNT; ++i) {
            if (!world.markerFlags()[i]) continue;
            const float now = markerAngle(i);
            float angle = now;
            // Where the marker is when the ship arrives, plus a few seconds to settle.
            for (int k = 0; k < 4; ++k) angle = now + spin * (travelSeconds(spotAt(angle, side)) + 3.0f);
            const float seconds = travelSeconds(spotAt(angle, side));
            if (!stationChosen || seconds < bestSeconds) {
                bestSeconds = seconds;
                station = spotAt(angle, side);
                stationChosen = true;
            }
        }
    }

    // Where the nose ray crosses the marker plane z = 0, if it does ahead of the ship.
    bool noseCrossing(Ogre::Vector3& crossing)
    {
        const Ogre::Vector3 p = shipPosition(), n = nose();
        if (std::abs(n.z) < 0.5f) return false;
        const float t = -p.z / n.z;
        if (t <= 0) return false;
        crossing = p + n * t;
        return true;
    }

    void deliver(int)
    {
        if (!stationChosen) chooseStation();
        ASSERT_TRUE(stationChosen) << "carrying a crate, but no marker is open";
        const Ogre::Vector3 p = shipPosition();
        Ogre::Vector3 crossing;
        const bool aimed = noseCrossing(crossing) && std::abs(crossing.length() - CIRCLE_RADIUS) < 40.0f &&
                           p.distance(crossing) < 700.0f;
        if (aimed && std::hypot(p.x - station.x, p.z - station.z) < 60.0f) {
            // Parked with the nose on the circle: hold the button until an open marker passes.
            world.mouse.hold(OIS::MB_Right);
            return;
        }
        // Levelling leaves the nose a little off the horizontal: pick the height at which the
        // nose ray meets the marker plane at the spot's height, not the ship itself.
        const Ogre::Vector3 n = nose();
        // A yaw about world Y keeps the nose's slope, so it is known before the ship has turned.
        const float slope = n.y / std::max(std::sqrt(1.0f - n.y * n.y), 0.5f);
        climbTowards(station.y - slope * STATION_DISTANCE);
        if (!flyTowards(station.x, station.z, 12.0f)) return;
        // At the spot: face the marker plane.
        turnTowards(side > 0 ? PI : 0.0f, 0.015f);
    }

    World& world;
    PFrameListener& listener;
    Navicella& ship;
    Phase phase = Phase::Screens;
    bool wasOpen[MARKER_COUNT];
    bool heldBefore = false;
    int target = -1;
    bool stationChosen = false;
    Ogre::Vector3 station;
    float side = -1.0f;
    float spin = 10.0f * PI / 180.0f;  // measured from the first play frames on
    float lastAngle = 0;
    bool haveAngle = false;
};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Layout {
    const char* name;
    std::function<float(int)> unitForDraw;
};

// Names the layout in test listings instead of dumping its bytes.
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

// A seeded generator behind the engine's random source: a different, repeatable layout per seed.
std::function<float(int)> seeded(unsigned seed)
{
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator](int) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*generator); };
}

// The course from a seed, then every marker draw at or below 0: all 24 markers start open.
std::function<float(int)> allMarkersOpen(unsigned seed)
{
    auto course = seeded(seed);
    return [course](int n) { return n < COURSE_DRAWS ? course(n) : 0.3f; };
}

class PlaythroughTest : public ::testing::TestWithParam<Layout> {};
}  // namespace

TEST_P(PlaythroughTest, PilotDeliversEveryCrateAndTheFinaleEndsTheLoop)
{
    ScriptedRandom random(GetParam().unitForDraw);
    World world;
    PFrameListener& listener = world.startListener();
    CountingShip counting(world.ship());
    listener.ship = &counting;
    Pilot pilot(world, listener, counting);
    ASSERT_GE(pilot.openAtStart, 12);

    Ogre::AnimationState* finale = PApplicationTestAccess::finaleAnimState(world.app);
    std::vector<bool> greenAtStart;
    for (int i = 0; i < MARKER_COUNT; ++i) greenAtStart.push_back(!world.markerFlags()[i]);

    testing::internal::CaptureStdout();
    int frames = 0;
    int reportedAt = -1;
    bool running = true;
    while (running && frames < FRAME_BOUND) {
        pilot.decide(frames);
        if (HasFatalFailure()) break;
        running = world.frame(DT);
        ++frames;
        pilot.observe(frames);
        if (reportedAt < 0 && counting.trueResults > 0) reportedAt = frames;
    }
    const std::vector<std::string> printed = linesOf(testing::internal::GetCapturedStdout());
    ASSERT_FALSE(HasFatalFailure());
    RecordProperty("frames", frames);
    RecordProperty("openAtStart", pilot.openAtStart);

    // The loop ended by itself, within the bound.
    ASSERT_FALSE(running) << "still playing after " << frames << " frames; delivered " << pilot.deliveries
                          << " of " << pilot.openAtStart;
    EXPECT_LT(frames, FRAME_BOUND);
    EXPECT_EQ(pilot.malusFrames, 0) << "the pilot took a malus box";

    // Every open marker got one crate; all 24 are green now.
    EXPECT_EQ(pilot.deliveries, pilot.openAtStart);
    EXPECT_EQ(pilot.pickups, pilot.openAtStart);
    for (int i = 0; i < MARKER_COUNT; ++i) {
        SCOPED_TRACE("marker " + std::to_string(i) + (greenAtStart[i] ? " (green at start)" : ""));
        EXPECT_FALSE(world.markerFlags()[i]);
        EXPECT_EQ(materialOf(world.sceneMgr()->getEntity(scene::markerEntity(i))),
                  media::VISITED_MATERIAL);
    }
    // The crates taken are exactly those whose entity left its node.
    int cratesGone = 0;
    for (int i = 0; i < CRATE_COUNT; ++i) {
        Ogre::Entity* crate = world.sceneMgr()->getEntity(std::to_string(i));
        if (!crate->isAttached()) ++cratesGone;
    }
    EXPECT_EQ(cratesGone, pilot.pickups);

    // The ship reported the mission once and was never asked again; the finale ran once.
    EXPECT_EQ(counting.trueResults, 1);
    EXPECT_EQ(counting.callsAfterTrue, 0);
    EXPECT_TRUE(listener.missionAccomplished);
    EXPECT_TRUE(listener.finaleStarted);
    EXPECT_TRUE(finale->getEnabled());
    EXPECT_TRUE(finale->hasEnded());
    EXPECT_TRUE(world.sceneMgr()->hasParticleSystem(scene::VICTORY_EFFECT));
    EXPECT_EQ(world.sceneMgr()->getSceneNode(scene::SHIP_NODE)->getParent(),
              world.sceneMgr()->getSceneNode(scene::FINALE_CARRIER_NODE));
    EXPECT_TRUE(world.sceneMgr()->getEntity(scene::PORTAL_ENTITY)->isVisible());
    // Ten seconds of finale, counted from the frame that reported, that frame included.
    ASSERT_GT(reportedAt, 0);
    EXPECT_NEAR(frames - reportedAt + 1, 600, 1);

    // Standard output: "Cassa" per pickup and one distance per delivery, in the order they happened.
    ASSERT_EQ(printed.size(), pilot.expected.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const ExpectedLine& line = pilot.expected[i];
        SCOPED_TRACE("line " + std::to_string(i) + " (frame " + std::to_string(line.frame) + ")");
        if (line.crate) {
            EXPECT_EQ(printed[i], "Cassa");
        } else {
            char* end = nullptr;
            const float distance = std::strtof(printed[i].c_str(), &end);
            EXPECT_EQ(*end, '\0') << printed[i];
            EXPECT_LT(distance, 1000.0f);
            EXPECT_NEAR(distance, line.distance, 1.0f) << printed[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlaythroughTest,
    ::testing::Values(Layout{"Seed1", seeded(1)}, Layout{"Seed2024", seeded(2024)},
                      Layout{"Seed77", seeded(77)},
                      Layout{"AllMarkersOpen", allMarkersOpen(5)}),
    [](const auto& info) { return std::string(info.param.name); });
