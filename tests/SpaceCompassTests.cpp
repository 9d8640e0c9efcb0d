// The play instruments through the frame listener: where the compass marks its target (bracket,
// edge pips, behind), the distance it writes, the reach and aim cues, "Markers: N", the mode
// tag, and the hull that turns see-through when it hides the target.
#include "tests/RulesTestKit.h"

#include "flow/ExtendedCamera.h"
#include "flow/SpaceCompass.h"

#include <OgreBorderPanelOverlayElement.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreSubEntity.h>

using namespace rulestest;

namespace {

Ogre::OverlayElement* element(const char* name)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name, false);
}

std::string borderOf(const char* name)
{
    return static_cast<Ogre::BorderPanelOverlayElement*>(element(name))->getBorderMaterialName();
}

float borderWidthOf(const char* name)
{
    return static_cast<Ogre::BorderPanelOverlayElement*>(element(name))->getLeftBorderSize();
}

bool shown(const char* name) { return element(name)->isVisible(); }

std::string label() { return captionOf(media::COMPASS_LABEL_ELEMENT); }

class CompassTest : public RulesTest {
public:
    CompassTest() : listener(world.startListener()) { world.enterPlay(); }

    // One frame with the chase camera already where it is heading, as after a while at rest.
    void settledFrame(float dt = FRAME)
    {
        ExtendedCamera& chase = *world.chaseCamera();
        chase.eyeNode->setPosition(worldPosition(ship.cameraNode));
        chase.aimNode->setPosition(worldPosition(ship.sightNode));
        world.updateSceneGraph();
        ASSERT_TRUE(world.frame(dt));
    }

    void placeAhead(const std::string& box, const Ogre::Vector3& offset)
    {
        node(box)->setPosition(ship.shipNode->getPosition() + offset);
    }

    PFrameListener& listener;
};

TEST(CompassScreens, ShowsOnlyInPlay)
{
    World world;
    PFrameListener& listener = world.startListener();
    // Overlays are the engine's and outlive a game world: start from the scripts' hidden state.
    Ogre::Overlay* instruments = Ogre::OverlayManager::getSingleton().getByName(media::INSTRUMENT_OVERLAY);
    instruments->hide();
    world.keyboard.hold(OIS::KC_RETURN);
    ASSERT_TRUE(world.frame(FRAME));
    EXPECT_EQ(listener.screen, SCREEN_CONTROLS);
    EXPECT_FALSE(instruments->isVisible()) << "on the controls screen";
    while (listener.screen != SCREEN_PLAY) ASSERT_TRUE(world.frame(0.5f));
    EXPECT_TRUE(instruments->isVisible()) << "from the first frame of play";
}

// ---- Where the target is marked ----

struct PlacementCase {
    const char* name;
    Ogre::Vector3 offset;  // from the ship, whose nose looks along +Z
    bool bracket;
    // Where the first pip (or the bracket) sits: -1 left/top of the middle, +1 right/bottom, 0 either.
    int across, down;
    const char* label;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PlacementTest : public CompassTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, BracketOnScreenPipsPastTheEdgeOrBehind)
{
    const PlacementCase& c = GetParam();
    placeAhead(scene::crateNode(3), c.offset);
    settledFrame();
    EXPECT_EQ(shown(media::COMPASS_BRACKET_ELEMENT), c.bracket);
    for (const char* pip : media::COMPASS_PIP_ELEMENTS) EXPECT_EQ(shown(pip), !c.bracket) << pip;
    EXPECT_TRUE(shown(media::COMPASS_LABEL_PLATE_ELEMENT));
    EXPECT_EQ(label(), c.label);

    Ogre::OverlayElement* mark = element(c.bracket ? media::COMPASS_BRACKET_ELEMENT : media::COMPASS_PIP_ELEMENTS[0]);
    const float left = mark->getLeft() + mark->getWidth() / 2, top = mark->getTop() + mark->getHeight() / 2;
    if (c.across) {
        EXPECT_EQ(left < 0.5f ? -1 : 1, c.across) << left;
    }
    if (c.down) {
        EXPECT_EQ(top < 0.5f ? -1 : 1, c.down) << top;
    }
    EXPECT_GE(left, 0.0f);
    EXPECT_LE(left, 1.0f);
    EXPECT_GE(top, 0.0f);
    EXPECT_LE(top, 1.0f);
}

// The chase camera looks along the nose: the world's +X shows on the left.
INSTANTIATE_TEST_SUITE_P(Targets, PlacementTest, ::testing::Values(
    PlacementCase{"Ahead", {0, 0, 800}, true, 0, 0, "BOX 800"},
    PlacementCase{"AheadLeft", {150, 0, 800}, true, -1, 0, "BOX 814"},
    PlacementCase{"WholeUnitsRounded", {0, 0, 650.6f}, true, 0, 0, "BOX 651"},
    PlacementCase{"ToTheLeftSide", {800, 0, 0}, false, -1, 0, "BOX 800"},
    PlacementCase{"ToTheRightSide", {-800, 0, 0}, false, 1, 0, "BOX 800"},
    PlacementCase{"HighAbove", {0, 3000, 400}, false, 0, -1, "BOX 3027  ABOVE"},
    PlacementCase{"FarBelow", {0, -3000, 400}, false, 0, 1, "BOX 3027  BELOW"},
    // More above than behind: the pips go up, where the player climbs to, not down as behind.
    PlacementCase{"AboveJustBehind", {0, 3000, -400}, false, 0, -1, "BOX 3027  ABOVE"},
    PlacementCase{"BelowJustBehind", {300, -3000, -400}, false, 0, 1, "BOX 3041  BELOW"},
    PlacementCase{"Behind", {0, 0, -800}, false, 0, 0, "BEHIND  BOX 800"},
    PlacementCase{"BehindRight", {-600, 0, -600}, false, 1, 0, "BEHIND  BOX 849"},
    // 15,800 behind the long way, 6,200 ahead through the world's +Z face: the short way counts.
    PlacementCase{"AheadThroughTheFace", {0, 0, -15800}, true, 0, 0, "BOX 6200"},
    PlacementCase{"LeftThroughTheFace", {-20000, 0, 0}, false, -1, 0, "BOX 2000"}));

// ---- Above and below, in the ship's own frame ----

struct HeightCase {
    const char* name;
    Ogre::Quaternion ship;
    Ogre::Vector3 way;
    TargetHeight expected;
};
void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

class HeightTest : public ::testing::TestWithParam<HeightCase> {};

TEST_P(HeightTest, AboveOrBelowOnlyWhenMoreSoThanAheadOrAside)
{
    const HeightCase& c = GetParam();
    EXPECT_EQ(SpaceCompass::heightOf(c.ship, c.way), c.expected);
}

const Ogre::Quaternion LEVEL_SHIP = Ogre::Quaternion::IDENTITY;
const Ogre::Quaternion TURNED_ROUND(Ogre::Degree(180), Ogre::Vector3::UNIT_Y);
const Ogre::Quaternion UPSIDE_DOWN(Ogre::Degree(180), Ogre::Vector3::UNIT_Z);
const Ogre::Quaternion NOSE_UP(Ogre::Degree(-90), Ogre::Vector3::UNIT_X);
const Ogre::Quaternion ROLLED_LEFT(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);

INSTANTIATE_TEST_SUITE_P(ShipFrame, HeightTest, ::testing::Values(
    HeightCase{"StraightAbove", LEVEL_SHIP, {0, 500, 0}, TargetHeight::ABOVE},
    HeightCase{"StraightBelow", LEVEL_SHIP, {0, -500, 0}, TargetHeight::BELOW},
    HeightCase{"MoreAboveThanAhead", LEVEL_SHIP, {0, 500, 400}, TargetHeight::ABOVE},
    HeightCase{"MoreAheadThanAbove", LEVEL_SHIP, {0, 400, 500}, TargetHeight::LEVEL},
    HeightCase{"AsMuchAboveAsAhead", LEVEL_SHIP, {0, 500, 500}, TargetHeight::LEVEL},
    HeightCase{"AheadAndAsideTogether", LEVEL_SHIP, {300, 500, 300}, TargetHeight::ABOVE},
    HeightCase{"MoreAsideThanBelow", LEVEL_SHIP, {-600, -500, 0}, TargetHeight::LEVEL},
    HeightCase{"BehindAndAbove", LEVEL_SHIP, {0, 500, -400}, TargetHeight::ABOVE},
    // A half turn in Precision mode cannot pitch: straight above stays above.
    HeightCase{"AboveAfterAHalfTurn", TURNED_ROUND, {0, 500, 400}, TargetHeight::ABOVE},
    HeightCase{"UpsideDownTheSkyIsBelow", UPSIDE_DOWN, {0, 500, 0}, TargetHeight::BELOW},
    HeightCase{"NoseUpTheSkyIsAhead", NOSE_UP, {0, 500, 0}, TargetHeight::LEVEL},
    HeightCase{"NoseUpAheadIsBelow", NOSE_UP, {0, 0, 500}, TargetHeight::BELOW},
    HeightCase{"RolledTheSkyIsAside", ROLLED_LEFT, {0, 500, 0}, TargetHeight::LEVEL},
    HeightCase{"RolledTheOtherSideIsBelow", ROLLED_LEFT, {500, 0, 0}, TargetHeight::BELOW}));

TEST_F(CompassTest, AHalfTurnInPrecisionModeStillSaysAboveWithThePipsUp)
{
    // Nearly straight over the ship: behind the chase camera whichever way the ship turns.
    placeAhead("cassa3", {0, 2500, -100});
    settledFrame();
    EXPECT_EQ(label(), "BOX 2502  ABOVE");
    EXPECT_LT(element(media::COMPASS_PIP_ELEMENTS[0])->getTop(), 0.1f) << "the pips on the top edge";
    world.keyboard.hold(OIS::KC_D);
    const Ogre::Vector3 noseBefore = ship.shipNode->getOrientation().zAxis();
    while (ship.shipNode->getOrientation().zAxis().dotProduct(noseBefore) > -0.99f) {
        ASSERT_TRUE(world.frame(FRAME));
    }
    world.keyboard.releaseAll();
    settledFrame();
    EXPECT_EQ(label(), "BOX 2502  ABOVE");
    EXPECT_LT(element(media::COMPASS_PIP_ELEMENTS[0])->getTop(), 0.1f) << "the pips on the top edge";
}

// The label plate stays whole on the screen, as near its target as that allows, however near
// an edge the target stands: a bracket that would cross the window's safe margin gives way to
// the pips on that edge, and the label stands by them.
struct EdgeCase {
    const char* name;
    float across, down;  // where the target shows, in shares of the screen from the top left
    int clampedSide;     // the side the plate is held against: 1 right, -1 left, 2 bottom
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class LabelEdgeTest : public CompassTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(LabelEdgeTest, PlateStaysWholeOnScreen)
{
    const EdgeCase& c = GetParam();
    settledFrame();
    const Ogre::Ray sight = world.camera()->getCameraToViewportRay(c.across, c.down);
    node(scene::crateNode(3))->setPosition(sight.getPoint(800));
    settledFrame();
    ASSERT_NE(shown(media::COMPASS_BRACKET_ELEMENT), shown(media::COMPASS_PIP_ELEMENTS[0])) << "bracket or pips";
    Ogre::OverlayElement* plate = element(media::COMPASS_LABEL_PLATE_ELEMENT);
    ASSERT_TRUE(plate->isVisible());
    const float left = plate->getLeft(), right = left + plate->getWidth();
    const float top = plate->getTop(), bottom = top + plate->getHeight();
    constexpr float EPSILON = 1e-5f;
    EXPECT_GE(left, -EPSILON);
    EXPECT_LE(right, 1 + EPSILON);
    EXPECT_GE(top, -EPSILON);
    EXPECT_LE(bottom, 1 + EPSILON);
    // Held near the edge its target stands by: the pips' row and the label's gap from it.
    constexpr float NEAR_EDGE = 0.15f;
    const float heldAt = c.clampedSide == 1 ? right : c.clampedSide == -1 ? 1 - left : bottom;
    EXPECT_GT(heldAt, 1 - NEAR_EDGE) << "the plate is not held near the edge";
}

INSTANTIATE_TEST_SUITE_P(Edges, LabelEdgeTest, ::testing::Values(
    EdgeCase{"RightEdge", 0.99f, 0.5f, 1},
    EdgeCase{"LeftEdge", 0.01f, 0.5f, -1},
    EdgeCase{"BottomEdge", 0.5f, 0.99f, 2},
    EdgeCase{"BottomRightCorner", 0.99f, 0.99f, 1}));

// ---- The cues of Precision mode ----

TEST_F(CompassTest, ReachCueLightsTheBracketOnlyWhileThePickupWouldTakeTheBox)
{
    placeAhead(scene::crateNode(3), {0, 0, 800});
    settledFrame();
    EXPECT_EQ(borderOf(media::COMPASS_BRACKET_ELEMENT), media::INSTRUMENT_DIM_MATERIAL);
    EXPECT_EQ(label(), "BOX 800");
    const float restingBorder = borderWidthOf(media::COMPASS_BRACKET_ELEMENT);

    placeAhead(scene::crateNode(3), {0, 0, 250});
    settledFrame();
    EXPECT_EQ(borderOf(media::COMPASS_BRACKET_ELEMENT), media::INSTRUMENT_LIT_MATERIAL);
    EXPECT_FLOAT_EQ(borderWidthOf(media::COMPASS_BRACKET_ELEMENT), 2 * restingBorder) << "lit by shape too";
    EXPECT_EQ(label(), "BOX 250  IN REACH");

    // In Navigator mode the pickup does not reach for anything, so neither does the cue.
    ship.pilotMode = ship::NAVIGATOR_MODE;
    settledFrame();
    EXPECT_EQ(borderOf(media::COMPASS_BRACKET_ELEMENT), media::INSTRUMENT_DIM_MATERIAL);
    EXPECT_FLOAT_EQ(borderWidthOf(media::COMPASS_BRACKET_ELEMENT), restingBorder);
    EXPECT_EQ(label(), "BOX 250");
}

// The cue says what a click would do: from the click that takes a malus box, through its
// absorption and the pickup's retry time (or, for the pig, the whole malus with the controls
// locked), a crate within reach is not "IN REACH"; then it is, and a click takes it.
struct MalusReachCase {
    const char* name;
    std::uint32_t kind;
};
void PrintTo(const MalusReachCase& c, std::ostream* os) { *os << c.name; }

class MalusReachTest : public CompassTest, public ::testing::WithParamInterface<MalusReachCase> {
public:
    std::string firstBoxOf(std::uint32_t kind)
    {
        for (const auto& entry : sceneMgr()->getMovableObjects("Entity")) {
            if (entry.second->getQueryFlags() == kind) return entry.second->getParentSceneNode()->getName();
        }
        return "";
    }

    bool inReachShown() { return label().find("IN REACH") != std::string::npos; }

    // A click of one frame; what it printed.
    std::string click()
    {
        world.mouse.hold(OIS::MB_Left);
        testing::internal::CaptureStdout();
        settledFrame();
        world.mouse.releaseAll();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_P(MalusReachTest, NoReachCueUntilAClickWouldTakeTheCrate)
{
    const MalusReachCase& c = GetParam();
    const std::string box = firstBoxOf(c.kind);
    ASSERT_FALSE(box.empty());
    placeAhead(box, {0, 0, 100});
    settledFrame();
    ASSERT_EQ(label(), "BOX 100  IN REACH");
    ASSERT_EQ(click(), std::string(ship::malusKind(c.kind)->pickupWord) + "\n");
    ASSERT_TRUE(ship.boxShrinking);
    // A crate within reach from now on.
    placeAhead(scene::crateNode(3), {0, 0, 200});

    int frames = 0;
    while (ship.boxShrinking) {
        EXPECT_FALSE(inReachShown()) << "absorbing, frame " << frames << ": " << label();
        settledFrame();
        ASSERT_LT(++frames, 1000);
    }
    // The box is in; the crate is the nearest box now. Until the cue lights, a click does nothing.
    ASSERT_EQ(label().rfind("BOX 200", 0), 0u) << label();
    for (frames = 0; !inReachShown(); ++frames) {
        ASSERT_LT(frames, 1000);
        if (frames % 20 == 0) {
            EXPECT_EQ(click(), "") << "a click took the crate while the cue said it could not";
            EXPECT_FALSE(ship.holding);
        } else {
            settledFrame();
        }
    }
    EXPECT_EQ(label(), "BOX 200  IN REACH");
    EXPECT_EQ(click(), "Cassa\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, MalusReachTest, ::testing::Values(
    MalusReachCase{"Turbo", KIND_TURBO}, MalusReachCase{"PowerLoss", KIND_SLOWMOTION},
    MalusReachCase{"Pig", KIND_PIG}, MalusReachCase{"Drunk", KIND_INVERTED},
    MalusReachCase{"Blindness", KIND_INVISIBLE}));

TEST_F(CompassTest, AimMarkShowsInPrecisionModeAndLightsOnAMarkerInRange)
{
    ship.pilotMode = ship::NAVIGATOR_MODE;
    settledFrame();
    EXPECT_FALSE(shown(media::AIM_ELEMENT)) << "nothing to aim with in Navigator mode";
    ship.pilotMode = ship::PRECISION_MODE;
    aimAt(3, 1400);
    settledFrame();
    ASSERT_TRUE(shown(media::AIM_ELEMENT));
    EXPECT_EQ(borderOf(media::AIM_ELEMENT), media::INSTRUMENT_DIM_MATERIAL);

    // Without a crate the mark lights, but the label speaks of the box the compass points at.
    aimAt(3, 500);
    settledFrame();
    EXPECT_EQ(borderOf(media::AIM_ELEMENT), media::INSTRUMENT_LIT_MATERIAL);
    EXPECT_EQ(label().find("ON TARGET"), std::string::npos) << label();

    carryCrate();
    aimAt(3, 500);
    settledFrame();
    EXPECT_EQ(borderOf(media::AIM_ELEMENT), media::INSTRUMENT_LIT_MATERIAL);
    EXPECT_EQ(label(), "MARKER 500  ON TARGET");
    // Lined up, the aim mark sits inside the bracket.
    Ogre::OverlayElement* aim = element(media::AIM_ELEMENT);
    Ogre::OverlayElement* bracket = element(media::COMPASS_BRACKET_ELEMENT);
    EXPECT_NEAR(aim->getLeft() + aim->getWidth() / 2, bracket->getLeft() + bracket->getWidth() / 2, 0.01f);
    EXPECT_NEAR(aim->getTop() + aim->getHeight() / 2, bracket->getTop() + bracket->getHeight() / 2, 0.01f);
}

// ---- Markers left, mode tag, all served ----

TEST_F(CompassTest, MarkersLeftCountsDownInTheFrameOfTheDelivery)
{
    settledFrame();
    EXPECT_EQ(captionOf(media::MARKERS_ELEMENT), "Markers: 23");
    carryCrate();
    aimAt(3, 500);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    settledFrame();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(world.markerFlags()[3]);
    EXPECT_EQ(captionOf(media::MARKERS_ELEMENT), "Markers: 22");
}

TEST_F(CompassTest, ModeTagFollowsTheMode)
{
    ship.pilotMode = ship::NAVIGATOR_MODE;
    settledFrame();
    EXPECT_EQ(captionOf(media::MODE_ELEMENT), "NAVIGATOR");
    world.keyboard.hold(OIS::KC_SPACE);
    settledFrame();
    EXPECT_EQ(captionOf(media::MODE_ELEMENT), "PRECISION") << "the tag changes in the frame of the switch";
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "Precision Mode") << "the mode message stays as it was";
}

TEST_F(CompassTest, NothingOfTheCompassShowsOnceEveryMarkerIsServed)
{
    placeAhead(scene::crateNode(3), {0, 0, 800});
    settledFrame();
    ASSERT_TRUE(shown(media::COMPASS_BRACKET_ELEMENT));
    for (int i = 0; i < MARKER_COUNT; ++i) world.markerFlags()[i] = false;
    settledFrame();
    EXPECT_FALSE(shown(media::COMPASS_BRACKET_ELEMENT));
    for (const char* pip : media::COMPASS_PIP_ELEMENTS) EXPECT_FALSE(shown(pip));
    EXPECT_FALSE(shown(media::COMPASS_LABEL_PLATE_ELEMENT));
    EXPECT_FALSE(shown(media::AIM_ELEMENT));
    EXPECT_EQ(captionOf(media::MARKERS_ELEMENT), "Markers: 0");
}

// ---- The hull ----

struct HullCase {
    const char* name;
    bool precision;
    bool onSightLine;  // on the line from the camera through the hull, else well to the side
    float aheadUnits;
    bool faded;
};
void PrintTo(const HullCase& c, std::ostream* os) { *os << c.name; }

class HullTest : public CompassTest, public ::testing::WithParamInterface<HullCase> {};

TEST_P(HullTest, SeeThroughOnlyWhileItHidesATargetJustAhead)
{
    const HullCase& c = GetParam();
    ship.pilotMode = c.precision ? ship::PRECISION_MODE : ship::NAVIGATOR_MODE;
    settledFrame();
    const Ogre::Vector3 eye = world.camera()->getDerivedPosition();
    const Ogre::Vector3 hull = worldPosition(ship.shipNode);
    const Ogre::Vector3 sight = (hull - eye).normalisedCopy();
    const Ogre::Vector3 spot = hull + sight * c.aheadUnits + (c.onSightLine ? Ogre::Vector3::ZERO : Ogre::Vector3(600, 0, 0));
    node(scene::crateNode(3))->setPosition(spot);
    settledFrame();
    EXPECT_EQ(listener.compass.hull.faded(), c.faded);
    const std::string material = ship.shipEntity->getSubEntity(0)->getMaterialName();
    EXPECT_EQ(material.find("/SeeThrough") != std::string::npos, c.faded) << material;

    // And solid again once the view is clear.
    node(scene::crateNode(3))->setPosition(hull + Ogre::Vector3(600, 0, 400));
    settledFrame();
    EXPECT_FALSE(listener.compass.hull.faded());
    EXPECT_EQ(ship.shipEntity->getSubEntity(0)->getMaterialName(), media::SHIP_HULL_MATERIAL);
}

INSTANTIATE_TEST_SUITE_P(Sights, HullTest, ::testing::Values(
    HullCase{"HiddenJustAhead", true, true, 400, true},
    HullCase{"BesideTheHull", true, false, 400, false},
    HullCase{"HiddenButFarAway", true, true, 3000, false},
    HullCase{"NavigatorMode", false, true, 400, false}));

}  // namespace
