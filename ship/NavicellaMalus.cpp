// The five ten-second maluses, their end, the switch between the piloting modes and the
// timed message on the HUD.
#include "ship/Navicella.h"

#include "ship/ShipTuning.h"
#include "common/Hud.h"
#include "common/MediaNames.h"

#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

using namespace ship;

namespace {
// What a malus caps and turns while it lasts, per piloting mode. Navigator writes all three
// rates; Precision writes the yaw rate only, plus the vertical speed.
struct MalusValues {
    int navigatorMaxSpeed;
    int navigatorMaxReverseSpeed;
    int navigatorRate;
    int precisionMaxSpeed;
    int precisionMaxReverseSpeed;
    int precisionYawRate;
    int precisionVerticalSpeed;
};

constexpr MalusValues TURBO_VALUES = {2000, 600, 4, 400, 300, 4, 400};
// Negative rates are the whole of the drunk malus: every steering key turns the other way.
constexpr MalusValues DRUNK_VALUES = {1200, 200, -2, 100, 100, -2, 200};
constexpr MalusValues PIG_VALUES = {1200, 200, 2, 100, 100, 2, 200};
constexpr MalusValues POWER_LOSS_VALUES = {400, 100, 1, 50, 50, 1, 50};
constexpr MalusValues BLINDNESS_VALUES = {1200, 200, 2, 100, 100, 2, 200};

constexpr float BLINDNESS_ROLL_DEGREES = 180.0f;

void writeMalusValues(Navicella& ship, const MalusValues& values)
{
    if (ship.pilotMode == NAVIGATOR_MODE) {
        ship.maxSpeed = values.navigatorMaxSpeed;
        ship.maxReverseSpeed = values.navigatorMaxReverseSpeed;
        ship.pitchRate = values.navigatorRate;
        ship.rollRate = values.navigatorRate;
        ship.yawRate = values.navigatorRate;
    } else if (ship.pilotMode == PRECISION_MODE) {
        ship.maxSpeed = values.precisionMaxSpeed;
        ship.maxReverseSpeed = values.precisionMaxReverseSpeed;
        ship.yawRate = values.precisionYawRate;
        ship.verticalSpeed = values.precisionVerticalSpeed;
    }
}

// Common tail of every activation: in force, the countdown started only if none runs.
void startMalus(Navicella& ship, bool& ownFlag, const MalusValues& values)
{
    ship.malusActive = true;
    ownFlag = true;
    if (ship.malusTime == 0) ship.malusTime = MALUS_TIME_FULL;
    writeMalusValues(ship, values);
}
}  // namespace

void Navicella::activateTurbo()
{
    if (!turboOn) {
        showMessage("TURBO!", MALUS_MESSAGE_SECONDS);
        attachEffect(turboSxNode, turboSx);
        attachEffect(turboDxNode, turboDx);
    }
    startMalus(*this, turboOn, TURBO_VALUES);
}

void Navicella::activateDrunk()
{
    if (!drunkOn) showMessage("DRUNK MODE!", MALUS_MESSAGE_SECONDS);
    startMalus(*this, drunkOn, DRUNK_VALUES);
}

void Navicella::activatePig()
{
    if (!pigOn) {
        showMessage("SEI STATO MAIALATO!", MALUS_MESSAGE_SECONDS);
        shipNode->setVisible(false, true);
        pigNode->setVisible(true, true);
        // Locked once, when the pig appears. The mode-change step calls this routine again
        // every frame after a mode switch; locking there too would undo the levelling's
        // unlock at once, and a pig levelled in Precision mode could never be flown.
        controlsLocked = true;
    }
    startMalus(*this, pigOn, PIG_VALUES);
}

void Navicella::activatePowerLoss()
{
    if (!powerLossOn) {
        showMessage("POWER LOSS!", MALUS_MESSAGE_SECONDS);
        // Trail 1 of each side keeps burning.
        for (int i = 1; i < 4; ++i) trailNodesDx[i]->setVisible(false, true);
        for (int i = 1; i < 4; ++i) trailNodesSx[i]->setVisible(false, true);
    }
    startMalus(*this, powerLossOn, POWER_LOSS_VALUES);
}

void Navicella::activateBlindness()
{
    if (!blindOn) {
        shipNode->rotate(Ogre::Vector3(0, 0, 1), Ogre::Degree(BLINDNESS_ROLL_DEGREES),
                         Ogre::Node::TS_LOCAL);
        showMessage("CRAZY BLINDNESS!", MALUS_MESSAGE_SECONDS);
        shipNode->setVisible(false, true);
    }
    startMalus(*this, blindOn, BLINDNESS_VALUES);
}

void Navicella::endMalus()
{
    malusTime = 0;
    if (turboOn) {
        turboOn = false;
        detachEffect(turboDxNode, turboDx);
        detachEffect(turboSxNode, turboSx);
    }
    if (pigOn) {
        pigOn = false;
        shipNode->setVisible(true, true);
        pigNode->setVisible(false, true);
        controlsLocked = false;
        if (!holding) ghostNode->setVisible(false, true);
    }
    if (powerLossOn) {
        powerLossOn = false;
        for (int i = 1; i < 4; ++i) trailNodesDx[i]->setVisible(true, true);
        for (int i = 1; i < 4; ++i) trailNodesSx[i]->setVisible(true, true);
    }
    if (blindOn) {
        // The half roll stays: the ship flies on upside down until levelled or turned back.
        shipNode->setVisible(true, true);
        pigNode->setVisible(false, true);
        if (!holding) ghostCrateNode->setVisible(false, true);
        blindOn = false;
    }
    drunkOn = false;
    malusActive = false;
    modeChanged = true;
}

void Navicella::togglePilotMode()
{
    modeSwitchDelay = MODE_SWITCH_COOLDOWN_SECONDS;
    modeChanged = true;
    if (pilotMode == NAVIGATOR_MODE) {
        pilotMode = PRECISION_MODE;
        // The ship is brought level before it can be flown in this mode.
        levelRoll = true;
        levelPitch = true;
        controlsLocked = true;
        showMessage("Precision Mode", MODE_MESSAGE_SECONDS);
    } else {
        // A levelling under way runs on to its end.
        pilotMode = NAVIGATOR_MODE;
        showMessage("Navigator Mode", MODE_MESSAGE_SECONDS);
    }
}

void Navicella::showMessage(std::string text, float seconds)
{
    setCaption(media::MESSAGE_ELEMENT, text);
    messageTime = seconds;
}
