// The world as createScene leaves it, stage by stage: names, parents, kinds, places, the
// marker draws, the ship's branch, the chase camera and the finale's objects.
#include "tests/HeadlessEngine.h"
#include "tests/ScriptedRandom.h"

#include "app/GameRandom.h"

#include "flow/ExtendedCamera.h"
#include "ship/FlightPresets.h"
#include "ship/MalusKinds.h"
#include "ship/Navicella.h"
#include "ship/ShipNames.h"
#include "ship/ShipTuning.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreOverlay.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace {
// Draws made by the course objects before the first marker draw: 3 per crate and box.
constexpr int COURSE_DRAWS = 3 * (CRATE_COUNT + ship::MALUS_BOX_COUNT);

// Tallies by the exact query flags, not by a bit mask. A kind with no entity gets no entry at all,
// so a caller's at() on it throws and count() gives 0.
std::map<std::uint32_t, int> entitiesByKind(Ogre::SceneManager* sceneMgr)
{
    std::map<std::uint32_t, int> counts;
    for (const auto& entry : sceneMgr->getMovableObjects("Entity")) {
        ++counts[entry.second->getQueryFlags()];
    }
    return counts;
}

// The ship's nine preset fields, and the values a preset gives them, in the preset's order.
std::vector<int> flightValues(const Navicella& ship, const ship::FlightPreset& preset)
{
    std::vector<int> values;
    // Each setting names its field by a pointer to member, so the ship is read in the preset's own
    // order. The result can then be compared place by place with the other overload's.
    for (const ship::FlightSetting& setting : preset) values.push_back(ship.*setting.field);
    return values;
}

// The expected side of the comparison: the values the preset holds, in the same order as the
// fields are read from a ship above.
std::vector<int> flightValues(const ship::FlightPreset& preset)
{
    std::vector<int> values;
    for (const ship::FlightSetting& setting : preset) values.push_back(setting.value);
    return values;
}

// Looks at the first sub-entity only; the materials of further sub-entities go unseen.
std::string materialOf(Ogre::Entity* entity)
{
    return entity->getSubEntity(0)->getMaterialName();
}

// A marker's node carries the bare index as its name, "0", "1" and so on. The scene manager throws
// for a name it does not hold, so this never returns null.
Ogre::SceneNode* markerNode(World& world, int i)
{
    return world.sceneMgr()->getSceneNode(std::to_string(i));
}
}  // namespace

TEST(SceneBasicsTest, SceneManagerCameraViewportAndHud)
{
    // With false the world does not run its build stages; the test calls those it needs, in order.
    // The 800 x 600 window gives the aspect ratio checked below.
    World world(false, 800, 600);
    PApplicationTestAccess::createSceneBasics(world.app);
    Ogre::SceneManager* sceneMgr = world.sceneMgr();
    EXPECT_EQ(sceneMgr->getName(), "Project SceneManager");
    EXPECT_EQ(sceneMgr->getTypeName(), "DefaultSceneManager");
    Ogre::Camera* camera = world.camera();
    EXPECT_EQ(camera->getName(), "Camera");
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 2.0f);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 800.0f / 600.0f);
    ASSERT_EQ(world.window.getNumViewports(), 1u);
    EXPECT_EQ(world.window.getViewport(0)->getCamera(), camera);

    Ogre::Overlay* hud = PApplicationTestAccess::hudOverlay(world.app);
    Ogre::Overlay* clock = PApplicationTestAccess::clockOverlay(world.app);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(hud->getName(), media::HUD_OVERLAY);
    EXPECT_EQ(clock->getName(), media::CLOCK_OVERLAY);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(clock->isVisible());
    // Overlay elements belong to the shared engine and outlive a world, so captions written by an
    // earlier test must not show here either.
    for (const char* element : media::OVERLAY_ELEMENTS) EXPECT_EQ(captionOf(element), "") << element;

    EXPECT_EQ(sceneMgr->getAmbientLight(), Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1.0f));
    Ogre::Light* light = sceneMgr->getLight("MainLight");
    EXPECT_EQ(light->getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_FALSE(light->isAttached());
}

TEST(CourseObjectsTest, KindsNamesParentsAndPlaces)
{
    World world(false);
    PApplicationTestAccess::createSceneBasics(world.app);
    PApplicationTestAccess::createCourseObjects(world.app);
    Ogre::SceneManager* sceneMgr = world.sceneMgr();

    const auto counts = entitiesByKind(sceneMgr);
    EXPECT_EQ(counts.at(KIND_CRATE), CRATE_COUNT);
    // Walks the malus kinds by number, so it relies on the constants from KIND_TURBO to
    // KIND_INVISIBLE being consecutive.
    for (std::uint32_t kind = KIND_TURBO; kind <= KIND_INVISIBLE; ++kind) {
        EXPECT_EQ(counts.at(kind), MALUS_BOXES_PER_KIND) << "kind " << kind;
    }
    // The marker stage has not run, so the kind must have no entry. count() asks that without the
    // throw that at() would give on a missing key.
    EXPECT_EQ(counts.count(KIND_MARKER), 0u);

    Ogre::Entity* ring = sceneMgr->getEntity("AnelloEntity");
    // All bits set is the engine's default for query flags: the ring has no kind of its own, and
    // neither isPickable nor a test for KIND_MARKER should take it for one.
    EXPECT_EQ(ring->getQueryFlags(), 0xFFFFFFFFu);
    EXPECT_EQ(ring->getParentSceneNode()->getName(), "AnelloNode");
    EXPECT_EQ(ring->getParentSceneNode()->getScale(), Ogre::Vector3(10000, 5000, 10000));
    EXPECT_EQ(materialOf(ring), media::METAL_MATERIAL);

    // Crate entities are named by the bare index and their nodes by "cassa" and the index. Marker
    // nodes also have bare numbers for names, but the scene manager keeps nodes and entities
    // apart, so crate entity "7" and marker node "7" do not clash.
    EXPECT_EQ(sceneMgr->getEntity("7")->getParentSceneNode()->getName(), "cassa7");
    EXPECT_EQ(sceneMgr->getEntity("Ent_malus_pig4")->getParentSceneNode()->getName(), "malus_pig4");
    for (const auto& entry : sceneMgr->getMovableObjects("Entity")) {
        auto* entity = static_cast<Ogre::Entity*>(entry.second);
        // The ring is the one entity of this stage with its own scale and material, so the rules
        // shared by crates and malus boxes do not hold for it.
        if (entity == ring) continue;
        Ogre::SceneNode* node = entity->getParentSceneNode();
        SCOPED_TRACE(entity->getName());
        EXPECT_EQ(node->getParentSceneNode(), sceneMgr->getRootSceneNode());
        EXPECT_EQ(node->getScale(), Ogre::Vector3(100, 100, 100));
        EXPECT_EQ(materialOf(entity), media::CRATE_MATERIAL);
        const Ogre::Vector3 p = node->getPosition();
        // Each axis is bounded by itself, so the course is a cube of half side 5000. The bounds
        // count as inside: a unit of 0 gives exactly -5000.
        for (float c : {p.x, p.y, p.z}) {
            EXPECT_LE(c, 5000.0f);
            EXPECT_GE(c, -5000.0f);
        }
    }
}

TEST(CourseObjectsTest, DrawsPositionsInOrderXYZ)
{
    // Draw n gives the unit n/1000: crate 0 at draws 0,1,2, the first pig box at 3*(30+10).
    ScriptedRandom random([](int n) { return n / 1000.0f; });
    World world(false);
    PApplicationTestAccess::createSceneBasics(world.app);
    PApplicationTestAccess::createCourseObjects(world.app);
    // Maps three draws in a row to x, y and z, each as -5000 + 10000 * unit. Draws 0, 1, 2 give
    // (-5000, -4990, -4980); the first pig box, from draw 120, gives (-3800, -3790, -3780).
    auto expected = [](int first) {
        return Ogre::Vector3(-5000 + 10000 * (first / 1000.0f), -5000 + 10000 * ((first + 1) / 1000.0f),
                             -5000 + 10000 * ((first + 2) / 1000.0f));
    };
    const Ogre::Vector3 crate0 = world.sceneMgr()->getSceneNode("cassa0")->getPosition();
    const Ogre::Vector3 pig0 = world.sceneMgr()->getSceneNode("malus_pig0")->getPosition();
    EXPECT_TRUE(crate0.positionEquals(expected(0), 0.01f)) << crate0;
    EXPECT_TRUE(pig0.positionEquals(expected(3 * 40), 0.01f)) << pig0;
    // The script was in place before the world was made, so this total also shows that the basics
    // stage draws nothing. A draw added there would shift every position after it.
    EXPECT_EQ(random.draws, COURSE_DRAWS);
}

// The sound server's client draws this many numbers from the C library's sequence when it
// opens in a home it has never seen, before the course is scattered.
constexpr int LIBRARY_DRAWS_BEFORE_START = 204;

// Where stages 2 and 3 put every crate and box, and which markers start open.
struct Course {
    // Keyed by entity name, so two builds can be compared box by box whatever order the scene
    // manager lists them in.
    std::map<std::string, Ogre::Vector3> places;
    std::vector<bool> open;
};

// Builds a world up to the marker stage and returns copies of what was drawn. The numbers come
// from whichever generator is in force at the call. The world is gone on return, which a second
// call needs, since the engine holds one game's scene manager at a time.
Course courseAsBuilt()
{
    World world(false);
    PApplicationTestAccess::createSceneBasics(world.app);
    PApplicationTestAccess::createCourseObjects(world.app);
    PApplicationTestAccess::createMissionMarkers(world.app);
    Course course;
    for (const auto& entry : world.sceneMgr()->getMovableObjects("Entity")) {
        // Leaves out the ring, the markers and the gates, so only objects scattered over the
        // course are recorded.
        if (ship::isPickable(entry.second->getQueryFlags()))
            course.places[entry.first] = entry.second->getParentSceneNode()->getPosition();
    }
    // Copied out because the flags are reached through the world, which ends with this function.
    course.open.assign(world.markerFlags(), world.markerFlags() + MARKER_COUNT);
    return course;
}

TEST(GameRandomTest, GivesTheUnseededSequenceWhateverIsDrawnBeforeAndBeside)
{
    constexpr int COMPARED = 2000;
    // What rand() gives before anyone seeds it.
    std::srand(1);
    std::vector<int> unseeded(COMPARED);
    // The reference has to be drawn in full first: there is one rand() sequence for the whole
    // process, and the draws below move it on.
    for (int& number : unseeded) number = std::rand();
    for (int i = 0; i < LIBRARY_DRAWS_BEFORE_START; ++i) std::rand();
    GameRandom random;
    for (int i = 0; i < COMPARED; ++i) {
        // Draws from rand() between the numbers under test. A generator that shared its state
        // would go wrong at once: 2000 reference draws, 204 more and this one come first, so its
        // number 0 would be number 2205 of the sequence.
        std::rand();
        ASSERT_EQ(random.next(), unseeded[std::size_t(i)]) << "number " << i;
    }
}

// The course the engine's own use of rand() scatters with nothing drawn before it, and the
// one the game's source scatters after a library has drawn: the same floats, every one.
TEST(GameRandomTest, TheCourseStandsAsTheUnseededSequencePlacesIt)
{
    std::srand(1);
    // No GameRandom stands yet, so the engine draws from rand() itself, just seeded back to its
    // start.
    const Course unseeded = courseAsBuilt();
    // Guards the comparison below, which would pass without checking anything if the map were
    // empty.
    ASSERT_EQ(unseeded.places.size(), std::size_t(CRATE_COUNT + ship::MALUS_BOX_COUNT));

    for (int i = 0; i < LIBRARY_DRAWS_BEFORE_START; ++i) std::rand();
    // Nothing reads this object by name; it acts by standing while the course is built. It must
    // therefore be made before courseAsBuilt and outlive it. Without it the course would start at
    // number 204 of the advanced sequence.
    const GameRandom random;
    const Course ours = courseAsBuilt();
    for (const auto& [name, place] : unseeded.places) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ours.places.count(name));
        // Exact equality on purpose: the same numbers through the same arithmetic give the same
        // floats, and a tolerance could hide a sequence that differs slightly.
        EXPECT_EQ(ours.places.at(name).x, place.x);
        EXPECT_EQ(ours.places.at(name).y, place.y);
        EXPECT_EQ(ours.places.at(name).z, place.z);
    }
    EXPECT_EQ(ours.open, unseeded.open);
}

// One script for the marker draws and its outcome. The unit function counts from the first marker
// draw, not from the first draw of the world. Green lists the markers that start already visited.
struct MarkerDrawCase {
    const char* name;
    std::function<float(int)> markerUnit;  // unit of the n-th marker draw
    int expectedMarkerDraws;
    std::vector<int> green;
};

void PrintTo(const MarkerDrawCase& c, std::ostream* out)
{
    *out << c.name;
}

class MarkerDrawTest : public ::testing::TestWithParam<MarkerDrawCase> {};

TEST_P(MarkerDrawTest, GreenMarkersFlagsAndDraws)
{
    const MarkerDrawCase& c = GetParam();
    // The course draws all get 0.5, which puts crates and boxes at the middle and keeps them out
    // of the result. Taking off COURSE_DRAWS makes the marker script start at 0 whatever the
    // number of crates.
    ScriptedRandom random([&](int n) { return n < COURSE_DRAWS ? 0.5f : c.markerUnit(n - COURSE_DRAWS); });
    World world(false);
    PApplicationTestAccess::createSceneBasics(world.app);
    PApplicationTestAccess::createCourseObjects(world.app);
    PApplicationTestAccess::createMissionMarkers(world.app);
    // Shows where drawing ends. With every unit at 0.9 it stops after 12 draws, once 12 markers
    // are green; with fewer greens each marker gets its draw.
    EXPECT_EQ(random.draws - COURSE_DRAWS, c.expectedMarkerDraws);

    bool* flags = world.markerFlags();
    for (int i = 0; i < MARKER_COUNT; ++i) {
        SCOPED_TRACE("marker " + std::to_string(i));
        const bool green = std::find(c.green.begin(), c.green.end(), i) != c.green.end();
        Ogre::Entity* entity = world.sceneMgr()->getEntity("SphereEnt" + std::to_string(i));
        EXPECT_EQ(entity->getParentSceneNode(), markerNode(world, i));
        // A true flag means the marker is still open, so green and flag are opposites. Flag, query
        // flags and material have to change together: the flags drive the count, the query flags
        // say what a query has found, the material is what the player sees.
        EXPECT_EQ(flags[i], !green);
        EXPECT_EQ(entity->getQueryFlags(), green ? 0xFFFFFFFFu : KIND_MARKER);
        if (green) {
            EXPECT_EQ(materialOf(entity), media::VISITED_MATERIAL);
        } else {
            EXPECT_NE(materialOf(entity), media::VISITED_MATERIAL);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Draws, MarkerDrawTest,
    ::testing::Values(
        MarkerDrawCase{"AllAboveZero", [](int) { return 0.9f; }, 12,
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        // A unit of 0.5 draws exactly 0, which is not above 0.
        MarkerDrawCase{"NoneAboveZero", [](int) { return 0.5f; }, MARKER_COUNT, {}},
        MarkerDrawCase{"Mixed", [](int n) { return n % 3 == 0 ? 0.9f : 0.1f; }, MARKER_COUNT,
                       {0, 3, 6, 9, 12, 15, 18, 21}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MissionMarkersTest, CircleGatesAndHiddenPortal)
{
    // Without arguments the world runs all its build stages, so what is checked here is also what
    // the ship and finale stages left in place.
    World world;
    Ogre::SceneManager* sceneMgr = world.sceneMgr();
    Ogre::SceneNode* stargate = sceneMgr->getSceneNode("Stargate");
    EXPECT_EQ(PApplicationTestAccess::stargateNode(world.app), stargate);
    Ogre::SceneNode* ring = sceneMgr->getSceneNode("Nodo_Missione");
    EXPECT_EQ(ring->getParent(), stargate);

    EXPECT_TRUE(markerNode(world, 0)->getPosition().positionEquals(Ogre::Vector3(1000, 0, 0), 1e-3f));
    // Markers that follow each other in number are not neighbours on the circle: marker 1 stands
    // about 105 degrees round from marker 0, and marker 6 about 270.
    EXPECT_TRUE(markerNode(world, 1)->getPosition().positionEquals(Ogre::Vector3(-259.8f, 965.7f, 0), 0.1f));
    EXPECT_TRUE(markerNode(world, 6)->getPosition().positionEquals(Ogre::Vector3(6.2f, -1000.0f, 0), 0.1f));
    for (int i = 0; i < MARKER_COUNT; ++i) {
        Ogre::SceneNode* node = markerNode(world, i);
        // Positions are local to this ring node, so the radius of 1000 and z of 0 hold in its
        // frame, wherever the parent stands.
        EXPECT_EQ(node->getParent(), ring);
        EXPECT_NEAR(node->getPosition().length(), 1000.0f, 0.01f);
        EXPECT_EQ(node->getPosition().z, 0.0f);
        EXPECT_EQ(node->getScale(), Ogre::Vector3(100, 100, 100));
    }

    const Ogre::Quaternion quarterTurn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    for (const char* name : {"stargate1", "stargate2", "portale"}) {
        SCOPED_TRACE(name);
        Ogre::Entity* gate = sceneMgr->getEntity(name);
        Ogre::SceneNode* node = gate->getParentSceneNode();
        EXPECT_EQ(node->getParent(), stargate);
        EXPECT_EQ(gate->getQueryFlags(), 0xFFFFFFFFu);
        EXPECT_EQ(node->getScale(), Ogre::Vector3(1100, 1100, 1100));
        EXPECT_TRUE(node->getOrientation().equals(quarterTurn, Ogre::Radian(1e-4f)));
    }
    EXPECT_EQ(sceneMgr->getEntity("stargate1")->getParentSceneNode()->getName(), "");
    EXPECT_EQ(materialOf(sceneMgr->getEntity("portale")), media::PORTAL_MATERIAL);
    Ogre::SceneNode* portal = sceneMgr->getSceneNode("NodoPortale");
    // Every stage has run by now, so the application's scratch node must still be the portal's: no
    // later stage may point it elsewhere.
    EXPECT_EQ(PApplicationTestAccess::scratchNode(world.app), portal);
    EXPECT_FALSE(sceneMgr->getEntity("portale")->isVisible());
}

TEST(FinaleSetUpTest, BackdropCameraSpotAndCarrierPath)
{
    World world;
    Ogre::SceneManager* sceneMgr = world.sceneMgr();
    Ogre::Entity* backdrop = sceneMgr->getEntity("background");
    EXPECT_EQ(backdrop->getQueryFlags(), 0xFFFFFFFFu);
    EXPECT_EQ(backdrop->getParentSceneNode()->getScale(), Ogre::Vector3(60000, 60000, 60000));
    // The backdrop must stay inside the camera's far clip distance to be drawn at all.
    EXPECT_GT(world.camera()->getFarClipDistance(), 60000.0f * 1.01f);

    Ogre::SceneNode* spot = sceneMgr->getSceneNode("CameraFinale");
    EXPECT_EQ(spot->getPosition(), Ogre::Vector3(-600, 800, -1300));
    EXPECT_EQ(spot->numAttachedObjects(), 0u);

    Ogre::AnimationState* state = PApplicationTestAccess::finaleAnimState(world.app);
    ASSERT_EQ(state, sceneMgr->getAnimationState("FinePartita"));
    EXPECT_FALSE(state->getEnabled());
    EXPECT_FLOAT_EQ(state->getLength(), 10.0f);
    Ogre::SceneNode* carrier = sceneMgr->getSceneNode("NodoAnimazioneFinale");
    world.updateSceneGraph();
    // The animation is still disabled, so an update leaves the carrier at its resting place and
    // not at the path's start, z = -2000.
    EXPECT_EQ(carrier->getPosition(), Ogre::Vector3::ZERO);

    state->setEnabled(true);
    // Looping has to be off for the last sample: a looping state wraps time 10 of a 10 second
    // animation back to 0, and the carrier would be at -2000 instead of 2000.
    state->setLoop(false);
    // The path runs at an even 400 units a second: at 2.5 s, -2000 + 400 * 2.5 = -1000. The first
    // entry spells out std::pair so that the others can be plain braces.
    for (auto [time, z] : {std::pair{0.0f, -2000.0f}, {2.5f, -1000.0f}, {5.0f, 0.0f}, {10.0f, 2000.0f}}) {
        state->setTimePosition(time);
        world.updateSceneGraph();
        EXPECT_TRUE(carrier->getPosition().positionEquals(Ogre::Vector3(0, 0, z), 0.01f))
            << "at " << time << " s: " << carrier->getPosition();
    }
}

TEST(ShipBuildTest, FreshShipFieldsAndPreset)
{
    World world;
    Navicella& ship = *world.ship();
    EXPECT_EQ(ship.name, "Navicella");
    EXPECT_EQ(ship.speed, 0);
    EXPECT_EQ(ship.pilotMode, 0);
    EXPECT_EQ(ship.reverseSpeed, 0);
    EXPECT_EQ(ship.reverseStep, ship::REVERSE_STEP);
    for (bool flag : {ship.reversing, ship.levelRoll, ship.levelPitch, ship.malusActive, ship.modeChanged,
                      ship.controlsLocked, ship.turboOn, ship.powerLossOn, ship.pigOn, ship.drunkOn,
                      ship.blindOn, ship.holding, ship.crateShrinking, ship.delivering,
                      ship.boxShrinking, ship.missionAccomplished}) {
        EXPECT_FALSE(flag);
    }
    for (float timer : {ship.modeSwitchDelay, ship.malusTime, ship.pickupDelay, ship.messageTime}) {
        EXPECT_EQ(timer, 0.0f);
    }
    EXPECT_EQ(ship.sphereRadius, ship::PICKUP_RADIUS_UNITS);
    EXPECT_EQ(ship.deliveryRange, ship::DELIVERY_RANGE_UNITS);
    // Compares pointers: the ship works on the world's own array, not on a copy, so a marker
    // closed on either side is closed for both.
    EXPECT_EQ(ship.markerFlags, world.markerFlags());
    EXPECT_EQ(flightValues(ship, ship::NAVIGATOR_PRESET), flightValues(ship::NAVIGATOR_PRESET));
}

TEST(ShipBuildTest, PresetsTouchOnlyTheirFields)
{
    World world;
    Navicella& ship = *world.ship();
    // Values a fresh ship does not have, so a preset that reset the speeds to 0 would be noticed.
    ship.speed = 700;
    ship.reverseSpeed = 40;
    ship.applyPrecisionPreset();
    // The speeds and the reverse step are no part of a preset: they stay as they were.
    auto untouched = [&] { return std::vector<int>{ship.speed, ship.reverseSpeed, ship.reverseStep}; };
    const std::vector<int> before{700, 40, ship::REVERSE_STEP};
    EXPECT_EQ(flightValues(ship, ship::PRECISION_PRESET), flightValues(ship::PRECISION_PRESET));
    EXPECT_EQ(untouched(), before);
    // Applying the same preset twice must change nothing more: a preset assigns its values and
    // does not add to them.
    ship.applyPrecisionPreset();
    EXPECT_EQ(flightValues(ship, ship::PRECISION_PRESET), flightValues(ship::PRECISION_PRESET));
    // Going back must restore every navigator value, with nothing of the precision preset left
    // behind.
    ship.applyNavigatorPreset();
    EXPECT_EQ(flightValues(ship, ship::NAVIGATOR_PRESET), flightValues(ship::NAVIGATOR_PRESET));
    EXPECT_EQ(untouched(), before);
}

TEST(ShipBuildTest, BranchNamesVisibilityAndEffects)
{
    World world;
    Navicella& ship = *world.ship();
    Ogre::SceneManager* sceneMgr = world.sceneMgr();
    EXPECT_EQ(ship.shipNode->getName(), "NodoNavicella");
    EXPECT_EQ(ship.shipNode->getParent(), sceneMgr->getRootSceneNode());
    EXPECT_EQ(ship.shipEntity->getName(), "Navicella");
    EXPECT_EQ(ship.sightNode->getName(), "Navicella_sight");
    EXPECT_EQ(ship.cameraNode->getName(), "Navicella_camera");
    EXPECT_EQ(ship.pigNode->getName(), "maiale");
    EXPECT_EQ(ship.pigEntity->getName(), "PigEntity");
    EXPECT_FALSE(ship.pigEntity->isVisible());
    EXPECT_TRUE(ship.shipEntity->isVisible());

    EXPECT_EQ(ship.ghostNode->getPosition(), ship::GHOST_OFFSET);
    EXPECT_EQ(ship.ghostNode->getScale(), Ogre::Vector3(ship::GHOST_START_SCALE));
    Ogre::Entity* ghostCrate = sceneMgr->getEntity("Cassa_Fantasma");
    EXPECT_EQ(ghostCrate->getParentSceneNode(), ship.ghostCrateNode);
    EXPECT_FALSE(ghostCrate->isVisible());

    EXPECT_EQ(ship.turboDxNode->getPosition(), ship::TURBO_DX_OFFSET);
    EXPECT_EQ(ship.turboSxNode->getPosition(), ship::TURBO_SX_OFFSET);
    for (int i = 0; i < ship::TRAILS_PER_SIDE; ++i) {
        // The first argument picks the side by its sign: 1 for the Sx trails, -1 for the Dx ones.
        EXPECT_EQ(ship.trailNodesSx[i]->getPosition(), ship::trailPosition(1, i));
        EXPECT_EQ(ship.trailNodesDx[i]->getPosition(), ship::trailPosition(-1, i));
        // The arrays count from 0 and the names from 1: index 0 is "motoresx1".
        EXPECT_EQ(ship.trailsSx[i]->getName(), "motoresx" + std::to_string(i + 1));
        EXPECT_EQ(ship.trailsDx[i]->getName(), "motoredx" + std::to_string(i + 1));
        EXPECT_EQ(ship.trailsSx[i]->getParentSceneNode(), ship.trailNodesSx[i]);
        EXPECT_EQ(ship.trailsDx[i]->getParentSceneNode(), ship.trailNodesDx[i]);
    }
    // These four effects exist from the start but hang on no node, so they are not drawn until
    // something attaches them.
    for (Ogre::ParticleSystem* loose : {ship.ghostFire, ship.pickFire, ship.turboSx, ship.turboDx}) {
        EXPECT_FALSE(loose->isAttached()) << loose->getName();
    }
    EXPECT_EQ(ship.ghostFire->getName(), "cassa");
    // A particle system, not a crate: the node of crate 2 is also named "cassa2". The scene
    // manager keeps the two sorts of name apart.
    EXPECT_EQ(ship.pickFire->getName(), "cassa2");
    EXPECT_EQ(ship.turboSx->getName(), "turbosx");
    EXPECT_EQ(ship.turboDx->getName(), "turbodx");
    // The sphere query filters nothing by kind, so whoever reads its results has to sort out the
    // pickable ones.
    EXPECT_EQ(ship.sphereQuery->getQueryMask(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(ship.sphereQuery->getSphere().getRadius(), float(ship::PICKUP_RADIUS_UNITS));
    EXPECT_TRUE(ship.rayQuery->getSortByDistance());
    // For the engine 0 means no limit: the ray reports all it hits, nearest first, and not just
    // one object.
    EXPECT_EQ(ship.rayQuery->getMaxResults(), 0u);
}

TEST(ShipBuildTest, SightAndCameraNodesFollowTheShip)
{
    World world;
    Navicella& ship = *world.ship();
    ship.shipNode->setPosition(500, -200, 300);
    // A yaw of 90 degrees turns the nose from +Z to +X, so the offsets along the nose show up on x
    // while the camera's 50 units of height stay on y.
    ship.shipNode->yaw(Ogre::Degree(90));
    world.updateSceneGraph();
    // Facing +X after the turn: the sight 100 ahead, the camera 150 behind and 50 above.
    EXPECT_TRUE(ship.sightNode->_getDerivedPosition().positionEquals(Ogre::Vector3(600, -200, 300), 0.01f));
    EXPECT_TRUE(ship.cameraNode->_getDerivedPosition().positionEquals(Ogre::Vector3(350, -150, 300), 0.01f));
}

TEST(ShipBuildTest, SecondShipIsRefused)
{
    World world;
    // A new ship name does not help: parts such as the ghost crate have one fixed name, and the
    // scene manager throws when a name is taken twice.
    EXPECT_THROW(Navicella("Navicella2", world.sceneMgr(), world.markerFlags()), Ogre::Exception);
}

TEST(ChaseCameraTest, GlidesNinePercentPerCall)
{
    World world;
    ExtendedCamera& rig = *world.chaseCamera();
    EXPECT_EQ(rig.eyeNode->getName(), "Extended Camera");
    EXPECT_EQ(rig.aimNode->getName(), "Extended Camera_target");
    EXPECT_EQ(rig.camera, world.camera());
    // The camera was handed to the rig by the application, so the rig only borrows it; the flag
    // tells this case from a rig that made its own.
    EXPECT_FALSE(rig.ownsCamera);
    // The camera rides the eye node 80 units back along its local +Z, whichever way it turns.
    EXPECT_EQ(world.camera()->getParentSceneNode()->getParent(), rig.eyeNode);
    rig.eyeNode->setPosition(100, 200, 300);
    rig.eyeNode->yaw(Ogre::Degree(90));
    world.updateSceneGraph();
    EXPECT_TRUE(world.camera()->getDerivedPosition().positionEquals(
        rig.eyeNode->_getDerivedPosition() + rig.eyeNode->_getDerivedOrientation() * Ogre::Vector3(0, 0, 80),
        0.01f));
    // Back to the origin, so the eye starts exactly 1000 units from its goal. The aim node was
    // never moved, and its 2000 counts on that.
    rig.eyeNode->setPosition(Ogre::Vector3::ZERO);
    rig.eyeNode->resetOrientation();

    const Ogre::Vector3 eyeGoal(1000, 0, 0), aimGoal(0, 2000, 0);
    // Each call leaves 91 percent of the distance: 910 after one, about 389 after ten, about 9.8
    // after 49. Call 49 is the first to bring it under 10, one percent of the start.
    for (int n = 1; n <= 49; ++n) {
        rig.follow(eyeGoal, aimGoal);
        if (n == 1 || n == 10 || n == 49) {
            EXPECT_NEAR(eyeGoal.distance(rig.eyeNode->getPosition()), 1000 * std::pow(0.91, n), 0.05) << n;
            EXPECT_NEAR(aimGoal.distance(rig.aimNode->getPosition()), 2000 * std::pow(0.91, n), 0.1) << n;
        }
    }
    EXPECT_LT(eyeGoal.distance(rig.eyeNode->getPosition()), 10.0f);
    // A share of the remaining distance is covered each time, so the eye comes ever nearer but
    // does not land on the goal.
    EXPECT_GT(eyeGoal.distance(rig.eyeNode->getPosition()), 0.0f);

    // A jump of the goal (the ship wrapping round) is crossed over many frames, not at once.
    const Ogre::Vector3 jumped(-11000, 0, 0);
    const Ogre::Vector3 before = rig.eyeNode->getPosition();
    rig.follow(jumped, aimGoal);
    // The eye is near x = 990, so the jump is about 11990 units and one call covers 9 percent of
    // it, some 1079.
    EXPECT_NEAR(rig.eyeNode->getPosition().distance(before), 0.09f * before.distance(jumped), 0.5f);

    // The eye turns its -Z toward the aim once tracking is applied.
    world.updateSceneGraph();
    const Ogre::Vector3 facing = rig.eyeNode->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 toAim = (rig.aimNode->_getDerivedPosition() - rig.eyeNode->_getDerivedPosition()).normalisedCopy();
    // A cosine above 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(facing.dotProduct(toAim), 0.999f);
}

TEST(ChaseCameraTest, MakesItsOwnCameraWhenNoneIsGiven)
{
    World world;
    // Needs a name of its own, as the world's chase camera has already taken "Extended Camera".
    // Declared after the world, it is destroyed first, while the scene manager still stands.
    ExtendedCamera rig("Spare Rig", world.sceneMgr(), nullptr);
    EXPECT_TRUE(rig.ownsCamera);
    EXPECT_EQ(rig.camera->getName(), "Spare Rig");
    EXPECT_EQ(rig.camera->getParentSceneNode()->getParent(), rig.eyeNode);
    world.updateSceneGraph();
    // A camera the rig makes sits right on the eye node, without the 80 units a given camera is
    // set back.
    EXPECT_EQ(rig.camera->getDerivedPosition(), rig.eyeNode->_getDerivedPosition());
}

// A world whose build throws part-way takes what it made with it and leaves the shared engine
// as it found it: the next world builds and plays.
struct FailedBuildCase {
    const char* name;
    // Has to throw Ogre::Exception and keep its worlds as locals, so that unwinding destroys them
    // before the test builds the next one.
    std::function<void()> failingBuild;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailedBuildCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailedBuildTest : public ::testing::TestWithParam<FailedBuildCase> {};

TEST_P(FailedBuildTest, LeavesTheEngineForTheNextWorld)
{
    EXPECT_THROW(GetParam().failingBuild(), Ogre::Exception);
    World world;
    world.startListener();
    world.keyboard.hold(OIS::KC_RETURN);
    // Return is held to get past the screens before play. The bound of 100 frames, 10 seconds of
    // game time, turns a screen that never changes into a failure, not an endless loop.
    for (int i = 0; i < 100 && world.listener->screen != SCREEN_PLAY; ++i) ASSERT_TRUE(world.frame(0.1f));
    EXPECT_EQ(world.listener->screen, SCREEN_PLAY);
    world.keyboard.release(OIS::KC_RETURN);
    world.mouse.hold(OIS::MB_Left);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(world.frame(0.02f));
    // Speed gained from the held button shows that input, rules and ship work together again, not
    // just that the world could be built.
    EXPECT_GT(world.ship()->speed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, FailedBuildTest,
    ::testing::Values(
        // The engine holds one game's scene manager at a time: the second is refused, and the
        // first world still goes cleanly after it.
        FailedBuildCase{"SecondWorldWhileOneStands", [] {
                            World first;
                            World second;
                        }},
        // The ship's stage fails after its node, the pig and the hull are made.
        FailedBuildCase{"ShipStageHalfDone", [] {
                            World world(false);
                            PApplicationTestAccess::createSceneBasics(world.app);
                            PApplicationTestAccess::createCourseObjects(world.app);
                            PApplicationTestAccess::createMissionMarkers(world.app);
                            // Takes the ghost crate's name in advance, so the ship's own attempt
                            // to create that entity throws with part of its branch already made.
                            world.sceneMgr()->createEntity(ship::GHOST_CRATE_ENTITY, media::CRATE_MESH);
                            PApplicationTestAccess::createShipAndFinale(world.app);
                        }}),
    [](const auto& info) { return std::string(info.param.name); });
