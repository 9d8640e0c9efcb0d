// A newcomer's round trip flown from the instruments alone: the pilot reads only what the HUD
// shows (where the bracket or the edge pips are, the aim mark, the label's words, the lit cues,
// "Markers: N") and answers with keys and buttons, never looking into the scene. It finds the
// box the compass points at, flies up to it until the label says it is in reach, picks it up,
// then follows the compass to a red marker, lines the aim mark up with the bracket and delivers.
#include "tests/RulesTestKit.h"

#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

using namespace rulestest;

namespace {

// Generous: flying 3000 units at 100 units a second, turns and a wait for a marker included.
constexpr int FRAME_BOUND = 20000;
// How far off the aim mark the bracket may sit, in screen units, before the pilot steers.
constexpr float ALIGNED = 0.02f;
// Near enough to a marker to wait for it there: inside the delivery range.
constexpr int MARKER_STANDOFF_UNITS = 600;

Ogre::OverlayElement* element(const char* name)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name, false);
}

struct Spot {
    float x, y;
};

Spot centreOf(const char* name)
{
    Ogre::OverlayElement* e = element(name);
    return {e->getLeft() + e->getWidth() / 2, e->getTop() + e->getHeight() / 2};
}

// The number the label gives after its first word ("BOX 812  IN REACH" gives 812).
int labelDistance(const std::string& label)
{
    const std::size_t space = label.find(' ', label.rfind("BEHIND", 0) == 0 ? 8 : 0);
    return space == std::string::npos ? 0 : std::atoi(label.c_str() + space + 1);
}

class InstrumentPilotTest : public RulesTest {
public:
    // The keys and buttons for the next frame, from what the HUD shows now.
    void decide()
    {
        world.keyboard.releaseAll();
        world.mouse.releaseAll();
        const std::string label = captionOf(media::COMPASS_LABEL_ELEMENT);
        const bool carrying = label.find("MARKER") != std::string::npos;
        if (label.find("IN REACH") != std::string::npos) {
            world.mouse.hold(OIS::MB_Left);
            return;
        }
        if (label.find("ON TARGET") != std::string::npos) {
            world.mouse.hold(OIS::MB_Right);
            return;
        }
        if (!element(media::COMPASS_BRACKET_ELEMENT)->isVisible()) {
            // Off screen: turn toward the pips, or climb or sink when they point up or down.
            const Spot pip = centreOf(media::COMPASS_PIP_ELEMENTS[0]);
            if (std::abs(pip.y - 0.5f) > std::abs(pip.x - 0.5f)) {
                world.keyboard.hold(pip.y < 0.5f ? OIS::KC_Q : OIS::KC_E);
            } else {
                world.keyboard.hold(pip.x < 0.5f ? OIS::KC_A : OIS::KC_D);
            }
            return;
        }
        // On screen: bring the bracket onto the aim mark, then close in.
        const Spot bracket = centreOf(media::COMPASS_BRACKET_ELEMENT);
        const Spot aim = centreOf(media::AIM_ELEMENT);
        if (bracket.x < aim.x - ALIGNED) world.keyboard.hold(OIS::KC_A);
        if (bracket.x > aim.x + ALIGNED) world.keyboard.hold(OIS::KC_D);
        if (bracket.y < aim.y - ALIGNED) world.keyboard.hold(OIS::KC_Q);
        if (bracket.y > aim.y + ALIGNED) world.keyboard.hold(OIS::KC_E);
        const bool farOff = !carrying || labelDistance(label) > MARKER_STANDOFF_UNITS;
        if (std::abs(bracket.x - aim.x) < 4 * ALIGNED && farOff) world.keyboard.hold(OIS::KC_W);
    }
};

TEST_F(InstrumentPilotTest, FindsABoxPicksItUpAndDeliversToAMarker)
{
    PFrameListener& listener = world.startListener();
    ASSERT_TRUE(world.enterPlay());
    ASSERT_EQ(listener.screen, SCREEN_PLAY);
    // Behind the ring, facing away from it; one crate off to the side above.
    ship.shipNode->setPosition(0, 0, -3000);
    ship.shipNode->setOrientation(Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y));
    node(scene::crateNode(3))->setPosition(1500, 400, -2000);
    ship.pilotMode = ship::NAVIGATOR_MODE;
    world.keyboard.hold(OIS::KC_SPACE);
    ASSERT_TRUE(world.frame(FRAME));
    ASSERT_EQ(captionOf(media::MODE_ELEMENT), "PRECISION");
    const std::string markersBefore = captionOf(media::MARKERS_ELEMENT);
    ASSERT_EQ(markersBefore, "Markers: 23");

    testing::internal::CaptureStdout();
    int frame = 0;
    bool pickedUp = false;
    for (; frame < FRAME_BOUND && captionOf(media::MARKERS_ELEMENT) == markersBefore; ++frame) {
        decide();
        ASSERT_TRUE(world.frame(FRAME));
        // Read only to judge the flight afterwards, never to steer it.
        pickedUp = pickedUp || ship.holding;

    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(pickedUp) << "never picked anything up";
    EXPECT_LT(frame, FRAME_BOUND) << "no delivery from the instruments alone; label: "
                                  << captionOf(media::COMPASS_LABEL_ELEMENT);
    EXPECT_EQ(captionOf(media::MARKERS_ELEMENT), "Markers: 22");
    EXPECT_EQ(printed.rfind("Cassa\n", 0), 0u) << printed;
}

}  // namespace
