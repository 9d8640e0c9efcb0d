// Deliveries through the ray along the nose and the delivery animation.
#include "tests/RulesTestKit.h"

using namespace rulestest;

namespace {

// ---- Deliveries ----

struct DeliveryCase {
    const char* name;
    bool carrying;
    // Puts the ship in place; gives what the frames held must print.
    std::function<std::string(RulesTest&)> aim;
    int framesHeld;
    int delivered;  // marker index, or -1
};
// GoogleTest finds this through the type's namespace and then prints the case by name instead of
// as raw bytes.
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class DeliveryTest : public RulesTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryTest, RayAlongTheNoseServesTheFirstOpenMarkerCloserThan1000)
{
    const DeliveryCase& c = GetParam();
    if (c.carrying) carryCrate();
    const std::string printed = c.aim(*this);
    // Only now, with the ship in place, does the button go down and the capture begin, so nothing
    // printed while setting up counts.
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    steps(c.framesHeld);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);

    const bool* flags = world.markerFlags();
    for (int i = 0; i < MARKER_COUNT; ++i) {
        SCOPED_TRACE(i);
        // A delivery closes its marker as it starts: the flag and the query kind are both gone
        // within the few frames held here, before the colour changes.
        const bool open = i != VISITED_MARKER && i != c.delivered;
        EXPECT_EQ(flags[i], open);
        EXPECT_EQ(markerEntity(i)->getQueryFlags() == KIND_MARKER, open);
        // Green only at the end of the delivery animation.
        EXPECT_EQ(markerMaterial(i) == media::VISITED_MATERIAL, i == VISITED_MARKER);
    }
    EXPECT_EQ(ship.delivering, c.delivered >= 0);
    // Starting a delivery does not use up the crate; holding is still set here and is found
    // cleared once the animation has ended.
    EXPECT_EQ(ship.holding, c.carrying);
    if (c.delivered >= 0) {
        EXPECT_EQ(ship.markerEntity, markerEntity(c.delivered));
        EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
    }
    EXPECT_FALSE(ship.missionAccomplished);
}

// Markers 0 and 17 are 244 apart and every other marker is farther than 268 from the chord
// between them. A steep ray that crosses the markers' band of z only between the two meets
// both boxes and no other marker.
std::string aimThroughMarkers0And17(RulesTest& test)
{
    Ogre::Entity* marker = test.markerEntity(0);
    const float halfHeight =
        marker->getBoundingBox().getHalfSize().z * marker->getParentSceneNode()->getScale().z;
    const Ogre::Vector3 m0 = worldPosition(test.node("0"));
    const Ogre::Vector3 m17 = worldPosition(test.node("17"));
    // The factor 0.8 keeps both points inside their boxes, a fifth of the half height short of the
    // face: the ray goes in low at marker 0 and comes out high at marker 17.
    const Ogre::Vector3 entry = m0 - Ogre::Vector3(0, 0, 0.8f * halfHeight);
    const Ogre::Vector3 exit = m17 + Ogre::Vector3(0, 0, 0.8f * halfHeight);
    const Ogre::Vector3 along = (exit - entry).normalisedCopy();
    const Ogre::Vector3 ship = entry - along * 300;
    test.ship.shipNode->setPosition(ship);
    // The nose is the ship's local +Z, so turning +Z onto the ray aims it.
    test.ship.shipNode->setOrientation(Ogre::Vector3::UNIT_Z.getRotationTo(along));
    test.world.updateSceneGraph();
    // Only the nearer marker's distance: the scan stops at the delivery.
    std::ostringstream printed;
    // Streaming the float the default way gives at most six significant digits; the text has to
    // match the game's own output character for character.
    printed << ship.distance(m0) << "\n";
    return printed.str();
}

auto aimAt(int marker, float distance, const char* printed)
{
    return [=](RulesTest& test) {
        test.aimAt(marker, distance);
        return std::string(printed);
    };
}

// The bound is strict: 999 delivers, while 1000 prints in each of its three frames and delivers
// nothing. A visited marker is skipped without its distance being printed. The two-marker case
// holds the button for two frames but expects one line, since the second frame finds a delivery
// already running.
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

    // The step that started the delivery is not counted: FIRST_DELIVERY_FRAMES - 1 further steps
    // must leave it running, and the one after the loop must end it.
    for (int frame = 1; frame < FIRST_DELIVERY_FRAMES; ++frame) {
        EXPECT_FALSE(step());
        ASSERT_TRUE(ship.delivering) << "frame " << frame;
        EXPECT_NE(markerMaterial(4), media::VISITED_MATERIAL);
    }
    EXPECT_FALSE(step());
    EXPECT_FALSE(ship.delivering);
    EXPECT_FALSE(ship.holding);
    EXPECT_EQ(markerMaterial(4), media::VISITED_MATERIAL);
    EXPECT_FALSE(ship.ghostCrateNode->getAttachedObject(0)->getVisible());
    EXPECT_FALSE(ship.ghostFire->isAttached());
    EXPECT_LE(ship.ghostNode->getScale().x, 10.0f);
    EXPECT_GT(ship.ghostNode->getScale().x, 9.5f);

    // Free again: the next crate is taken once the pickup delay has run out.
    placeNearShip(scene::crateNode(8));
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    // Three half-second frames give the delay 1.5 seconds to run out; with the button held
    // throughout, the crate is still taken just once.
    steps(3, 0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
}

TEST_F(RulesTest, DeliveryBegunDuringTheCratesAbsorptionRunsBesideIt)
{
    aimAt(0, 500);
    placeNearShip(scene::crateNode(3));
    world.mouse.hold(OIS::MB_Left);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    // Pickup comes before delivery within a frame, so the crate taken here already counts as
    // carried when the ray is cast.
    step();
    world.mouse.releaseAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n500\n");
    ASSERT_TRUE(ship.crateShrinking);
    ASSERT_TRUE(ship.delivering);

    int frames = 0;
    while (ship.crateShrinking || ship.delivering) {
        ASSERT_LT(frames, 100);
        step();
        ++frames;
        if (ship.crateShrinking && ship.delivering) {
            EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
        }
    }
    // The loop ends when both flags are down, so this counts the longer of the two, without the
    // starting step.
    EXPECT_EQ(frames, ABSORPTION_FRAMES) << "the absorption ends by its own rule";
    EXPECT_FALSE(ship.holding);
    EXPECT_EQ(markerMaterial(0), media::VISITED_MATERIAL);
    EXPECT_EQ(node(scene::crateNode(3))->getParent(), nullptr);
    EXPECT_FALSE(ship.ghostFire->isAttached());
    EXPECT_EQ(ship.ghostNode->numAttachedObjects(), 0u);
    EXPECT_FALSE(ship.pickFire->isAttached());
    EXPECT_FALSE(ship.ghostCrateNode->getAttachedObject(0)->getVisible());
    // Both fires can burn again on the next pickup and delivery.
    placeNearShip(scene::crateNode(8));
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step(2.5f);  // past the pickup delay
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
    EXPECT_EQ(ship.pickFire->getParentSceneNode(), node(scene::crateNode(8)));
    // No right button is held here, so the pickup alone must put this fire back on the ghost node.
    EXPECT_EQ(ship.ghostFire->getParentSceneNode(), ship.ghostNode);
}

}  // namespace
