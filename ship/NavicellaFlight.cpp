// How the ship flies: coasting, the two control schemes, the speed rules they share, the
// malus test keys, and putting the flight parameters back after a mode switch or a malus.
// Thrust, brake, drag and reverse steps are per frame, not per second: that is the game's feel.
#include "ship/Navicella.h"

#include "ship/ShipTuning.h"

#include <OISKeyboard.h>
#include <OgreSceneNode.h>

using namespace ship;

namespace {
constexpr int LEFT_BUTTON_BIT = 1 << 0;
constexpr int RIGHT_BUTTON_BIT = 1 << 1;
}  // namespace

void Navicella::moveShip(const Ogre::Vector3& localOffset)
{
    shipNode->translate(shipNode->getOrientation() * localOffset, Ogre::Node::TS_PARENT);
}

void Navicella::coast(float elapsedSeconds)
{
    if (speed <= 0) return;
    if (speed <= drag) {
        speed = 0;
        return;
    }
    speed -= drag;
    moveShip(Ogre::Vector3(0, 0, speed * elapsedSeconds));
}

void Navicella::applyThrust(float elapsedSeconds)
{
    frameFacts.happened.thrusting = true;
    // The cap is tested before the addition, so one step may go past it.
    if (speed < maxSpeed) {
        speed += speedStep;
    } else {
        speed = maxSpeed;
    }
    moveShip(Ogre::Vector3(0, 0, speed * elapsedSeconds));
}

void Navicella::applyBrake()
{
    frameFacts.happened.braking = true;
    if (speed > brakeStep) {
        speed -= brakeStep;
    } else {
        speed = 0;
    }
}

void Navicella::applyReverse(float elapsedSeconds)
{
    reversing = true;
    frameFacts.happened.reversing = true;
    if (reverseSpeed < maxReverseSpeed) {
        reverseSpeed += reverseStep;
    } else {
        reverseSpeed = maxReverseSpeed;
    }
    moveShip(Ogre::Vector3(0, 0, -reverseSpeed * elapsedSeconds));
}

void Navicella::refreshFlightParameters()
{
    if (modeChanged && !malusActive) {
        if (pilotMode == NAVIGATOR_MODE) {
            applyNavigatorPreset();
        } else if (pilotMode == PRECISION_MODE) {
            applyPrecisionPreset();
        }
        modeChanged = false;
    }
    // Under a malus modeChanged stays set, so this re-runs every frame until the malus ends;
    // the routines skip message and look once in force and only write the mode's values.
    if (malusActive && malusTime > 0 && modeChanged) {
        if (turboOn) activateTurbo();
        if (powerLossOn) activatePowerLoss();
        if (pigOn) activatePig();
        if (drunkOn) activateDrunk();
        if (blindOn) activateBlindness();
    }
}

void Navicella::flyNavigator(float elapsedSeconds, OIS::Keyboard* keyboard)
{
    if (!controlsLocked) {
        if (mouseState.buttons & LEFT_BUTTON_BIT) applyThrust(elapsedSeconds);
        if (mouseState.buttons & RIGHT_BUTTON_BIT) applyBrake();
        // With the nose along +Z and +Y up, a positive pitch lowers the nose.
        if (keyboard->isKeyDown(OIS::KC_W)) {
            shipNode->pitch(Ogre::Radian(pitchRate * elapsedSeconds), Ogre::Node::TS_LOCAL);
        }
        if (keyboard->isKeyDown(OIS::KC_S)) {
            shipNode->pitch(Ogre::Radian(-pitchRate * elapsedSeconds), Ogre::Node::TS_LOCAL);
        }
        if (keyboard->isKeyDown(OIS::KC_A)) {
            shipNode->roll(Ogre::Radian(-rollRate * elapsedSeconds), Ogre::Node::TS_LOCAL);
        }
        if (keyboard->isKeyDown(OIS::KC_D)) {
            shipNode->roll(Ogre::Radian(rollRate * elapsedSeconds), Ogre::Node::TS_LOCAL);
        }
    }
    readMalusTestKeys(keyboard);
}

void Navicella::flyPrecision(float elapsedSeconds, OIS::Keyboard* keyboard)
{
    // Until the roll is level, nothing but coasting moves the ship.
    if (levelRoll && levelPitch) return;
    if (!controlsLocked) {
        if (keyboard->isKeyDown(OIS::KC_W)) applyThrust(elapsedSeconds);
        if (keyboard->isKeyDown(OIS::KC_S)) applyReverse(elapsedSeconds);
        // Steering while backing turns the nose the other way, as with a car.
        const int turn = reversing ? -1 : 1;
        if (keyboard->isKeyDown(OIS::KC_A)) {
            shipNode->yaw(Ogre::Radian(turn * yawRate * elapsedSeconds), Ogre::Node::TS_WORLD);
        }
        if (keyboard->isKeyDown(OIS::KC_D)) {
            shipNode->yaw(Ogre::Radian(-turn * yawRate * elapsedSeconds), Ogre::Node::TS_WORLD);
        }
        if (keyboard->isKeyDown(OIS::KC_Q)) moveShip(Ogre::Vector3(0, verticalSpeed * elapsedSeconds, 0));
        if (keyboard->isKeyDown(OIS::KC_E)) moveShip(Ogre::Vector3(0, -verticalSpeed * elapsedSeconds, 0));
    }
    readMalusTestKeys(keyboard);
    if ((mouseState.buttons & LEFT_BUTTON_BIT) && freeToPickUp()) tryPickup();
    if (!controlsLocked && (mouseState.buttons & RIGHT_BUTTON_BIT)) {
        // A delivery needs only something held and no delivery under way.
        if (holding && !delivering) {
            tryDelivery();
        } else {
            frameFacts.happened.deliveryRefused = DeliveryRefusal::NOTHING_ABOARD;
        }
    }
}

void Navicella::readMalusTestKeys(OIS::Keyboard* keyboard)
{
    const bool malusWasActive = malusActive;
    // Each routine sets malusActive, so at most the first held key in this order acts.
    if (!malusActive && keyboard->isKeyDown(OIS::KC_H)) activateTurbo();
    if (!malusActive && keyboard->isKeyDown(OIS::KC_J)) activateDrunk();
    if (!malusActive && keyboard->isKeyDown(OIS::KC_L)) activatePig();
    if (!malusActive && keyboard->isKeyDown(OIS::KC_K)) activatePowerLoss();
    if (!malusActive && keyboard->isKeyDown(OIS::KC_G)) activateBlindness();
    if (!malusWasActive && malusActive) noteMalusStarted();
}
