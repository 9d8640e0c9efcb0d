// Gamepads through SDL's own virtual pads, read by the game's real pad code in play: each stick,
// trigger and button drives its action, the dead zone and its edge, inverted pitch, a trigger
// at rest at one end of its travel, a pad removed in play pausing the game and saying so while
// the keyboard goes on, a pad put back restoring control, two pads at once.
#include "tests/HeadlessEngine.h"

#include "ship/Navicella.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerTexts.h"

#include <OgreOverlayManager.h>
#include <OgreSceneNode.h>
#include <OgreTextAreaOverlayElement.h>

#include <SDL.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr float FRAME = 0.02f;
constexpr int HELD_FRAMES = 5;
constexpr Sint16 FULL = 32767;
constexpr Sint16 AT_REST = -32768;  // a trigger's raw rest, as pads report it

// A pad made by SDL itself, in the layout its controller database gives every common pad.
class VirtualPad {
public:
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Korvane test pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        joystick = deviceIndex >= 0 ? SDL_JoystickOpen(deviceIndex) : nullptr;
        // Triggers rest at one end; the sticks in the middle.
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, AT_REST);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, AT_REST);
    }
    ~VirtualPad() { detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return joystick != nullptr; }
    void axis(SDL_GameControllerAxis which, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, which, value); }
    void button(SDL_GameControllerButton which, bool down) { SDL_JoystickSetVirtualButton(joystick, which, down); }
    void detach()
    {
        if (!joystick) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        joystick = nullptr;
    }

private:
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

double pitchOf(Navicella& ship) { return ship.shipNode->getOrientation().getPitch().valueDegrees(); }
double rollOf(Navicella& ship) { return ship.shipNode->getOrientation().getRoll().valueDegrees(); }
double yawOf(Navicella& ship) { return ship.shipNode->getOrientation().getYaw().valueDegrees(); }

std::string captionOf(const char* element)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(element)->getCaption();
}

class GamePadTest : public ::testing::Test {
public:
    GamePadTest()
    {
        world.startListener();
        EXPECT_TRUE(world.enterPlay());
        world.ship()->shipNode->setPosition(8000, 8000, 8000);
    }
    Navicella& ship() { return *world.ship(); }
    PFrameListener& listener() { return *world.listener; }
    void precision()
    {
        ship().pilotMode = 1;
        ship().applyPrecisionPreset();
        ship().modeChanged = false;
        ship().levelRoll = ship().levelPitch = false;
    }
    void frames(int count = HELD_FRAMES)
    {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(world.frame(FRAME));
    }
    // The pad is seen from the next frame.
    void connect(VirtualPad& pad)
    {
        ASSERT_TRUE(pad.attached()) << SDL_GetError();
        frames(1);
    }

    World world;
};

struct PadCase {
    const char* name;
    bool precisionMode;
    std::function<void(VirtualPad&)> move;
    std::function<double(GamePadTest&, Navicella&)> reading;
};

class PadControlTest : public GamePadTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadControlTest, EachStickTriggerAndButtonDrivesItsAction)
{
    const PadCase& c = GetParam();
    VirtualPad pad;
    connect(pad);
    if (c.precisionMode) precision();
    frames(1);
    const double before = c.reading(*this, ship());
    frames();
    EXPECT_EQ(c.reading(*this, ship()), before) << "the pad at rest moved something";
    c.move(pad);
    frames();
    EXPECT_NE(c.reading(*this, ship()), before) << "the pad did nothing";
}

const auto axisTo = [](SDL_GameControllerAxis axis, Sint16 value) {
    return [=](VirtualPad& pad) { pad.axis(axis, value); };
};
const auto press = [](SDL_GameControllerButton button) { return [=](VirtualPad& pad) { pad.button(button, true); }; };

INSTANTIATE_TEST_SUITE_P(
    Controls, PadControlTest,
    ::testing::Values(
        PadCase{"StickLeftRolls", false, axisTo(SDL_CONTROLLER_AXIS_LEFTX, -FULL), [](GamePadTest&, Navicella& s) { return rollOf(s); }},
        PadCase{"StickRightRolls", false, axisTo(SDL_CONTROLLER_AXIS_LEFTX, FULL), [](GamePadTest&, Navicella& s) { return rollOf(s); }},
        PadCase{"StickForwardPitches", false, axisTo(SDL_CONTROLLER_AXIS_LEFTY, -FULL), [](GamePadTest&, Navicella& s) { return pitchOf(s); }},
        PadCase{"StickBackPitches", false, axisTo(SDL_CONTROLLER_AXIS_LEFTY, FULL), [](GamePadTest&, Navicella& s) { return pitchOf(s); }},
        PadCase{"StickTurnsInPrecision", true, axisTo(SDL_CONTROLLER_AXIS_LEFTX, FULL), [](GamePadTest&, Navicella& s) { return yawOf(s); }},
        PadCase{"RightTriggerThrusts", false, axisTo(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, FULL),
                [](GamePadTest&, Navicella& s) { return double(s.facts().happened.thrusting); }},
        PadCase{"LeftTriggerBrakes", false, axisTo(SDL_CONTROLLER_AXIS_TRIGGERLEFT, FULL),
                [](GamePadTest&, Navicella& s) { return double(s.facts().happened.braking); }},
        PadCase{"LeftTriggerReversesInPrecision", true, axisTo(SDL_CONTROLLER_AXIS_TRIGGERLEFT, FULL),
                [](GamePadTest&, Navicella& s) { return double(s.facts().happened.reversing); }},
        PadCase{"RightShoulderRises", true, press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
                [](GamePadTest&, Navicella& s) { return double(s.shipNode->getPosition().y); }},
        PadCase{"LeftShoulderSinks", true, press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
                [](GamePadTest&, Navicella& s) { return double(s.shipNode->getPosition().y); }},
        PadCase{"ASwitchesTheMode", false, press(SDL_CONTROLLER_BUTTON_A), [](GamePadTest&, Navicella& s) { return double(s.pilotMode); }},
        PadCase{"XPicksUp", true, press(SDL_CONTROLLER_BUTTON_X), [](GamePadTest&, Navicella& s) { return double(s.pickupDelay > 0); }},
        PadCase{"BDelivers", true, press(SDL_CONTROLLER_BUTTON_B),
                [](GamePadTest&, Navicella& s) { return double(s.facts().happened.deliveryRefused != DeliveryRefusal::NONE); }},
        PadCase{"StartPauses", false, press(SDL_CONTROLLER_BUTTON_START),
                [](GamePadTest& t, Navicella&) { return double(t.listener().pause.paused()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// From nothing at the dead zone's edge to full at the end of the stick's travel.
TEST_F(GamePadTest, TheStickGrowsFromTheDeadZonesEdgeToFull)
{
    VirtualPad pad;
    connect(pad);
    const auto rollWith = [&](float share) {
        ship().shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(share * FULL));
        frames(1);
        return std::abs(rollOf(ship()));
    };
    const double full = rollWith(1.0f);
    ASSERT_GT(full, 0.1);
    EXPECT_EQ(rollWith(0.14f), 0.0) << "inside the dead zone";
    EXPECT_GT(rollWith(0.17f), 0.0) << "just past the edge";
    EXPECT_LT(rollWith(0.17f), full * 0.05) << "just past the edge, the stick has hardly begun";
    // Half-way between the edge and the end is half the turn.
    EXPECT_NEAR(rollWith(0.575f) / full, 0.5, 0.01);

    // The player's own dead zone.
    listener().padSettings.deadZone = 0.5f;
    EXPECT_EQ(rollWith(0.45f), 0.0);
    EXPECT_GT(rollWith(0.55f), 0.0);
}

TEST_F(GamePadTest, InvertedPitchLiftsTheNoseWithTheStickForward)
{
    VirtualPad pad;
    connect(pad);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -FULL);
    frames();
    EXPECT_GT(pitchOf(ship()), 0) << "forward lowers the nose";
    ship().shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
    listener().padSettings.invertPitch = true;
    frames();
    EXPECT_LT(pitchOf(ship()), 0) << "inverted, forward lifts it";
}

// SDL reads a trigger from 0 at rest; one reported at the very end of its travel rests there.
TEST_F(GamePadTest, ATriggerRestingAtOneEndIsReleased)
{
    VirtualPad pad;
    connect(pad);
    for (int i = 0; i < HELD_FRAMES; ++i) {
        frames(1);
        EXPECT_FALSE(ship().facts().happened.thrusting);
        EXPECT_FALSE(ship().facts().happened.braking);
    }
    // Pressed a little, still inside the dead zone.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(AT_REST + 0.1 * 65535));
    frames(1);
    EXPECT_FALSE(ship().facts().happened.thrusting);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, FULL);
    frames(1);
    EXPECT_TRUE(ship().facts().happened.thrusting);
}

TEST_F(GamePadTest, APadRemovedInPlayPausesAndSaysSoAndOnePutBackRestoresControl)
{
    auto pad = std::make_unique<VirtualPad>();
    connect(*pad);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, -FULL);
    frames(2);
    ASSERT_NE(rollOf(ship()), 0.0);
    pad.reset();
    frames(1);
    EXPECT_TRUE(listener().pause.paused());
    EXPECT_EQ(captionOf(media::PAUSE_HINT_ELEMENT), std::string(text::PAD_REMOVED_REASON) + "Press P to play on");
    // The keyboard goes on working: P plays on.
    world.keyboard.hold(OIS::KC_P);
    frames(1);
    world.keyboard.releaseAll();
    frames(1);
    EXPECT_FALSE(listener().pause.paused());

    VirtualPad again;
    connect(again);
    EXPECT_EQ(listener().pads.count(), 1u);
    ship().shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
    again.axis(SDL_CONTROLLER_AXIS_LEFTX, FULL);
    frames();
    EXPECT_GT(rollOf(ship()), 0.0) << "the pad put back does not steer";
    // A pause of the player's own says only how to play on.
    again.button(SDL_CONTROLLER_BUTTON_START, true);
    frames(1);
    EXPECT_TRUE(listener().pause.paused());
    EXPECT_EQ(captionOf(media::PAUSE_HINT_ELEMENT), "Press P to play on");
}

TEST_F(GamePadTest, TwoPadsAtOnceBothDriveTheShip)
{
    VirtualPad first;
    VirtualPad second;
    connect(first);
    ASSERT_TRUE(second.attached());
    frames(1);
    EXPECT_EQ(listener().pads.count(), 2u);
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, -FULL);
    second.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, FULL);
    frames();
    EXPECT_NE(rollOf(ship()), 0.0);
    EXPECT_TRUE(ship().facts().happened.thrusting);
    // The keyboard beside them.
    world.keyboard.hold(OIS::KC_W);
    const double pitchBefore = pitchOf(ship());
    frames();
    EXPECT_NE(pitchOf(ship()), pitchBefore);
}

// The player's file gives the pads their dead zone and the pitch's sense, for the whole game.
TEST(GamePadChoices, ThePlayersFileSetsTheDeadZoneAndInvertedPitch)
{
    for (const bool chosen : {true, false}) {
        World world;
        if (chosen) std::ofstream(world.playerFilePath()) << "[Gamepad]\nDeadZone = 40\nInvertPitch = Yes\n";
        world.reloadPlayerFile();
        PFrameListener& listener = world.startListener();
        EXPECT_FLOAT_EQ(listener.padSettings.deadZone, chosen ? 0.4f : 0.15f);
        EXPECT_EQ(listener.padSettings.invertPitch, chosen);
    }
}

}  // namespace
