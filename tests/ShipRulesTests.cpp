// The rules of play in the real world with the real media: pickups through the sphere query
// (crates that were never drawn), the two absorptions, deliveries through the ray query, the
// mission test, the finale through the frame listener, and the game's lines on standard output.
#include "tests/HeadlessEngine.h"
#include "tests/ScriptedRandom.h"

#include "ship/Navicella.h"
#include "world/Hud.h"
#include "world/MediaNames.h"
#include "world/NodePosition.h"
#include "world/ObjectKind.h"

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {
// Seconds per frame unless a test passes its own step: 50 steps make a second, so the 150 steps of
// the malus test make three.
constexpr float FRAME = 0.02f;
// Draws made by the course objects before the first marker draw: 3 per crate and box.
constexpr int COURSE_DRAWS = 3 * (30 + 25);
// The marker whose layout draw gives 1.0 instead of 0.5, which closes it before a test begins. Its
// draw is number 165 + 12 = 177, counted from zero.
constexpr int VISITED_MARKER = 12;
// Far from every parked object and from the marker circle.
const Ogre::Vector3 SHIP_SPOT(8000, 8000, 8000);
// Inside the 300-unit pickup sphere.
const Ogre::Vector3 WITHIN_REACH(0, 150, 0);
// Update calls after the pickup frame until the object has shrunk away. The pickup frame itself is
// not counted, and the number does not depend on the length of the frames.
constexpr int ABSORPTION_FRAMES = 45;
// Update calls after the frame that cast the ray until the delivery animation is over; again a
// count of frames, not a time.
constexpr int FIRST_DELIVERY_FRAMES = 44;

// Compares the whole flag value, not single bits. The range test holds only while the box kinds,
// and nothing else, lie between KIND_TURBO and KIND_INVISIBLE, so a new kind has to be placed with
// this in mind.
bool isCourseObject(std::uint32_t kind)
{
    return kind == KIND_CRATE || (kind >= KIND_TURBO && kind <= KIND_INVISIBLE);
}

// Fixture with a fresh world for each test. Most tests call the ship's update directly, without
// the frame listener and without rendering, so whatever a rendered frame would refresh, such as
// cached world bounds, a test must bring up to date itself.
class RulesTest : public ::testing::Test {
public:
    // Every course object drawn at the origin, marker 12 visited and the other 23 open.
    ScriptedRandom layout{[](int n) { return n == COURSE_DRAWS + VISITED_MARKER ? 1.0f : 0.5f; }};
    // Must stay between layout and ship: members are built in order of declaration, the world's
    // construction uses up the scripted draws, and the reference below is taken from the finished
    // world.
    World world;
    Navicella& ship = *world.ship();

    RulesTest()
    {
        // A row far from the ship. Nothing is ever drawn here, so every cached world bound
        // in the engine still sits at the origin.
        int i = 0;
        for (const auto& entry : sceneMgr()->getMovableObjects("Entity")) {
            if (!isCourseObject(entry.second->getQueryFlags())) continue;
            // The counter moves on only for course objects, so the 55 of them stand 400 apart,
            // from x = -9000 to -9000 + 400 * 54 = 12600. In y and z each is 17000 away from the
            // ship, far beyond the pickup sphere whatever its x.
            entry.second->getParentSceneNode()->setPosition(-9000 + 400.0f * i++, -9000, -9000);
        }
        ship.shipNode->setPosition(SHIP_SPOT);
        ship.pilotMode = 1;
        ship.applyPrecisionPreset();
    }

    Ogre::SceneManager* sceneMgr() { return world.sceneMgr(); }
    Ogre::SceneNode* node(const std::string& name) { return sceneMgr()->getSceneNode(name); }
    Ogre::Entity* markerEntity(int i) { return sceneMgr()->getEntity("SphereEnt" + std::to_string(i)); }
    std::string markerMaterial(int i) { return markerEntity(i)->getSubEntity(0)->getMaterialName(); }

    // Passes on the result of the update: false in ordinary frames, true in the frame in which the
    // last delivery's animation ends with the mission accomplished.
    bool step(float dt = FRAME) { return ship.update(dt, &world.keyboard, &world.mouse); }
    // Drops the result of each update, so a test that waits for the mission's report has to call
    // step itself.
    void steps(int frames, float dt = FRAME)
    {
        for (int i = 0; i < frames; ++i) step(dt);
    }

    // The offset is added along the parent's axes and is not turned with the ship. The object
    // stays where it is put, so a test that also moves the ship must do that first.
    void placeNearShip(const std::string& nodeName, const Ogre::Vector3& offset = WITHIN_REACH)
    {
        node(nodeName)->setPosition(ship.shipNode->getPosition() + offset);
    }

    // Picks up crate 3 and lets it be absorbed; the ship then carries it.
    void carryCrate()
    {
        placeNearShip("cassa3");
        world.mouse.hold(OIS::MB_Left);
        // The capture spans the pickup and the whole absorption, so the check below also shows
        // that the word is printed once and that shrinking prints nothing.
        testing::internal::CaptureStdout();
        step();
        world.mouse.release(OIS::MB_Left);
        steps(ABSORPTION_FRAMES);
        // An ASSERT inside a helper leaves only the helper. The calling test carries on with the
        // failure recorded, and its later checks may then fail as a consequence.
        ASSERT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
        ASSERT_TRUE(ship.holding);
        ASSERT_FALSE(ship.crateShrinking);
    }

    // The ship straight behind marker i, its nose (+Z) on the marker's centre, and the
    // world bounds brought up to date as the rendered frame before would have.
    void aimAt(int i, float distance)
    {
        // The world position is needed because the markers hang below a node that can turn; a
        // marker's local position would not tell where it stands now.
        const Ogre::Vector3 marker = worldPosition(node(std::to_string(i)));
        ship.shipNode->setPosition(marker - Ogre::Vector3(0, 0, distance));
        ship.shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
        world.updateSceneGraph();
    }

    // Marker `open` is the last one to visit: the others already delivered.
    void leaveOnlyMarkerOpen(int open)
    {
        bool* flags = world.markerFlags();
        for (int i = 0; i < 24; ++i) {
            // Markers already closed, such as number 12, are skipped. The helper only closes
            // markers: if the one passed in has been visited already, it stays visited and none is
            // left open.
            if (i == open || !flags[i]) continue;
            // Flag, query flag and material describe the same marker to different readers: the
            // mission test reads the flags, the ray query goes by the query flags, and the tests
            // tell a served marker by its material. Changing one alone would leave the marker half
            // visited.
            flags[i] = false;
            markerEntity(i)->removeQueryFlags(KIND_MARKER);
            markerEntity(i)->setMaterialName(media::VISITED_MATERIAL);
        }
    }
};

// ---- Pickups ----

struct Placed {
    const char* node;
    Ogre::Vector3 offset;
};

struct PickupCase {
    const char* name;
    std::vector<Placed> placed;
    const char* picked;  // the node taken, or nullptr
    const char* line;    // standard output of the pickup frame
    // The flag of the ship that the box must switch on. It is nullptr for crates and when nothing
    // is taken, and the test uses that to tell crates from boxes.
    bool Navicella::*malus;
    const char* message;
};
// Failures name the case, not its bytes.
void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }

class PickupTest : public RulesTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PickupTest, FirstPickableObjectInTheEnginesOrderIsTakenAndAbsorbed)
{
    const PickupCase& c = GetParam();
    for (const Placed& p : c.placed) placeNearShip(p.node, p.offset);
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    // Exact comparison is right here: the delay is assigned in this frame, not counted down to.
    EXPECT_EQ(ship.pickupDelay, 3.0f) << "armed whether or not anything was found";

    for (const Placed& p : c.placed) {
        // The null test comes first because comparing a std::string with a null character pointer
        // is undefined.
        if (c.picked && std::string(p.node) == c.picked) continue;
        Ogre::SceneNode* untouched = node(p.node);
        // The count alone proves little, since a taken node also holds one object, the fire in
        // place of its entity. The next check tells the two apart.
        EXPECT_EQ(untouched->numAttachedObjects(), 1u) << p.node;
        EXPECT_NE(untouched->getAttachedObject(0), ship.pickFire) << p.node;
    }
    if (!c.picked) {
        EXPECT_FALSE(ship.holding);
        EXPECT_FALSE(ship.malusActive);
        return;
    }

    Ogre::SceneNode* picked = node(c.picked);
    ASSERT_EQ(ship.pickedNode, picked);
    EXPECT_TRUE(ship.holding);
    ASSERT_EQ(picked->numAttachedObjects(), 1u) << "the fire took the entity's place";
    EXPECT_EQ(picked->getAttachedObject(0), ship.pickFire);
    // The case with nothing taken has already returned, so a null malus can only mean a crate from
    // here on.
    const bool crate = c.malus == nullptr;
    EXPECT_EQ(ship.crateShrinking, crate);
    EXPECT_EQ(ship.boxShrinking, !crate);
    EXPECT_EQ(ship.ghostCrateNode->getAttachedObject(0)->getVisible(), crate);
    if (crate) {
        EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
    } else {
        EXPECT_TRUE(ship.*c.malus);
        EXPECT_EQ(ship.malusTime, 100.0f);
        EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), c.message);
    }

    testing::internal::CaptureStdout();
    // One frame short of the full absorption, so the single step further down pins the end to the
    // 45th frame instead of somewhere before it.
    steps(ABSORPTION_FRAMES - 1);
    EXPECT_TRUE(ship.crateShrinking || ship.boxShrinking) << "still shrinking after 44 frames";
    EXPECT_EQ(picked->getParentSceneNode(), sceneMgr()->getRootSceneNode());
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(ship.crateShrinking || ship.boxShrinking) << "done in the 45th";
    EXPECT_EQ(picked->getParent(), nullptr) << "out of the scene";
    // A movable object can hang on only one scene node at a time, so the fire has to be released
    // here before the next picked node can take it.
    EXPECT_FALSE(ship.pickFire->isAttached());
    EXPECT_EQ(ship.pickFire->getNumParticles(), 0u);
    if (crate) {
        EXPECT_TRUE(ship.holding) << "the ship now carries the crate";
        EXPECT_FALSE(ship.ghostFire->isAttached());
        EXPECT_TRUE(ship.ghostCrateNode->getAttachedObject(0)->getVisible()) << "the ghost crate stays";
        EXPECT_NEAR(ship.ghostNode->getScale().x, 89.85f, 0.01f);
    } else {
        EXPECT_FALSE(ship.holding);
        EXPECT_TRUE(ship.*c.malus) << "the malus runs on";
        EXPECT_TRUE(ship.malusActive);
    }
}

// Outside the 300-unit sphere on either side; the case without a pickup uses it with both signs.
const Ogre::Vector3 FAR_AWAY(2000, 0, 0);

// The engine's result is sorted by object name: crate entities are named by their number
// ("12" before "3"), and every crate comes before the "Ent_malus_" boxes.
INSTANTIATE_TEST_SUITE_P(
    Scenes, PickupTest,
    ::testing::Values(
        PickupCase{"CrateAlone", {{"cassa3", WITHIN_REACH}}, "cassa3", "Cassa\n", nullptr, ""},
        PickupCase{"TwoCrates", {{"cassa3", WITHIN_REACH}, {"cassa12", {0, -150, 0}}}, "cassa12",
                   "Cassa\n", nullptr, ""},
        PickupCase{"CrateAndBox", {{"malus_turbo0", {0, -150, 0}}, {"cassa3", WITHIN_REACH}},
                   "cassa3", "Cassa\n", nullptr, ""},
        PickupCase{"TwoBoxes", {{"malus_turbo0", WITHIN_REACH}, {"malus_pig1", {0, -150, 0}}},
                   "malus_pig1", "Pig\n", &Navicella::pigOn, "SEI STATO MAIALATO!"},
        PickupCase{"TurboBox", {{"malus_turbo2", WITHIN_REACH}}, "malus_turbo2", "Turbo\n",
                   &Navicella::turboOn, "TURBO!"},
        PickupCase{"SlowBox", {{"malus_slowmotion0", WITHIN_REACH}}, "malus_slowmotion0", "Slow\n",
                   &Navicella::powerLossOn, "POWER LOSS!"},
        PickupCase{"PigBox", {{"malus_pig4", WITHIN_REACH}}, "malus_pig4", "Pig\n", &Navicella::pigOn,
                   "SEI STATO MAIALATO!"},
        PickupCase{"InvertedBox", {{"malus_inverted1", WITHIN_REACH}}, "malus_inverted1", "Inverted\n",
                   &Navicella::drunkOn, "DRUNK MODE!"},
        PickupCase{"InvisibleBox", {{"malus_invisible3", WITHIN_REACH}}, "malus_invisible3",
                   "Invisible\n", &Navicella::blindOn, "CRAZY BLINDNESS!"},
        PickupCase{"NothingInRange", {{"cassa3", FAR_AWAY}, {"malus_pig0", -FAR_AWAY}}, nullptr, "",
                   nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The pickup frame has its normal length, but the 45 after it last zero seconds. Shrinking scaled
// by elapsed time would make no progress and leave the crate in the scene.
TEST_F(RulesTest, AbsorptionAdvancesPerFrameEvenWithZeroElapsedTime)
{
    placeNearShip("cassa3");
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    world.mouse.releaseAll();
    steps(ABSORPTION_FRAMES, 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
    EXPECT_FALSE(ship.crateShrinking);
    EXPECT_EQ(node("cassa3")->getParent(), nullptr);
}

// The fixture moved the objects away, but their cached bounds still lie at the origin, where the
// ship now stands. A query that trusted the cache would find crates that are really thousands of
// units off.
TEST_F(RulesTest, CratesNeverDrawnDoNotCountAsStandingAtTheOrigin)
{
    ship.shipNode->setPosition(0, 0, 0);
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(ship.holding);
}

// The reverse of the origin test: here the stale bounds lie in the far row while the crate stands
// beside the ship, so a query on cached bounds would miss it.
TEST_F(RulesTest, CrateMovedAfterItWasLastDrawnIsFoundWhereItIsNow)
{
    // Its bounds cached where it stood, as drawing it there would have left them.
    sceneMgr()->getEntity("7")->getWorldBoundingSphere(true);
    placeNearShip("cassa7");
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
    EXPECT_EQ(ship.pickedNode, node("cassa7"));
}

// The delay is counted down before it is tested, and a try needs it below zero. The first try sets
// it to 3.0, six steps of 0.5 bring it to 0 and the seventh to -0.5. As 0.5 is exact in binary,
// the sum really reaches 0 without rounding.
TEST_F(RulesTest, HeldButtonTriesAgainEveryThreeSeconds)
{
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    // Finds nothing, as the course objects are all parked away, yet still starts the three
    // seconds.
    step(0.5f);
    placeNearShip("cassa3");
    steps(6, 0.5f);  // the delay comes down to exactly 0, not yet below it
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    step(0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
}

TEST_F(RulesTest, NoPickupWhileCarrying)
{
    carryCrate();
    placeNearShip("cassa5");
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    // After the absorption about 3.0 - 45 * 0.02 = 2.1 seconds of the delay are left. These five
    // seconds outlast it, so it is the carried crate and not the delay that prevents the pickup.
    steps(20, 0.25f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(node("cassa5")->numAttachedObjects(), 1u);
    EXPECT_NE(node("cassa5")->getAttachedObject(0), ship.pickFire);
}

struct MalusOverMalusCase {
    const char* name;
    // The first malus is started from the keyboard and not with a box, which leaves the box as the
    // only pickup of the test.
    OIS::KeyCode firstKey;
    bool Navicella::*first;
    const char* box;
    const char* word;
    bool Navicella::*second;
    const char* message;
};
void PrintTo(const MalusOverMalusCase& c, std::ostream* os) { *os << c.name; }

class MalusOverMalusTest : public RulesTest, public ::testing::WithParamInterface<MalusOverMalusCase> {};

TEST_P(MalusOverMalusTest, BoxEndsTheMalusInForceAndStartsAFullOne)
{
    const MalusOverMalusCase& c = GetParam();
    world.keyboard.hold(c.firstKey);
    step();
    world.keyboard.releaseAll();
    ASSERT_TRUE(ship.*c.first);
    steps(150);  // three seconds into it
    // These two limits only prove that both timers have run down noticeably. Without that, the 100
    // and 10 found after the box could be left over from the first malus.
    ASSERT_LT(ship.malusTime, 75.0f);
    ASSERT_LT(ship.messageTime, 7.5f);

    placeNearShip(c.box);
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.word) + "\n");
    EXPECT_TRUE(ship.*c.second);
    // When the box is of the same kind, both members are the same flag, and the line above has
    // just required it to be on.
    if (c.first != c.second) EXPECT_FALSE(ship.*c.first);
    EXPECT_EQ(ship.malusTime, 100.0f);
    EXPECT_EQ(ship.messageTime, 10.0f) << "the message shows again";
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), c.message);
    // Turbo flames burn only while the turbo is in force.
    EXPECT_EQ(ship.turboSx->getParentSceneNode() == ship.turboSxNode, ship.turboOn);
    EXPECT_EQ(ship.turboDx->getParentSceneNode() == ship.turboDxNode, ship.turboOn);
    step();
    EXPECT_EQ(captionOf(media::COUNTDOWN_ELEMENT), "Tempo Rimanente: 11");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MalusOverMalusTest,
    ::testing::Values(MalusOverMalusCase{"SameKindRestarts", OIS::KC_H, &Navicella::turboOn,
                                         "malus_turbo1", "Turbo", &Navicella::turboOn, "TURBO!"},
                      MalusOverMalusCase{"OtherKindReplaces", OIS::KC_H, &Navicella::turboOn,
                                         "malus_pig1", "Pig", &Navicella::pigOn, "SEI STATO MAIALATO!"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Deliveries ----

struct DeliveryCase {
    const char* name;
    bool carrying;
    // Puts the ship in place; gives what the frames held must print.
    std::function<std::string(RulesTest&)> aim;
    // Steps taken with the right button down. More than one shows whether the ray is cast again in
    // the following frame.
    int framesHeld;
    int delivered;  // marker index, or -1
};
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class DeliveryTest : public RulesTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryTest, RayAlongTheNoseServesTheFirstOpenMarkerCloserThan1000)
{
    const DeliveryCase& c = GetParam();
    if (c.carrying) carryCrate();
    // The ship is aimed after the crate has been absorbed, because carrying takes 46 updates and
    // needs the crate beside the ship, while the aim has to be right in the very frame of the ray.
    const std::string printed = c.aim(*this);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    // An open marker that is too far prints its distance in every frame held, so 1000 appears
    // three times for three frames. A delivery that has begun prints no more: the case with two
    // markers holds the button for two frames and expects one line.
    steps(c.framesHeld);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);

    const bool* flags = world.markerFlags();
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const bool open = i != VISITED_MARKER && i != c.delivered;
        EXPECT_EQ(flags[i], open);
        // A served marker loses its query flag in the frame the delivery starts, long before its
        // material changes, so later rays already pass over it.
        EXPECT_EQ(markerEntity(i)->getQueryFlags() == KIND_MARKER, open);
        // Green only at the end of the delivery animation.
        EXPECT_EQ(markerMaterial(i) == media::VISITED_MATERIAL, i == VISITED_MARKER);
    }
    EXPECT_EQ(ship.delivering, c.delivered >= 0);
    EXPECT_EQ(ship.holding, c.carrying);
    if (c.delivered >= 0) {
        EXPECT_EQ(ship.markerEntity, markerEntity(c.delivered));
        EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
    }
    // Even after a delivery, 24 - 2 = 22 markers are still open.
    EXPECT_FALSE(ship.missionAccomplished);
}

// Markers 0 and 17 are 244 apart and every other marker is farther than 268 from the chord
// between them. A steep ray that crosses the markers' band of z only between the two meets
// both boxes and no other marker.
std::string aimThroughMarkers0And17(RulesTest& test)
{
    Ogre::Entity* marker = test.markerEntity(0);
    // Half the marker's extent along z in world units. The box is in the mesh's own units, hence
    // the factor from the node's scale.
    const float halfHeight =
        marker->getBoundingBox().getHalfSize().z * marker->getParentSceneNode()->getScale().z;
    const Ogre::Vector3 m0 = worldPosition(test.node("0"));
    const Ogre::Vector3 m17 = worldPosition(test.node("17"));
    // The ray passes marker 0 at 0.8 of the half height below its centre and marker 17 as far
    // above its own, so it is inside both boxes. It climbs 1.6 half heights over the 244 units
    // between them and leaves the band another 0.2 on, about 30 units beyond each marker, before
    // it can reach others.
    const Ogre::Vector3 entry = m0 - Ogre::Vector3(0, 0, 0.8f * halfHeight);
    const Ogre::Vector3 exit = m17 + Ogre::Vector3(0, 0, 0.8f * halfHeight);
    const Ogre::Vector3 along = (exit - entry).normalisedCopy();
    // Backing off 300 units along the ray keeps the ship below the markers' band and well within
    // the 1000 units of marker 0.
    const Ogre::Vector3 ship = entry - along * 300;
    test.ship.shipNode->setPosition(ship);
    // The nose is the ship's local +Z, so the rotation that carries +Z onto the ray's direction
    // points it along the ray.
    test.ship.shipNode->setOrientation(Ogre::Vector3::UNIT_Z.getRotationTo(along));
    test.world.updateSceneGraph();
    // Only the nearer marker's distance: the scan stops at the delivery.
    std::ostringstream printed;
    // Written through a stream because its default format matches the expected lines, where whole
    // distances appear as 999; std::to_string would add six decimals.
    printed << ship.distance(m0) << "\n";
    return printed.str();
}

// Makes the aim for a case in the table. The lambda copies its arguments, as it runs long after
// this call has returned; only the pointer to the text is copied, so the text must be a literal or
// live as long.
auto aimAt(int marker, float distance, const char* printed)
{
    return [=](RulesTest& test) {
        test.aimAt(marker, distance);
        return std::string(printed);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Rays, DeliveryTest,
    ::testing::Values(
        DeliveryCase{"OpenAt999", true, aimAt(0, 999, "999\n"), 1, 0},
        DeliveryCase{"OpenAt1000", true, aimAt(0, 1000, "1000\n1000\n1000\n"), 3, -1},
        DeliveryCase{"OpenAt1500", true, aimAt(7, 1500, "1500\n1500\n"), 2, -1},
        DeliveryCase{"VisitedOnTheRay", true, aimAt(VISITED_MARKER, 500, ""), 2, -1},
        DeliveryCase{"TwoOpenOnTheRayOnlyTheNearer", true, aimThroughMarkers0And17, 2, 0},
        DeliveryCase{"NotCarrying", false, aimAt(0, 500, ""), 2, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, DeliveryAnimationTurnsTheMarkerGreenInIts44thFrame)
{
    carryCrate();
    aimAt(4, 600);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    step();
    world.mouse.release(OIS::MB_Right);
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "600\n");
    ASSERT_TRUE(ship.delivering);

    // Runs frames 1 to 43, in which the delivery must still be going on; the single step after the
    // loop is the 44th.
    for (int frame = 1; frame < FIRST_DELIVERY_FRAMES; ++frame) {
        EXPECT_FALSE(step());
        ASSERT_TRUE(ship.delivering) << "frame " << frame;
        EXPECT_NE(markerMaterial(4), media::VISITED_MATERIAL);
    }
    // The closing frame returns false as well: with other markers open, the end of a delivery does
    // not end the mission.
    EXPECT_FALSE(step());
    EXPECT_FALSE(ship.delivering);
    EXPECT_FALSE(ship.holding);
    EXPECT_EQ(markerMaterial(4), media::VISITED_MATERIAL);
    EXPECT_FALSE(ship.ghostCrateNode->getAttachedObject(0)->getVisible());
    EXPECT_FALSE(ship.ghostFire->isAttached());
    // The final scale is bracketed, not matched: the last frame may take it slightly past 10, but
    // by less than half a unit.
    EXPECT_LE(ship.ghostNode->getScale().x, 10.0f);
    EXPECT_GT(ship.ghostNode->getScale().x, 9.5f);

    // Free again: the next crate is taken once the pickup delay has run out.
    placeNearShip("cassa8");
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    // The delay was set to 3.0 at the first pickup, and 45 + 1 + 44 frames of 0.02 have left about
    // 1.2. Steps of 0.5 bring it to 0.7, 0.2 and -0.3, so the third one takes the crate.
    steps(3, 0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
}

TEST_F(RulesTest, DeliveryBegunDuringTheCratesAbsorptionRunsBesideIt)
{
    // Aiming moves the ship, so it has to come before the crate is placed beside it.
    aimAt(0, 500);
    placeNearShip("cassa3");
    world.mouse.hold(OIS::MB_Left);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    step();
    world.mouse.releaseAll();
    // The order of the lines shows the pickup being handled before the ray within one update. That
    // is why the crate taken in this frame can already be delivered in it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n500\n");
    ASSERT_TRUE(ship.crateShrinking);
    ASSERT_TRUE(ship.delivering);

    int frames = 0;
    while (ship.crateShrinking || ship.delivering) {
        // Keeps a broken animation from looping for ever; the exact count is checked after the
        // loop.
        ASSERT_LT(frames, 100);
        step();
        ++frames;
        if (ship.crateShrinking && ship.delivering) {
            // Absorption and delivery share this one fire on the ghost node, so neither may detach
            // it while the other is under way.
            EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
        }
    }
    EXPECT_EQ(frames, ABSORPTION_FRAMES) << "the absorption ends by its own rule";
    // The delivery clears the carrying state, and the end of the absorption must not set it again.
    EXPECT_FALSE(ship.holding);
    EXPECT_EQ(markerMaterial(0), media::VISITED_MATERIAL);
    EXPECT_EQ(node("cassa3")->getParent(), nullptr);
    EXPECT_FALSE(ship.ghostFire->isAttached());
    EXPECT_EQ(ship.ghostNode->numAttachedObjects(), 0u);
    EXPECT_FALSE(ship.pickFire->isAttached());
    EXPECT_FALSE(ship.ghostCrateNode->getAttachedObject(0)->getVisible());
    // Both fires can burn again on the next pickup and delivery.
    placeNearShip("cassa8");
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    // The 45 frames leave 3.0 - 0.9 = 2.1 seconds of the delay, so a single step of 2.5 takes it
    // below zero and picks up in the same frame.
    step(2.5f);  // past the pickup delay
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
    EXPECT_EQ(ship.pickFire->getParentSceneNode(), node("cassa8"));
    EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
}

// ---- The mission ----

TEST_F(RulesTest, CheckMissionCompleteNeedsEveryOneOfThe24FlagsClear)
{
    bool* flags = world.markerFlags();
    for (int open = 0; open < 24; ++open) {
        SCOPED_TRACE(open);
        // Exactly one flag is open in each round, so a check that overlooked an index would report
        // success in that round.
        for (int i = 0; i < 24; ++i) flags[i] = i == open;
        ship.checkMissionComplete();
        EXPECT_FALSE(ship.missionAccomplished);
    }
    for (int i = 0; i < 24; ++i) flags[i] = false;
    ship.checkMissionComplete();
    EXPECT_TRUE(ship.missionAccomplished);
    // Opening a marker again must not take the success back: once set, it stays.
    flags[3] = true;
    ship.checkMissionComplete();
    EXPECT_TRUE(ship.missionAccomplished) << "never cleared";
}

TEST_F(RulesTest, LastDeliveryShowsTheBannerNextFrameAndReportsAtTheAnimationsEnd)
{
    leaveOnlyMarkerOpen(5);
    carryCrate();
    aimAt(5, 500);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(step());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "500\n");
    world.mouse.releaseAll();
    ASSERT_TRUE(ship.missionAccomplished);
    // The frame that begins the last delivery already sets the success flag, but the banner is not
    // written until the next update.
    EXPECT_NE(captionOf(media::MESSAGE_ELEMENT), "Mission Accomplished!!!");

    int frames = 0;
    bool reported = false;
    while (!reported) {
        ASSERT_LT(frames, 100);
        reported = step();
        ++frames;
        EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "Mission Accomplished!!!");
        EXPECT_EQ(captionOf(media::COUNTDOWN_ELEMENT), "Korvane By Quillon&Ferrasel");
        // Time passes in every step and yet the value stays at 4.0, so the banner does not run out
        // while the animation lasts.
        EXPECT_EQ(ship.messageTime, 4.0f);
        // The report and the end of the delivery must fall in the same frame, neither one earlier.
        EXPECT_EQ(ship.delivering, !reported);
    }
    EXPECT_EQ(frames, FIRST_DELIVERY_FRAMES);
    EXPECT_EQ(markerMaterial(5), media::VISITED_MATERIAL);
}

// ---- The finale, through the frame listener ----

struct FinaleCase {
    const char* name;
    int escFrame;  // frame after the set-up at which Esc is held, or 0
    int endFrame;  // frame after the set-up whose frame returns false
};
void PrintTo(const FinaleCase& c, std::ostream* os) { *os << c.name; }

class FinaleTest : public RulesTest, public ::testing::WithParamInterface<FinaleCase> {};

TEST_P(FinaleTest, RunsItsTenSecondsOnceThenEndsTheLoop)
{
    const FinaleCase& c = GetParam();
    PFrameListener& listener = world.startListener();
    // Title, controls, play.
    for (int press = 0; press < 2; ++press) {
        world.keyboard.hold(OIS::KC_RETURN);
        ASSERT_TRUE(world.frame(FRAME));
        world.keyboard.releaseAll();
        ASSERT_TRUE(world.frame(2.1f));
    }
    ASSERT_EQ(listener.screen, SCREEN_PLAY);

    leaveOnlyMarkerOpen(5);
    // Frames have run since the fixture placed the ship, so its position is set again before the
    // crate is put next to it.
    ship.shipNode->setPosition(SHIP_SPOT);
    placeNearShip("cassa3");
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(world.frame(FRAME));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
    world.mouse.releaseAll();
    for (int frame = 0; frame < ABSORPTION_FRAMES; ++frame) ASSERT_TRUE(world.frame(FRAME));
    ASSERT_TRUE(ship.holding && !ship.crateShrinking);

    // The stargate has turned meanwhile; aim at where marker 5 is now.
    aimAt(5, 500);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(world.frame(0.5f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "500\n");
    world.mouse.releaseAll();
    ASSERT_TRUE(ship.missionAccomplished);

    int frames = 0;
    while (!listener.missionAccomplished) {
        ASSERT_LT(frames, 100);
        // The listener must not begin the finale on the ship's success flag, which is already set
        // here, but only when the animation's end is reported.
        ASSERT_FALSE(listener.finaleStarted);
        // Frames of half a second instead of 0.02 leave the count at 44, because the delivery too
        // advances per frame and not by time.
        ASSERT_TRUE(world.frame(0.5f));
        ++frames;
    }
    EXPECT_EQ(frames, FIRST_DELIVERY_FRAMES);

    // The set-up frame.
    Ogre::SceneManager* sm = sceneMgr();
    Ogre::AnimationState* finale = sm->getAnimationState("FinePartita");
    EXPECT_TRUE(listener.finaleStarted);
    EXPECT_EQ(world.camera()->getParentSceneNode(), node("CameraFinale"));
    EXPECT_EQ(ship.shipNode->getParent(), node("NodoAnimazioneFinale"));
    // With its own position and rotation reset, the ship moves exactly as the animated node it now
    // hangs on.
    EXPECT_EQ(ship.shipNode->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(ship.shipNode->getOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_TRUE(sm->getEntity("portale")->getVisible());
    ASSERT_TRUE(sm->hasParticleSystem("vittoria"));
    Ogre::SceneNode* victoryNode = sm->getParticleSystem("vittoria")->getParentSceneNode();
    ASSERT_NE(victoryNode, nullptr);
    EXPECT_EQ(victoryNode->getName(), "");
    EXPECT_EQ(victoryNode->getParent(), sm->getRootSceneNode());
    EXPECT_EQ(victoryNode->getPosition(), Ogre::Vector3(800, 1200, -400));
    EXPECT_EQ(victoryNode->getScale(), Ogre::Vector3(5, 5, 5));
    EXPECT_TRUE(finale->getEnabled());
    EXPECT_FALSE(finale->getLoop());
    EXPECT_EQ(finale->getTimePosition(), 0.5f) << "the reporting frame already advances it";
    EXPECT_EQ(markerMaterial(5), media::VISITED_MATERIAL);

    // The ship is never updated again: its timers stand and Space does nothing.
    const float switchDelay = ship.modeSwitchDelay;
    world.keyboard.hold(OIS::KC_SPACE);
    for (int frame = 1; frame <= c.endFrame; ++frame) {
        if (frame == c.escFrame) world.keyboard.hold(OIS::KC_ESCAPE);
        const bool running = world.frame(0.5f);
        EXPECT_EQ(running, frame < c.endFrame) << "frame " << frame;
        // The carrier, with the ship on it, runs from z -2000 at 400 a second.
        const float expectedZ = -2000 + 400 * std::min(10.0f, 0.5f * (frame + 1));
        // The set-up frame has already added 0.5 s, hence frame + 1: frame 1 stands at 1 s and z =
        // -1600, frame 19 at 10 s and z = 2000, where the minimum stops any further movement.
        EXPECT_NEAR(worldPosition(ship.shipNode).z, expectedZ, 1e-2) << "frame " << frame;
    }
    EXPECT_EQ(ship.modeSwitchDelay, switchDelay);
    EXPECT_EQ(ship.pilotMode, 1);
    // Esc in frame 3 stops the loop at 0.5 * 4 = 2 seconds, with the animation still unfinished;
    // without Esc it has run its full length.
    EXPECT_EQ(finale->hasEnded(), c.escFrame == 0);
}

// The set-up frame adds 0.5 s; 19 more make the 10 seconds.
INSTANTIATE_TEST_SUITE_P(Ends, FinaleTest,
                         ::testing::Values(FinaleCase{"AfterTenSeconds", 0, 19},
                                           FinaleCase{"EscAtOnce", 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Standard output ----

TEST_F(RulesTest, StandardOutputCarriesExactlyTheGamesLinesInOrder)
{
    // One capture covers the whole course of play, so a stray line from any stage, or a change of
    // order, makes the single comparison at the end fail.
    testing::internal::CaptureStdout();
    placeNearShip("cassa3");
    world.mouse.hold(OIS::MB_Left);
    step();
    world.mouse.releaseAll();
    steps(ABSORPTION_FRAMES);

    aimAt(0, 1500);
    // The button stays down while the ship is aimed anew. The two frames at 1500 print twice
    // without serving the marker, and the one at 600 prints once and begins the delivery.
    world.mouse.hold(OIS::MB_Right);
    steps(2);
    aimAt(0, 600);
    steps(1);
    world.mouse.releaseAll();
    steps(FIRST_DELIVERY_FRAMES);

    // The 45 + 3 + 44 frames since the pickup have used 1.84 of the 3 seconds; these 1.5 more
    // cover the remaining 1.16.
    steps(3, 0.5f);  // past the pickup delay
    placeNearShip("malus_turbo0");
    world.mouse.hold(OIS::MB_Left);
    step();
    world.mouse.releaseAll();
    steps(ABSORPTION_FRAMES);

    aimAt(17, 500);  // not carrying: the right button casts no ray
    world.mouse.hold(OIS::MB_Right);
    steps(3);
    world.mouse.releaseAll();

    steps(6, 0.5f);  // past the pickup delay
    placeNearShip("malus_pig0");
    world.mouse.hold(OIS::MB_Left);
    step();
    world.mouse.releaseAll();
    steps(ABSORPTION_FRAMES);

    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n1500\n1500\n600\nTurbo\nPig\n");
}

}  // namespace
