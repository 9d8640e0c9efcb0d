// The mission test, its report to the frame listener, the finale, and the game's lines on
// standard output over a scripted session.
#include "tests/RulesTestKit.h"

using namespace rulestest;

namespace {

// ---- The mission ----

TEST_F(RulesTest, CheckMissionCompleteNeedsEveryOneOfThe24FlagsClear)
{
    bool* flags = world.markerFlags();
    for (int open = 0; open < MARKER_COUNT; ++open) {
        SCOPED_TRACE(open);
        for (int i = 0; i < MARKER_COUNT; ++i) flags[i] = i == open;
        ship.checkMissionComplete();
        EXPECT_FALSE(ship.missionAccomplished);
    }
    for (int i = 0; i < MARKER_COUNT; ++i) flags[i] = false;
    ship.checkMissionComplete();
    EXPECT_TRUE(ship.missionAccomplished);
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
    EXPECT_NE(captionOf(media::MESSAGE_ELEMENT), "Mission Accomplished!!!");

    int frames = 0;
    bool reported = false;
    while (!reported) {
        ASSERT_LT(frames, 100);
        reported = step();
        ++frames;
        EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "Mission Accomplished!!!");
        EXPECT_EQ(captionOf(media::COUNTDOWN_ELEMENT), "Korvane By Quillon&Ferrasel");
        EXPECT_EQ(ship.messageTime, 4.0f);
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
    ASSERT_TRUE(world.enterPlay());
    ASSERT_EQ(listener.screen, SCREEN_PLAY);

    leaveOnlyMarkerOpen(5);
    ship.shipNode->setPosition(SHIP_SPOT);
    placeNearShip(scene::crateNode(3));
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
    // Turned away while the animation runs, so that only the finale can square it again.
    ship.shipNode->setOrientation(
        Ogre::Quaternion(Ogre::Degree(70), Ogre::Vector3(1, 1, 0).normalisedCopy()));

    int frames = 0;
    while (!listener.missionAccomplished) {
        ASSERT_LT(frames, 100);
        ASSERT_FALSE(listener.finaleStarted);
        ASSERT_TRUE(world.frame(0.5f));
        ++frames;
    }
    EXPECT_EQ(frames, FIRST_DELIVERY_FRAMES);

    // The set-up frame.
    Ogre::SceneManager* sm = sceneMgr();
    Ogre::AnimationState* finale = sm->getAnimationState(scene::FINALE_ANIMATION);
    EXPECT_TRUE(listener.finaleStarted);
    // On the vantage node, at the camera's own place behind the node that carries it, aimed at
    // the gate.
    Ogre::Camera* camera = world.camera();
    ASSERT_NE(camera->getParentSceneNode(), nullptr);
    const Ogre::Node* carrier = camera->getParentSceneNode();
    while (carrier && carrier != node(scene::FINALE_CAMERA_NODE)) carrier = carrier->getParent();
    EXPECT_NE(carrier, nullptr) << "the camera hangs under " << camera->getParentSceneNode()->getName();
    world.updateSceneGraph();
    EXPECT_TRUE(camera->getDerivedPosition().positionEquals(Ogre::Vector3(-600, 800, -1220), 1e-3f))
        << camera->getDerivedPosition();
    const Ogre::Vector3 towardGate = (Ogre::Vector3(0, 250, 0) - camera->getDerivedPosition()).normalisedCopy();
    EXPECT_TRUE(camera->getDerivedDirection().positionEquals(towardGate, 1e-4f)) << camera->getDerivedDirection();
    EXPECT_EQ(ship.shipNode->getParent(), node("NodoAnimazioneFinale"));
    EXPECT_EQ(ship.shipNode->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(ship.shipNode->getOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_TRUE(sm->getEntity(scene::PORTAL_ENTITY)->getVisible());
    ASSERT_TRUE(sm->hasParticleSystem(scene::VICTORY_EFFECT));
    Ogre::SceneNode* victoryNode = sm->getParticleSystem(scene::VICTORY_EFFECT)->getParentSceneNode();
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
        EXPECT_NEAR(worldPosition(ship.shipNode).z, expectedZ, 1e-2) << "frame " << frame;
    }
    EXPECT_EQ(ship.modeSwitchDelay, switchDelay);
    EXPECT_EQ(ship.pilotMode, 1);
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
    testing::internal::CaptureStdout();
    placeNearShip(scene::crateNode(3));
    world.mouse.hold(OIS::MB_Left);
    step();
    world.mouse.releaseAll();
    steps(ABSORPTION_FRAMES);

    aimAt(0, 1500);
    world.mouse.hold(OIS::MB_Right);
    steps(2);
    aimAt(0, 600);
    steps(1);
    world.mouse.releaseAll();
    steps(FIRST_DELIVERY_FRAMES);

    steps(3, 0.5f);  // past the pickup delay
    placeNearShip(scene::malusNode(ship::malusKind(KIND_TURBO)->nameWord, 0));
    world.mouse.hold(OIS::MB_Left);
    step();
    world.mouse.releaseAll();
    steps(ABSORPTION_FRAMES);

    aimAt(17, 500);  // not carrying: the right button casts no ray
    world.mouse.hold(OIS::MB_Right);
    steps(3);
    world.mouse.releaseAll();

    steps(6, 0.5f);  // past the pickup delay
    placeNearShip(scene::malusNode(ship::malusKind(KIND_PIG)->nameWord, 0));
    world.mouse.hold(OIS::MB_Left);
    step();
    world.mouse.releaseAll();
    steps(ABSORPTION_FRAMES);

    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n1500\n1500\n600\nTurbo\nPig\n");
}

}  // namespace
