// The step line through the frame listener: each step's words on the right event and on no
// other (a malus box's pickup has its own message, not "CRATE ABOARD"), for two seconds, and the
// rules' standard-output lines as they always were.
#include "tests/RulesTestKit.h"
#include "tests/StandardOutputCapture.h"

#include "flow/StepLine.h"

#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

using namespace rulestest;

namespace {

constexpr float LINE_SECONDS = 2.0f;

std::string stepLine() { return captionOf(media::STEP_ELEMENT); }
bool stepPlateShown()
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(media::STEP_PLATE_ELEMENT)->isVisible();
}

class StepLineTest : public RulesTest {
public:
    StepLineTest() : listener(world.startListener())
    {
        world.enterPlay();
        ship.shipNode->setPosition(SHIP_SPOT);
        ship.pilotMode = ship::PRECISION_MODE;
        ship.applyPrecisionPreset();
        ship.levelRoll = ship.levelPitch = false;
        ship.controlsLocked = false;
        quiet(1);
    }

    // Frames of play with nothing held, the step line's time running.
    void quiet(int frames)
    {
        world.mouse.releaseAll();
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(world.frame(FRAME));
    }
    // One frame with the button held; what the rules printed on standard output. The frame's
    // own result is checked once the capture has ended, so that its failure is seen.
    std::string click(OIS::MouseButtonID button)
    {
        world.mouse.hold(button);
        StandardOutputCapture rulesLines;
        const bool framed = world.frame(FRAME);
        world.mouse.releaseAll();
        const std::string printed = rulesLines.take();
        EXPECT_TRUE(framed);
        return printed;
    }
    void takeCrateAboard()
    {
        placeNearShip("cassa3");
        ASSERT_EQ(click(OIS::MB_Left), "Cassa\n");
        quiet(ABSORPTION_FRAMES);
        listener.stepLine.update(LINE_SECONDS, nullptr);
        ASSERT_EQ(stepLine(), "");
    }

    PFrameListener& listener;
};

TEST_F(StepLineTest, NothingToSayInAQuietFrame)
{
    quiet(10);
    EXPECT_EQ(stepLine(), "");
    EXPECT_FALSE(stepPlateShown()) << "an empty step line has no plate";
}

TEST_F(StepLineTest, CrateAboardForTwoSecondsThenGone)
{
    placeNearShip("cassa3");
    EXPECT_EQ(click(OIS::MB_Left), "Cassa\n") << "the rules' own line, unchanged";
    EXPECT_EQ(stepLine(), "CRATE ABOARD");
    EXPECT_TRUE(stepPlateShown());
    // Just short of two seconds it is still up; a frame past them it is gone.
    const int frames = int(LINE_SECONDS / FRAME + 0.5f);
    quiet(frames - 2);
    EXPECT_EQ(stepLine(), "CRATE ABOARD");
    quiet(3);
    EXPECT_EQ(stepLine(), "");
    EXPECT_FALSE(stepPlateShown());
}

TEST_F(StepLineTest, AMalusBoxSaysNothingOfACrate)
{
    std::string box;
    for (const auto& entry : sceneMgr()->getMovableObjects("Entity")) {
        if (entry.second->getQueryFlags() == KIND_TURBO) box = entry.second->getParentSceneNode()->getName();
    }
    ASSERT_FALSE(box.empty());
    placeNearShip(box);
    EXPECT_EQ(click(OIS::MB_Left), "Turbo\n");
    EXPECT_EQ(captionOf(media::MESSAGE_ELEMENT), "TURBO!") << "the malus brings its own message";
    EXPECT_EQ(stepLine(), "");
    quiet(ABSORPTION_FRAMES);
    EXPECT_EQ(stepLine(), "");
}

TEST_F(StepLineTest, DeliveredWithTheMarkersLeftAsTheMarkersPlateCountsThem)
{
    takeCrateAboard();
    aimAt(3, 500);
    const std::string printed = click(OIS::MB_Right);
    EXPECT_EQ(printed, "500\n") << "the rules print the distance, as they always did";
    EXPECT_EQ(stepLine(), "DELIVERED — 22 LEFT");
    EXPECT_EQ(captionOf(media::MARKERS_ELEMENT), "Markers: 22");
}

TEST_F(StepLineTest, ADeliveryStaysUpItsTwoSecondsWhileTheButtonIsStillHeld)
{
    takeCrateAboard();
    aimAt(3, 500);
    world.mouse.hold(OIS::MB_Right);
    StandardOutputCapture rulesLines;
    const int frames = int(LINE_SECONDS / FRAME + 0.5f);
    for (int i = 0; i < frames - 2; ++i) {
        ASSERT_TRUE(world.frame(FRAME));
        ASSERT_EQ(stepLine(), "DELIVERED — 22 LEFT") << "frame " << i;
    }
    // Its time over and the button still held with nothing aboard: now the refusal.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(world.frame(FRAME));
    rulesLines.take();
    EXPECT_EQ(stepLine(), "PICK UP A CRATE");
}

TEST_F(StepLineTest, NothingAboardSaysPickUpACrate)
{
    EXPECT_EQ(click(OIS::MB_Right), "");
    EXPECT_EQ(stepLine(), "PICK UP A CRATE");
}

TEST_F(StepLineTest, NoOpenMarkerInRangeSaysNoMarkerAhead)
{
    takeCrateAboard();
    // An open marker on the ray but out of range: the rules print its distance and serve nothing.
    aimAt(3, 1500);
    EXPECT_EQ(click(OIS::MB_Right), "1500\n");
    EXPECT_EQ(stepLine(), "NO MARKER AHEAD");
    EXPECT_TRUE(ship.holding);
}

TEST_F(StepLineTest, TheBrakeInNavigatorModeIsNoDelivery)
{
    ship.pilotMode = ship::NAVIGATOR_MODE;
    ship.applyNavigatorPreset();
    EXPECT_EQ(click(OIS::MB_Right), "");
    EXPECT_EQ(stepLine(), "");
}

TEST_F(StepLineTest, NoWordFromTheRulesOnceTheyHaveReportedTheMission)
{
    takeCrateAboard();
    leaveOnlyMarkerOpen(3);
    aimAt(3, 500);
    EXPECT_EQ(click(OIS::MB_Right), "500\n");
    EXPECT_EQ(stepLine(), "DELIVERED — 0 LEFT");
    // The rules stop once they report the mission; their last frame's facts are not heard again.
    for (int i = 0; i < 200 && !listener.missionAccomplished; ++i) ASSERT_TRUE(world.frame(FRAME));
    ASSERT_TRUE(listener.missionAccomplished);
    quiet(int(LINE_SECONDS / FRAME) + 2);
    EXPECT_EQ(stepLine(), "");
}

}  // namespace
