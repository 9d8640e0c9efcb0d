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
    // Names the case in the generated test's name and, through PrintTo, in failure messages.
    const char* name;
    // Distance along +X from the ship.
    float crateUnits;  // crate scene::crateNode(3)
    // Distance along -X, so the two candidates stand on opposite sides of the ship and neither
    // hides the other.
    float boxUnits;    // malus box, the first turbo box
    const char* expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const BoxTargetCase& c, std::ostream* os) { *os << c.name; }

class BoxTargetTest : public RulesTest, public ::testing::WithParamInterface<BoxTargetCase> {
public:
    // Finds a malus box by its query flag rather than by a fixed node name: the name of the parent
    // node of the first entity flagged as turbo. An empty string means the scene has none, and the
    // test stops on that before it looks the node up.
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
    node(scene::crateNode(3))->setPosition(ahead(c.crateUnits));
    node(box)->setPosition(ahead(-c.boxUnits));
    // The expected value in the table is a word, not a node name: "crate" stands for crate 3 and
    // any other word for the malus box found above.
    const std::string expected = c.expected == std::string("crate") ? scene::crateNode(3) : box;
    step();
    const CompassTarget target = ship.facts().target;
    ASSERT_NE(target.node, nullptr);
    EXPECT_EQ(target.node->getName(), expected);
    EXPECT_FALSE(target.isMarker);
    // The distance has to belong to the winner too: with the crate at 601 and the box at 600, the
    // box must be reported at 600.
    EXPECT_FLOAT_EQ(target.distance, std::min(c.crateUnits, c.boxUnits));
    EXPECT_TRUE(target.position.positionEquals(worldPosition(node(expected)), 1e-3f));
    // The same answer frame after frame.
    step();
    EXPECT_EQ(ship.facts().target.node, target.node);
}

// Each kind wins once by 100 units, so neither is preferred for what it is, and the last case
// shows that a single unit is enough to decide.
INSTANTIATE_TEST_SUITE_P(Kinds, BoxTargetTest,
                         ::testing::Values(BoxTargetCase{"CrateNearer", 600, 700, "crate"},
                                           BoxTargetCase{"MalusBoxNearer", 700, 600, "box"},
                                           BoxTargetCase{"OneUnitApart", 601, 600, "box"}));

TEST_F(RulesTest, ExactTieGoesToTheSameBoxWhateverTheOrderOfPlacing)
{
    // Two crates the same distance away on either side: the name that sorts first wins.
    node(scene::crateNode(7))->setPosition(ahead(500));
    // The winner goes by text order, not by number: at the first differing digit '1' sorts before
    // '7', so crate 12 comes before crate 7.
    node(scene::crateNode(12))->setPosition(ahead(-500));
    step();
    EXPECT_EQ(ship.facts().target.node, node(scene::crateNode(12)));
    // Both the sides and the order of the two setPosition calls are swapped here, so an answer
    // that depended on either would change to crate 7.
    node(scene::crateNode(12))->setPosition(ahead(500));
    node(scene::crateNode(7))->setPosition(ahead(-500));
    step();
    EXPECT_EQ(ship.facts().target.node, node(scene::crateNode(12)));
}

TEST_F(RulesTest, ExactTieBetweenMarkersGoesToTheLowerIndexWhateverItsDigits)
{
    // With a crate aboard the compass looks at markers instead of boxes, which is what makes the
    // tie below one between markers.
    carryCrate();
    // Two open markers off the turning ring, exactly as far from the ship on either side.
    auto standAt = [&](const std::string& marker, float x) {
        // Moves a marker directly under the root node, where its local position is its world
        // position and the stargate's turning can no longer shift it. It must leave its old parent
        // first, because Ogre refuses to add a node that already has one. The second call for the
        // same marker finds it under the root and just moves it.
        Ogre::SceneNode* markerNode = node(marker);
        if (markerNode->getParent() != sceneMgr()->getRootSceneNode()) {
            markerNode->getParent()->removeChild(markerNode);
            sceneMgr()->getRootSceneNode()->addChild(markerNode);
        }
        markerNode->setPosition(SHIP_SPOT + Ogre::Vector3(x, 0, 0));
    };
    standAt("5", 500);
    // Marker 17 is the telling partner for 5: as text "17" sorts before "5", so expecting 5 proves
    // that markers are ranked by index, unlike the crates above, which are ranked by name.
    standAt("17", -500);
    step();
    EXPECT_EQ(ship.facts().target.node, node("5"));
    // Same tie with the sides exchanged, so the answer cannot come from the direction in which a
    // marker lies.
    standAt("5", -500);
    standAt("17", 500);
    step();
    EXPECT_EQ(ship.facts().target.node, node("5"));
}

TEST_F(RulesTest, BoxBeingAbsorbedIsNoLongerATarget)
{
    placeNearShip(scene::crateNode(3));
    // A second crate stays free, so the compass still has a box it could choose; turning to the
    // markers is then due to the pickup and not to a lack of boxes.
    node(scene::crateNode(4))->setPosition(ahead(2000));
    world.mouse.hold(OIS::MB_Left);
    step();
    world.mouse.releaseAll();
    ASSERT_TRUE(ship.crateShrinking);
    // Carrying now: the compass turns to the markers at once.
    EXPECT_TRUE(ship.facts().target.isMarker);
}

// ---- Compass target while carrying ----

TEST_F(RulesTest, CarryingPointsAtTheNearestOpenMarkerNeverAServedOne)
{
    carryCrate();
    // Right beside marker 12, which is visited: the nearest open one is chosen instead.
    const Ogre::Vector3 visited = worldPosition(node(std::to_string(VISITED_MARKER)));
    // At 50 units the served marker would win on distance alone, so a missing check of the flags
    // would show up here.
    ship.shipNode->setPosition(visited + Ogre::Vector3(0, 0, 50));
    step();
    CompassTarget target = ship.facts().target;
    ASSERT_NE(target.node, nullptr);
    EXPECT_TRUE(target.isMarker);
    EXPECT_NE(target.node->getName(), std::to_string(VISITED_MARKER));
    // The expected distance is worked out independently by going through the markers and skipping
    // the served one. It is measured after the step because the stargate, and the markers with it,
    // turn during a frame.
    float nearest = 1e9f;
    for (int i = 0; i < MARKER_COUNT; ++i) {
        if (i == VISITED_MARKER) continue;
        nearest = std::min(nearest, worldPosition(ship.shipNode).distance(worldPosition(node(std::to_string(i)))));
    }
    EXPECT_FLOAT_EQ(target.distance, nearest);

    // A marker just served (still red while the crate goes in) is passed over as well.
    const std::string served = target.node->getName();
    // Serves the very marker the compass chose, from 400 units, and then asks for the target in
    // that same frame.
    aimAt(std::stoi(served), 400);
    world.mouse.hold(OIS::MB_Right);
    // A delivery prints the distance on standard output; capturing it keeps that line out of the
    // test's own output.
    testing::internal::CaptureStdout();
    step();
    testing::internal::GetCapturedStdout();
    world.mouse.releaseAll();
    ASSERT_TRUE(ship.delivering);
    // The flag is cleared in the frame of the delivery, while the delivery animation is still
    // running, so the compass can rely on the flags and need not wait for the marker's material to
    // change.
    ASSERT_FALSE(world.markerFlags()[std::stoi(served)]);
    target = ship.facts().target;
    ASSERT_NE(target.node, nullptr);
    EXPECT_NE(target.node->getName(), served);
    EXPECT_FALSE(target.isMarker) << "with the crate handed over, the compass goes back to the boxes";
}

TEST_F(RulesTest, NothingToPointAtOnceEveryMarkerIsServed)
{
    // The ship carries nothing in this test, so at first the nearby crate is the target, with one
    // marker still open.
    leaveOnlyMarkerOpen(5);
    placeNearShip(scene::crateNode(3));
    step();
    EXPECT_NE(ship.facts().target.node, nullptr);
    EXPECT_EQ(ship.facts().openMarkers, 1);
    // Clears the last flag directly, without a delivery. The crate is still beside the ship, yet
    // the target must become null: with no open marker left, there is no use for another box.
    world.markerFlags()[5] = false;
    step();
    EXPECT_EQ(ship.facts().target.node, nullptr);
    EXPECT_EQ(ship.facts().openMarkers, 0);
}

// ---- The reach border: what the cue says is what the pickup takes ----

struct BorderCase {
    const char* name;
    float beyondUnits;  // past the border (negative: inside)
    bool expected;
};
void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }

class ReachBorderTest : public RulesTest, public ::testing::WithParamInterface<BorderCase> {};

// The first step reads the cue and the second tries the pickup from the same place, so both
// answers are about the same distance.
TEST_P(ReachBorderTest, CueAndPickupAgreeOneUnitEitherSide)
{
    const BorderCase& c = GetParam();
    // The pickup meets a box whose bounds touch the pickup sphere: the border is the sum of the
    // two radii from the bounds' centre.
    Ogre::SceneNode* crate = node(scene::crateNode(3));
    Ogre::MovableObject* entity = crate->getAttachedObject(0);
    crate->setPosition(SHIP_SPOT);
    // Passing true makes Ogre derive the bounds again from the node's current transform; without
    // it the sphere could still be the one from before the move.
    const Ogre::Sphere bounds = entity->getWorldBoundingSphere(true);
    // The bounds' centre need not lie on the node's origin. Measuring the offset with the crate on
    // the ship's spot lets the final position subtract it, so that the centre itself, not the
    // node, ends up at the wanted distance.
    const Ogre::Vector3 centreOffset = bounds.getCenter() - SHIP_SPOT;
    const float border = ship.sphereRadius + bounds.getRadius();
    // Puts the centre straight above the ship at the border plus the case's offset. If the radii
    // were 100 and 40, the border would be 140 and the two cases would stand at 139 and 141.
    crate->setPosition(SHIP_SPOT - centreOffset + Ogre::Vector3(0, border + c.beyondUnits, 0));

    step();  // puts the pickup sphere on the ship
    const std::vector<Ogre::MovableObject*> reach = ship.facts().inReach;
    // The entity is looked up by pointer, so other boxes in the list would not affect the result.
    EXPECT_EQ(std::find(reach.begin(), reach.end(), entity) != reach.end(), c.expected);

    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    // A crate taken prints its line once; out of reach, the held button must print nothing at all.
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
    // Places the ship with marker 3 on its nose ray at the delivery range plus the case's offset.
    aimAt(3, ship.deliveryRange + c.beyondUnits);
    step();
    const std::optional<MarkerSighting> aimed = ship.facts().markerInRange;
    EXPECT_EQ(ship.facts().onTarget, c.expected);
    // An assertion rather than an expectation, so the test ends here on a mismatch.
    ASSERT_EQ(aimed.has_value(), c.expected);
    if (aimed) {
        EXPECT_EQ(aimed->node, node("3"));
    }

    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    step();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ship.delivering, c.expected);
    // A set flag means an open marker: it must be cleared exactly when the cue promised a
    // delivery, and stay set otherwise.
    EXPECT_EQ(world.markerFlags()[3], !c.expected);
}

// The range itself is outside: a marker at exactly deliveryRange is neither reported nor served,
// while one unit less is enough. Changing the comparison from less-than to less-or-equal would
// break the middle case.
INSTANTIATE_TEST_SUITE_P(DeliveryRange, AimBorderTest,
                         ::testing::Values(BorderCase{"OneUnitInside", -1, true},
                                           BorderCase{"Exactly", 0, false},
                                           BorderCase{"OneUnitOutside", 1, false}));

TEST_F(RulesTest, AimMeetsOnlyOpenMarkers)
{
    carryCrate();
    // Other tests deliver from 500 units, so distance cannot be the reason here; the marker is
    // ignored because it has been served.
    aimAt(VISITED_MARKER, 500);
    step();
    EXPECT_FALSE(ship.facts().markerInRange) << "a green marker is no target";
    EXPECT_FALSE(ship.facts().onTarget);
}

}  // namespace

// ---- What a frame's facts say happened, and that the next frame forgets it ----

namespace {

// One way to make something happen in a frame. Both functions receive the fixture, since a lambda
// in the parameter list is built before any fixture exists and cannot capture one.
struct EventCase {
    const char* name;
    // Sets the frame up (after a first quiet frame), on the fixture's ship and devices.
    std::function<void(RulesTest&)> arrange;
    // Runs right after the arranged frame, before any input is released, and may also put the ship
    // back in order for the frame that follows.
    std::function<void(const FrameFacts&, RulesTest&)> check;
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

// Returns the name of the node carrying the first entity whose query flags equal the kind exactly,
// or an empty string when there is none.
std::string firstBoxOf(Ogre::SceneManager* sceneMgr, std::uint32_t kind)
{
    for (const auto& entry : sceneMgr->getMovableObjects("Entity")) {
        if (entry.second->getQueryFlags() == kind) return entry.second->getParentSceneNode()->getName();
    }
    return "";
}

// True when no event is set. Some of these fields are optionals or a node pointer and count as
// absent when empty or null; the refusal is an enum and has to be compared with NONE.
bool nothingHappened(const FrameEvents& e)
{
    return !e.pickedUp && !e.delivered && !e.malusStarted && !e.malusEnded && !e.modeSwitched &&
           !e.wrapped && e.deliveryRefused == DeliveryRefusal::NONE && !e.thrusting && !e.braking &&
           !e.reversing;
}

class FrameEventsTest : public RulesTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(FrameEventsTest, SaysWhatHappenedInTheFrameOnly)
{
    const EventCase& c = GetParam();
    // A frame without input comes first, so an event seen later must come from the arrangement and
    // not from the scene's start.
    step();
    ASSERT_TRUE(nothingHappened(ship.facts().happened)) << "a quiet frame";
    c.arrange(*this);
    testing::internal::CaptureStdout();
    step();
    testing::internal::GetCapturedStdout();
    c.check(ship.facts(), *this);
    // Held buttons act again on each frame: a right button left down with nothing aboard would be
    // refused a second time, and the checks below could not tell that from a stale event.
    world.mouse.releaseAll();
    world.keyboard.releaseAll();
    testing::internal::CaptureStdout();
    step();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ship.facts().happened.pickedUp);
    EXPECT_FALSE(ship.facts().happened.delivered);
    EXPECT_FALSE(ship.facts().happened.malusStarted);
    EXPECT_FALSE(ship.facts().happened.modeSwitched);
    EXPECT_FALSE(ship.facts().happened.wrapped);
    EXPECT_EQ(ship.facts().happened.deliveryRefused, DeliveryRefusal::NONE);
}

// Each case arranges one cause and checks both the event it should raise and neighbouring facts it
// must leave alone.
INSTANTIATE_TEST_SUITE_P(Events, FrameEventsTest, ::testing::Values(
    EventCase{"CratePickedUp",
              [](RulesTest& t) { t.placeNearShip(scene::crateNode(3)); t.world.mouse.hold(OIS::MB_Left); },
              [](const FrameFacts& f, RulesTest&) {
                  EXPECT_EQ(f.happened.pickedUp, std::optional<std::uint32_t>(KIND_CRATE));
                  EXPECT_FALSE(f.happened.malusStarted);
                  EXPECT_TRUE(f.carryingCrate);
                  // The absorption begins in the frame of the pickup, so the ship already counts
                  // as loaded and its reach list is empty, even with the button still down.
                  EXPECT_FALSE(f.freeToPickUp);
                  EXPECT_TRUE(f.inReach.empty());
              }},
    EventCase{"MalusBoxPickedUp",
              [](RulesTest& t) {
                  t.placeNearShip(firstBoxOf(t.sceneMgr(), KIND_PIG));
                  t.world.mouse.hold(OIS::MB_Left);
              },
              [](const FrameFacts& f, RulesTest&) {
                  EXPECT_EQ(f.happened.pickedUp, std::optional<std::uint32_t>(KIND_PIG));
                  // For a malus box the pickup and the start of its effect are reported in the
                  // same frame, with the same kind.
                  EXPECT_EQ(f.happened.malusStarted, std::optional<std::uint32_t>(KIND_PIG));
                  EXPECT_FALSE(f.carryingCrate) << "a malus box is no crate";
              }},
    EventCase{"MalusBoxOverARunningMalus",
              [](RulesTest& t) {
                  t.ship.activateTurbo();
                  t.placeNearShip(firstBoxOf(t.sceneMgr(), KIND_INVISIBLE));
                  t.world.mouse.hold(OIS::MB_Left);
              },
              [](const FrameFacts& f, RulesTest&) {
                  // The turbo was started directly before the frame. Taking the second box ends it
                  // and starts the new malus, and one frame must report both; the end must not be
                  // lost because another malus follows at once.
                  EXPECT_TRUE(f.happened.malusEnded);
                  EXPECT_EQ(f.happened.malusStarted, std::optional<std::uint32_t>(KIND_INVISIBLE));
              }},
    EventCase{"MalusTestKey",
              [](RulesTest& t) { t.world.keyboard.hold(OIS::KC_K); },
              [](const FrameFacts& f, RulesTest&) {
                  // The key starts the malus without a box, so the start must be reported with no
                  // pickup beside it.
                  EXPECT_EQ(f.happened.malusStarted, std::optional<std::uint32_t>(KIND_SLOWMOTION));
                  EXPECT_FALSE(f.happened.pickedUp);
              }},
    EventCase{"MalusRunsOut",
              [](RulesTest& t) { t.ship.activateDrunk(); t.ship.malusTime = 0.01f; },
              [](const FrameFacts& f, RulesTest&) {
                  // Only 0.01 of the malus time was left, so it runs out within this one step.
                  EXPECT_TRUE(f.happened.malusEnded);
                  EXPECT_FALSE(f.happened.malusStarted);
              }},
    EventCase{"ModeSwitched",
              [](RulesTest& t) { t.world.keyboard.hold(OIS::KC_SPACE); },
              [](const FrameFacts& f, RulesTest&) {
                  EXPECT_TRUE(f.happened.modeSwitched);
                  EXPECT_EQ(f.pilotMode, ship::NAVIGATOR_MODE);
              }},
    EventCase{"Wrapped",
              [](RulesTest& t) { t.ship.shipNode->setPosition(11001, 0, 0); },
              [](const FrameFacts& f, RulesTest& t) {
                  // The world reaches 11000 to each side, so 11001 is one unit past the face.
                  // Wrapping flips the sign of the coordinate rather than placing the ship on the
                  // opposite face, hence -11001.
                  EXPECT_TRUE(f.happened.wrapped);
                  EXPECT_FLOAT_EQ(t.ship.shipNode->getPosition().x, -11001);
                  // Still outside on the other side: back in, or the next frame wraps again.
                  t.ship.shipNode->setPosition(SHIP_SPOT);
              }},
    EventCase{"Delivered",
              [](RulesTest& t) {
                  t.carryCrate();
                  t.aimAt(3, 500);
                  t.world.mouse.hold(OIS::MB_Right);
              },
              [](const FrameFacts& f, RulesTest& t) {
                  EXPECT_EQ(f.happened.delivered, t.node("3"));
                  EXPECT_EQ(f.happened.deliveryRefused, DeliveryRefusal::NONE);
                  EXPECT_FALSE(f.markerInRange) << "the marker just served is no target";
                  EXPECT_FALSE(f.onTarget);
                  // Of the 24 markers one is already visited at the start, which leaves 23, and
                  // this delivery takes one more.
                  EXPECT_EQ(f.openMarkers, 22);
              }},
    EventCase{"DeliveryWithNothingAboard",
              [](RulesTest& t) {
                  t.aimAt(3, 500);
                  t.world.mouse.hold(OIS::MB_Right);
              },
              [](const FrameFacts& f, RulesTest&) {
                  EXPECT_EQ(f.happened.deliveryRefused, DeliveryRefusal::NOTHING_ABOARD);
                  // The marker is still reported as in range, because that fact depends on aim and
                  // distance; onTarget also needs a crate aboard.
                  EXPECT_TRUE(f.markerInRange.has_value());
                  EXPECT_FALSE(f.onTarget);
              }},
    EventCase{"DeliveryWithNoMarkerAhead",
              [](RulesTest& t) {
                  t.carryCrate();
                  t.aimAt(3, 1500);
                  t.world.mouse.hold(OIS::MB_Right);
              },
              [](const FrameFacts& f, RulesTest&) {
                  // At 1500 units the marker lies on the nose ray but beyond the range, which is
                  // refused like an empty view, and the crate stays aboard.
                  EXPECT_EQ(f.happened.deliveryRefused, DeliveryRefusal::NO_MARKER_AHEAD);
                  EXPECT_FALSE(f.happened.delivered);
                  EXPECT_TRUE(f.carryingCrate);
              }},
    EventCase{"ThrustAndReverse",
              [](RulesTest& t) {
                  t.world.keyboard.hold(OIS::KC_W);
                  t.world.keyboard.hold(OIS::KC_S);
              },
              [](const FrameFacts& f, RulesTest& t) {
                  // With both keys held, both are reported, yet the speed checked below stays
                  // positive: reversing does not cancel the thrust.
                  EXPECT_TRUE(f.happened.thrusting);
                  EXPECT_TRUE(f.happened.reversing);
                  EXPECT_FALSE(f.happened.braking);
                  EXPECT_EQ(f.speed, t.ship.speed);
                  EXPECT_EQ(f.maxSpeed, t.ship.maxSpeed);
                  EXPECT_EQ(f.reverseSpeed, t.ship.reverseSpeed);
                  EXPECT_GT(f.speed, 0);
              }},
    EventCase{"Brake",
              [](RulesTest& t) {
                  t.ship.pilotMode = ship::NAVIGATOR_MODE;
                  t.ship.speed = 500;
                  t.world.mouse.hold(OIS::MB_Right);
              },
              [](const FrameFacts& f, RulesTest&) {
                  // In Navigator mode the right button brakes instead of delivering, so the empty
                  // hold must not be reported as a refused delivery.
                  EXPECT_TRUE(f.happened.braking);
                  EXPECT_FALSE(f.happened.thrusting);
                  EXPECT_EQ(f.happened.deliveryRefused, DeliveryRefusal::NONE) << "no delivery in Navigator mode";
              }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- The shortest way round the wrapping world ----

namespace {
// Distance from the world's centre to each face. Opposite faces are joined, so a full trip along
// one axis is twice this.
constexpr float FACE = ship::WORLD_HALF_SIZE;

struct WayCase {
    const char* name;
    Ogre::Vector3 ship;
    Ogre::Vector3 nearBox;  // "cassa3": nearer one way or the other
    Ogre::Vector3 farBox;   // "cassa4"
    const char* expected;
    // Its length is also the expected distance.
    Ogre::Vector3 way;      // from the ship to the expected box
};
void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

class WayTest : public RulesTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(WayTest, TargetDirectionAndDistanceFollowTheShortestWay)
{
    const WayCase& c = GetParam();
    ship.shipNode->setPosition(c.ship);
    node("cassa3")->setPosition(c.nearBox);
    node("cassa4")->setPosition(c.farBox);
    step();
    const CompassTarget target = ship.facts().target;
    ASSERT_NE(target.node, nullptr);
    EXPECT_EQ(target.node->getName(), c.expected);
    // Checks the direction as well as the length: a way of the right length pointing back through
    // the world would fail here.
    EXPECT_TRUE(target.way.positionEquals(c.way, 0.01f)) << target.way;
    EXPECT_NEAR(target.distance, c.way.length(), 0.01f);
    // The position is the box as seen along the shortest way, so it can lie outside the world. In
    // the first case the ship at z 8000 plus 6200 gives 14200, though the box's node stands at
    // -7800.
    EXPECT_TRUE(target.position.positionEquals(c.ship + c.way, 0.01f)) << target.position;
    // The static function must give the same way from the two plain world positions, independently
    // of the frame's facts.
    EXPECT_TRUE(Navicella::shortestWay(c.ship, worldPosition(node(c.expected))).positionEquals(c.way, 0.01f));
}

// On each axis an offset longer than 11000 is shortened by a full 22000. From z -10500 to 10700
// the straight offset is 21200, so the way is -800, back through the near face. An offset of -8500
// is below the limit and stays as it is. The boxes are then compared by the length of these ways:
// 6200 through the face loses to 1000 straight ahead.
INSTANTIATE_TEST_SUITE_P(Faces, WayTest, ::testing::Values(
    // 15,800 behind the long way, 6,200 ahead through the +Z face.
    WayCase{"ThroughThePlusZFace", {0, 0, 8000}, {0, 0, -7800}, {0, 0, -1000}, "cassa3", {0, 0, 6200}},
    WayCase{"ThroughTheMinusZFace", {0, 0, -10500}, {0, 0, 10700}, {0, 0, -8000}, "cassa3", {0, 0, -800}},
    WayCase{"ThroughThePlusXFace", {10500, 0, 0}, {-10500, 0, 0}, {9000, 0, 0}, "cassa3", {1000, 0, 0}},
    WayCase{"ThroughTheMinusXFace", {-10900, 200, 0}, {10900, 200, 0}, {-9000, 200, 0}, "cassa3", {-200, 0, 0}},
    WayCase{"ThroughThePlusYFace", {0, 10000, 500}, {0, -10000, 500}, {0, 7000, 500}, "cassa3", {0, 2000, 0}},
    WayCase{"ThroughTheMinusYFace", {300, -10990, 0}, {300, 10990, 0}, {300, -10000, 0}, "cassa3", {0, -20, 0}},
    // Each axis takes its own shortest way: through the X faces, straight along Y.
    WayCase{"PerAxis", {10000, 0, 0}, {-10000, 5000, 0}, {0, 0, 0}, "cassa3", {2000, 5000, 0}},
    WayCase{"ThroughTheCorner", {10800, 10800, 10800}, {-10800, -10800, -10800}, {9000, 9000, 9000}, "cassa3",
            {400, 400, 400}},
    // Straight is shorter here, even near a face.
    WayCase{"StraightNearAFace", {10500, 0, 0}, {2000, 0, 0}, {-2000, 0, 0}, "cassa3", {-8500, 0, 0}},
    // The long way round loses to a box straight ahead that is nearer still.
    WayCase{"NearerStraightWins", {0, 0, 8000}, {0, 0, -7800}, {0, 0, 9000}, "cassa4", {0, 0, 1000}}));
}  // namespace

TEST_F(RulesTest, ThroughAFaceThePickupAndTheReachStayTheRulesOwn)
{
    // 100 units away through the +X face, but the pickup's sphere does not look through faces.
    ship.shipNode->setPosition(FACE - 50, 0, 0);
    // The straight offset is -21900, which becomes 100 through the face.
    node("cassa3")->setPosition(-FACE + 50, 0, 0);
    step();
    const CompassTarget target = ship.facts().target;
    ASSERT_EQ(target.node, node("cassa3"));
    EXPECT_NEAR(target.distance, 100, 0.01f);
    // The ship must be free to pick up, otherwise the empty reach list would prove nothing about
    // the distance.
    ASSERT_TRUE(ship.facts().freeToPickUp);
    EXPECT_TRUE(ship.facts().inReach.empty());
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(ship.holding);
}

TEST_F(RulesTest, ThroughAFaceTheDeliveryStaysTheRulesOwn)
{
    carryCrate();
    // The marker 500 ahead through the +Z face: the nose ray does not pass through faces.
    Ogre::SceneNode* stargate = node(scene::STARGATE_NODE);
    world.updateSceneGraph();
    const float markerZ = worldPosition(node("3")).z;
    // Moves the whole stargate so that marker 3 lands at z -10750, 250 units inside the -Z face,
    // wherever the ring had turned it before.
    stargate->translate(0, 0, -FACE + 250 - markerZ);
    world.updateSceneGraph();
    const Ogre::Vector3 marker = worldPosition(node("3"));
    // Same x and y as the marker and z 10750: the straight offset of -21500 becomes 500 through
    // the face, a distance that would be within the delivery range if it were straight ahead.
    ship.shipNode->setPosition(marker.x, marker.y, FACE - 250);
    // Without rotation the nose points along +Z, towards the near face and so along the shortest
    // way to the marker.
    ship.shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
    world.updateSceneGraph();
    step();
    const CompassTarget target = ship.facts().target;
    ASSERT_EQ(target.node, node("3"));
    EXPECT_NEAR(target.distance, 500, 0.5f);
    EXPECT_FALSE(ship.facts().markerInRange);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    step();
    // A marker on the ray prints its distance even when it is out of range, so empty output means
    // that the ray met none, not that it met one too far away.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no marker on the nose ray to print";
    EXPECT_FALSE(ship.delivering);
    EXPECT_EQ(ship.facts().happened.deliveryRefused, DeliveryRefusal::NO_MARKER_AHEAD);
    EXPECT_TRUE(world.markerFlags()[3]);
}
