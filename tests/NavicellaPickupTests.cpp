// Pickups through the sphere query, crates never drawn included, and the two absorptions.
#include "tests/RulesTestKit.h"

using namespace rulestest;

namespace {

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
    // The flag a box must raise; nullptr means a crate. A row with nothing picked also has nullptr
    // here, but the test returns before reading it.
    bool Navicella::*malus;
    const char* message;
};
// Failures name the case, not its bytes.
void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }

class PickupTest : public RulesTest, public ::testing::WithParamInterface<PickupCase> {};

// Two phases. The pickup frame prints its line, swaps the entity for the fire and sets one of the
// two shrinking flags. The 45 frames after it shrink the object without output and take its node
// out of the scene. A crate leaves the ship holding; a box leaves it free, with the malus running.
TEST_P(PickupTest, FirstPickableObjectInTheEnginesOrderIsTakenAndAbsorbed)
{
    const PickupCase& c = GetParam();
    for (const Placed& p : c.placed) placeNearShip(p.node, p.offset);
    // Held to the end of the test. The 45 absorption frames of 0.02 seconds make 0.9 seconds, less
    // than the 3 second delay, so no second attempt falls into them.
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    EXPECT_EQ(ship.pickupDelay, 3.0f) << "armed whether or not anything was found";

    for (const Placed& p : c.placed) {
        if (c.picked && std::string(p.node) == c.picked) continue;
        Ogre::SceneNode* untouched = node(p.node);
        EXPECT_EQ(untouched->numAttachedObjects(), 1u) << p.node;
        // The count alone would not do: a picked node also has one attached object, the fire in
        // place of the entity.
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
    // The pickup frame is not one of the 45, so these steps stop one short of the end.
    steps(ABSORPTION_FRAMES - 1);
    EXPECT_TRUE(ship.crateShrinking || ship.boxShrinking) << "still shrinking after 44 frames";
    EXPECT_EQ(picked->getParentSceneNode(), sceneMgr()->getRootSceneNode());
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(ship.crateShrinking || ship.boxShrinking) << "done in the 45th";
    // The node is detached but still exists, so the pointer can be read here.
    EXPECT_EQ(picked->getParent(), nullptr) << "out of the scene";
    EXPECT_FALSE(ship.pickFire->isAttached());
    EXPECT_EQ(ship.pickFire->getNumParticles(), 0u);
    if (crate) {
        EXPECT_TRUE(ship.holding) << "the ship now carries the crate";
        EXPECT_FALSE(ship.ghostFire->isAttached());
        EXPECT_TRUE(ship.ghostCrateNode->getAttachedObject(0)->getVisible()) << "the ghost crate stays";
        EXPECT_NEAR(ship.ghostNode->getScale().x, 89.85f, 0.01f);
    } else {
        // While a box shrinks, holding is set just as for a crate; for a box the last frame clears
        // it.
        EXPECT_FALSE(ship.holding);
        EXPECT_TRUE(ship.*c.malus) << "the malus runs on";
        EXPECT_TRUE(ship.malusActive);
    }
}

// Well outside the pickup sphere, whose radius is 300. Negated, it puts a second object on the
// opposite side.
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

TEST_F(RulesTest, AbsorptionAdvancesPerFrameEvenWithZeroElapsedTime)
{
    placeNearShip("cassa3");
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    world.mouse.releaseAll();
    // With no time passing the timers stand still, yet 45 steps finish the shrinking. The capture
    // stays open across them, so a single "Cassa" also shows that nothing else was picked up.
    steps(ABSORPTION_FRAMES, 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
    EXPECT_FALSE(ship.crateShrinking);
    EXPECT_EQ(node("cassa3")->getParent(), nullptr);
}

TEST_F(RulesTest, CratesNeverDrawnDoNotCountAsStandingAtTheOrigin)
{
    // A crate whose node transform had not been worked out yet would seem to lie here. Any output
    // would mean the query had used such bounds.
    ship.shipNode->setPosition(0, 0, 0);
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(ship.holding);
}

TEST_F(RulesTest, CrateMovedAfterItWasLastDrawnIsFoundWhereItIsNow)
{
    // Its bounds cached where it stood, as drawing it there would have left them.
    sceneMgr()->getEntity("7")->getWorldBoundingSphere(true);
    // The move leaves the cached bounds behind, so a pickup relying on them would not find the
    // crate beside the ship.
    placeNearShip("cassa7");
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
    EXPECT_EQ(ship.pickedNode, node("cassa7"));
}

TEST_F(RulesTest, HeldButtonTriesAgainEveryThreeSeconds)
{
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    // An attempt that finds nothing arms the 3 second delay too. Six more half-second frames bring
    // it to 0 and the seventh to -0.5, when the held button tries again and finds the crate placed
    // meanwhile.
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
    // Five seconds, longer than the 3 second delay, so the delay cannot be what keeps the crate
    // from being taken.
    steps(20, 0.25f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(node("cassa5")->numAttachedObjects(), 1u);
    EXPECT_NE(node("cassa5")->getAttachedObject(0), ship.pickFire);
}

struct MalusOverMalusCase {
    const char* name;
    OIS::KeyCode firstKey;
    bool Navicella::*first;
    const char* box;
    // Without the line end, which the test adds; the line field of PickupCase includes it.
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
    // Released so that the first malus runs down undisturbed and the box alone starts the second.
    world.keyboard.releaseAll();
    ASSERT_TRUE(ship.*c.first);
    // By now 100 - 30 = 70 of the malus and 10 - 3 = 7 of the message are left. The two limits
    // below allow for rounding and make sure that the full values checked later come from a
    // restart.
    steps(150);  // three seconds into it
    ASSERT_LT(ship.malusTime, 75.0f);
    ASSERT_LT(ship.messageTime, 7.5f);

    placeNearShip(c.box);
    world.mouse.hold(OIS::MB_Left);
    testing::internal::CaptureStdout();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.word) + "\n");
    EXPECT_TRUE(ship.*c.second);
    // In the same-kind row both members are one flag, which has just been required to be set, so
    // the check applies to different kinds only.
    if (c.first != c.second) {
        EXPECT_FALSE(ship.*c.first);
    }
    EXPECT_EQ(ship.malusTime, 100.0f);
    EXPECT_EQ(ship.messageTime, 10.0f) << "the message shows again";
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), c.message);
    // Turbo flames burn only while the turbo is in force.
    EXPECT_EQ(ship.turboSx->getParentSceneNode() == ship.turboSxNode, ship.turboOn);
    // Comparing two bools covers both rows: after a second turbo the flames must be attached
    // again, after the pig they must be gone.
    EXPECT_EQ(ship.turboDx->getParentSceneNode() == ship.turboDxNode, ship.turboOn);
    // The 11 shows only while the time is still full, so it marks the first counted frame of a new
    // countdown.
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

}  // namespace
