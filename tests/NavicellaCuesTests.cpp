// The facts the instruments read from the ship: what the compass points at in each state, the
// reach border of the pickup and the aim border of the delivery, each checked against what the
// rule itself then does.
#include "tests/RulesTestKit.h"

using namespace rulestest;

namespace {

// Along +X from the ship, far from every parked object.
Ogre::Vector3 ahead(float units) { return SHIP_SPOT + Ogre::Vector3(units, 0, 0); }

// ---- Compass target while the ship has no crate ----

struct BoxTargetCase {
    const char* name;
    float crateUnits;  // crate "cassa3"
    float boxUnits;    // malus box, the first turbo box
    const char* expected;
};
void PrintTo(const BoxTargetCase& c, std::ostream* os) { *os << c.name; }

class BoxTargetTest : public RulesTest, public ::testing::WithParamInterface<BoxTargetCase> {
public:
    std::string malusBox()
    {
        for (const auto& entry : sceneMgr()->getMovableObjects("Entity")) {
            if (entry.second->getQueryFlags() == KIND_TURBO) return entry.second->getParentSceneNode()->getName();
        }
        return "";
    }
};

TEST_P(BoxTargetTest, NearestBoxOfAnyKind)
{
    const BoxTargetCase& c = GetParam();
    const std::string box = malusBox();
    ASSERT_FALSE(box.empty());
    node("cassa3")->setPosition(ahead(c.crateUnits));
    node(box)->setPosition(ahead(-c.boxUnits));
    const std::string expected = c.expected == std::string("crate") ? "cassa3" : box;
    const CompassTarget target = ship.compassTarget();
    ASSERT_NE(target.node, nullptr);
    EXPECT_EQ(target.node->getName(), expected);
    EXPECT_FALSE(target.isMarker);
    EXPECT_FLOAT_EQ(target.distance, std::min(c.crateUnits, c.boxUnits));
    EXPECT_TRUE(target.position.positionEquals(worldPosition(node(expected)), 1e-3f));
    // The same answer every time it is asked.
    EXPECT_EQ(ship.compassTarget().node, target.node);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoxTargetTest,
                         ::testing::Values(BoxTargetCase{"CrateNearer", 600, 700, "crate"},
                                           BoxTargetCase{"MalusBoxNearer", 700, 600, "box"},
                                           BoxTargetCase{"OneUnitApart", 601, 600, "box"}));

TEST_F(RulesTest, ExactTieGoesToTheSameBoxWhateverTheOrderOfPlacing)
{
    // Two crates the same distance away on either side: the name that sorts first wins.
    node("cassa7")->setPosition(ahead(500));
    node("cassa12")->setPosition(ahead(-500));
    EXPECT_EQ(ship.compassTarget().node, node("cassa12"));
    node("cassa12")->setPosition(ahead(500));
    node("cassa7")->setPosition(ahead(-500));
    EXPECT_EQ(ship.compassTarget().node, node("cassa12"));
}

TEST_F(RulesTest, BoxBeingAbsorbedIsNoLongerATarget)
{
    placeNearShip("cassa3");
    node("cassa4")->setPosition(ahead(2000));
    world.mouse.hold(OIS::MB_Left);
    step();
    world.mouse.releaseAll();
    ASSERT_TRUE(ship.crateShrinking);
    // Carrying now: the compass turns to the markers at once.
    EXPECT_TRUE(ship.compassTarget().isMarker);
}

// ---- Compass target while carrying ----

TEST_F(RulesTest, CarryingPointsAtTheNearestOpenMarkerNeverAServedOne)
{
    carryCrate();
    // Right beside marker 12, which is visited: the nearest open one is chosen instead.
    const Ogre::Vector3 visited = worldPosition(node(std::to_string(VISITED_MARKER)));
    ship.shipNode->setPosition(visited + Ogre::Vector3(0, 0, 50));
    CompassTarget target = ship.compassTarget();
    ASSERT_NE(target.node, nullptr);
    EXPECT_TRUE(target.isMarker);
    EXPECT_NE(target.node->getName(), std::to_string(VISITED_MARKER));
    float nearest = 1e9f;
    for (int i = 0; i < MARKER_COUNT; ++i) {
        if (i == VISITED_MARKER) continue;
        nearest = std::min(nearest, worldPosition(ship.shipNode).distance(worldPosition(node(std::to_string(i)))));
    }
    EXPECT_FLOAT_EQ(target.distance, nearest);

    // A marker just served (still red while the crate goes in) is passed over as well.
    const std::string served = target.node->getName();
    aimAt(std::stoi(served), 400);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    step();
    testing::internal::GetCapturedStdout();
    world.mouse.releaseAll();
    ASSERT_TRUE(ship.delivering);
    ASSERT_FALSE(world.markerFlags()[std::stoi(served)]);
    target = ship.compassTarget();
    ASSERT_NE(target.node, nullptr);
    EXPECT_NE(target.node->getName(), served);
    EXPECT_FALSE(target.isMarker) << "with the crate handed over, the compass goes back to the boxes";
}

TEST_F(RulesTest, NothingToPointAtOnceEveryMarkerIsServed)
{
    leaveOnlyMarkerOpen(5);
    placeNearShip("cassa3");
    EXPECT_NE(ship.compassTarget().node, nullptr);
    world.markerFlags()[5] = false;
    EXPECT_EQ(ship.compassTarget().node, nullptr);
    EXPECT_EQ(ship.openMarkerCount(), 0);
}

// ---- The reach border: what the cue says is what the pickup takes ----

struct BorderCase {
    const char* name;
    float beyondUnits;  // past the border (negative: inside)
    bool expected;
};
void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }

class ReachBorderTest : public RulesTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(ReachBorderTest, CueAndPickupAgreeOneUnitEitherSide)
{
    const BorderCase& c = GetParam();
    // The pickup meets a box whose bounds touch the pickup sphere: the border is the sum of the
    // two radii from the bounds' centre.
    Ogre::SceneNode* crate = node("cassa3");
    Ogre::MovableObject* entity = crate->getAttachedObject(0);
    crate->setPosition(SHIP_SPOT);
    const Ogre::Sphere bounds = entity->getWorldBoundingSphere(true);
    const Ogre::Vector3 centreOffset = bounds.getCenter() - SHIP_SPOT;
    const float border = ship.sphereRadius + bounds.getRadius();
    crate->setPosition(SHIP_SPOT - centreOffset + Ogre::Vector3(0, border + c.beyondUnits, 0));

    step();  // puts the pickup sphere on the ship
    const std::vector<Ogre::MovableObject*> reach = ship.objectsInReach();
    EXPECT_EQ(std::find(reach.begin(), reach.end(), entity) != reach.end(), c.expected);

    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected ? "Cassa\n" : "");
    EXPECT_EQ(ship.holding, c.expected);
}

INSTANTIATE_TEST_SUITE_P(PickupRadius, ReachBorderTest,
                         ::testing::Values(BorderCase{"OneUnitInside", -1, true},
                                           BorderCase{"OneUnitOutside", 1, false}));

// ---- The aim border: what the cue says is what the delivery serves ----

class AimBorderTest : public RulesTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(AimBorderTest, CueAndDeliveryAgreeAtTheDeliveryRange)
{
    const BorderCase& c = GetParam();
    carryCrate();
    aimAt(3, ship.deliveryRange + c.beyondUnits);
    const std::optional<MarkerSighting> aimed = ship.markerInDeliveryRange();
    ASSERT_EQ(aimed.has_value(), c.expected);
    if (aimed) {
        EXPECT_EQ(aimed->node, node("3"));
    }

    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    step();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ship.delivering, c.expected);
    EXPECT_EQ(world.markerFlags()[3], !c.expected);
}

INSTANTIATE_TEST_SUITE_P(DeliveryRange, AimBorderTest,
                         ::testing::Values(BorderCase{"OneUnitInside", -1, true},
                                           BorderCase{"Exactly", 0, false},
                                           BorderCase{"OneUnitOutside", 1, false}));

TEST_F(RulesTest, AimMeetsOnlyOpenMarkers)
{
    carryCrate();
    aimAt(VISITED_MARKER, 500);
    EXPECT_FALSE(ship.markerInDeliveryRange()) << "a green marker is no target";
    EXPECT_TRUE(ship.openMarkersAhead().empty());
}

}  // namespace
