// The five ten-second maluses, their end, the switch between the piloting modes and the
// timed message on the HUD.
#include "ship/Navicella.h"

#include "ship/MalusKinds.h"
#include "ship/ShipTuning.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerTexts.h"

#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

using namespace ship;

namespace {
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
void startMalus(Navicella& ship, const MalusKind& kind)
{
    ship.malusActive = true;
    ship.*kind.inForce = true;
    if (ship.malusTime == 0) ship.malusTime = MALUS_TIME_FULL;
    writeMalusValues(ship, *kind.values);
}

constexpr const MalusKind& TURBO = *malusKind(KIND_TURBO);
constexpr const MalusKind& DRUNK = *malusKind(KIND_INVERTED);
constexpr const MalusKind& PIG = *malusKind(KIND_PIG);
constexpr const MalusKind& POWER_LOSS = *malusKind(KIND_SLOWMOTION);
constexpr const MalusKind& BLINDNESS = *malusKind(KIND_INVISIBLE);
}  // namespace

void Navicella::activateTurbo()
{
    if (!turboOn) {
        showMessage(TURBO.message, MALUS_MESSAGE_SECONDS);
        attachEffect(turboSxNode, turboSx);
        attachEffect(turboDxNode, turboDx);
    }
    startMalus(*this, TURBO);
}

void Navicella::activateDrunk()
{
    if (!drunkOn) showMessage(DRUNK.message, MALUS_MESSAGE_SECONDS);
    startMalus(*this, DRUNK);
}

void Navicella::activatePig()
{
    if (!pigOn) {
        showMessage(PIG.message, MALUS_MESSAGE_SECONDS);
        shipNode->setVisible(false, true);
        pigNode->setVisible(true, true);
        // Locked once, when the pig appears. The mode-change step calls this routine again
        // every frame after a mode switch; locking there too would undo the levelling's
        // unlock at once, and a pig levelled in Precision mode could never be flown.
        controlsLocked = true;
    }
    startMalus(*this, PIG);
}

void Navicella::activatePowerLoss()
{
    if (!powerLossOn) {
        showMessage(POWER_LOSS.message, MALUS_MESSAGE_SECONDS);
        for (int i = TRAILS_BURNING_IN_POWER_LOSS; i < TRAILS_PER_SIDE; ++i) {
            trailNodesDx[i]->setVisible(false, true);
        }
        for (int i = TRAILS_BURNING_IN_POWER_LOSS; i < TRAILS_PER_SIDE; ++i) {
            trailNodesSx[i]->setVisible(false, true);
        }
    }
    startMalus(*this, POWER_LOSS);
}

void Navicella::activateBlindness()
{
    if (!blindOn) {
        shipNode->rotate(Ogre::Vector3(0, 0, 1), Ogre::Degree(BLINDNESS_ROLL_DEGREES),
                         Ogre::Node::TS_LOCAL);
        showMessage(BLINDNESS.message, MALUS_MESSAGE_SECONDS);
        shipNode->setVisible(false, true);
    }
    startMalus(*this, BLINDNESS);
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
        for (int i = TRAILS_BURNING_IN_POWER_LOSS; i < TRAILS_PER_SIDE; ++i) {
            trailNodesDx[i]->setVisible(true, true);
        }
        for (int i = TRAILS_BURNING_IN_POWER_LOSS; i < TRAILS_PER_SIDE; ++i) {
            trailNodesSx[i]->setVisible(true, true);
        }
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
    frameFacts.happened.malusEnded = true;
}

void Navicella::noteMalusStarted()
{
    for (const MalusKind& kind : MALUS_KINDS) {
        if (this->*kind.inForce) frameFacts.happened.malusStarted = kind.code;
    }
}

void Navicella::togglePilotMode()
{
    frameFacts.happened.modeSwitched = true;
    modeSwitchDelay = MODE_SWITCH_COOLDOWN_SECONDS;
    modeChanged = true;
    if (pilotMode == NAVIGATOR_MODE) {
        pilotMode = PRECISION_MODE;
        // The ship is brought level before it can be flown in this mode.
        levelRoll = true;
        levelPitch = true;
        controlsLocked = true;
        showMessage(text::PRECISION_MODE_MESSAGE, MODE_MESSAGE_SECONDS);
    } else {
        // A levelling under way runs on to its end.
        pilotMode = NAVIGATOR_MODE;
        showMessage(text::NAVIGATOR_MODE_MESSAGE, MODE_MESSAGE_SECONDS);
    }
}

void Navicella::showMessage(std::string text, float seconds)
{
    setCaption(media::MESSAGE_ELEMENT, text);
    messageTime = seconds;
}
