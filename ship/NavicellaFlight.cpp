// How the ship flies: coasting, the two control schemes, the speed rules they share, the
// malus test actions, and putting the flight parameters back after a mode switch or a malus.
// Thrust, brake, drag and reverse steps are per frame, not per second: that is the game's feel.
#include "ship/Navicella.h"

#include "ship/ShipTuning.h"

#include <OgreSceneNode.h>

using namespace ship;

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

void Navicella::flyNavigator(float elapsedSeconds)
{
    if (!controlsLocked) {
        if (actions.held(Action::THRUST)) applyThrust(elapsedSeconds);
        if (actions.held(Action::BRAKE)) applyBrake();
        // With the nose along +Z and +Y up, a positive pitch lowers the nose. The turns go as far
        // as a pad's stick is pushed; a key pushes all the way.
        if (actions.held(Action::NOSE_DOWN)) {
            shipNode->pitch(Ogre::Radian(pitchRate * elapsedSeconds * actions.amount(Action::NOSE_DOWN)), Ogre::Node::TS_LOCAL);
        }
        if (actions.held(Action::NOSE_UP)) {
            shipNode->pitch(Ogre::Radian(-pitchRate * elapsedSeconds * actions.amount(Action::NOSE_UP)), Ogre::Node::TS_LOCAL);
        }
        if (actions.held(Action::ROLL_LEFT)) {
            shipNode->roll(Ogre::Radian(-rollRate * elapsedSeconds * actions.amount(Action::ROLL_LEFT)), Ogre::Node::TS_LOCAL);
        }
        if (actions.held(Action::ROLL_RIGHT)) {
            shipNode->roll(Ogre::Radian(rollRate * elapsedSeconds * actions.amount(Action::ROLL_RIGHT)), Ogre::Node::TS_LOCAL);
        }
    }
    readMalusTestActions();
}

void Navicella::flyPrecision(float elapsedSeconds)
{
    // Until the roll is level, nothing but coasting moves the ship.
    if (levelRoll && levelPitch) return;
    if (!controlsLocked) {
        if (actions.held(Action::FORWARD)) applyThrust(elapsedSeconds);
        if (actions.held(Action::REVERSE)) applyReverse(elapsedSeconds);
        // Steering while backing turns the nose the other way, as with a car.
        const int turn = reversing ? -1 : 1;
        if (actions.held(Action::TURN_LEFT)) {
            shipNode->yaw(Ogre::Radian(turn * yawRate * elapsedSeconds * actions.amount(Action::TURN_LEFT)), Ogre::Node::TS_WORLD);
        }
        if (actions.held(Action::TURN_RIGHT)) {
            shipNode->yaw(Ogre::Radian(-turn * yawRate * elapsedSeconds * actions.amount(Action::TURN_RIGHT)), Ogre::Node::TS_WORLD);
        }
        if (actions.held(Action::RISE)) moveShip(Ogre::Vector3(0, verticalSpeed * elapsedSeconds, 0));
        if (actions.held(Action::SINK)) moveShip(Ogre::Vector3(0, -verticalSpeed * elapsedSeconds, 0));
    }
    readMalusTestActions();
    if (actions.held(Action::PICK_UP) && freeToPickUp()) tryPickup();
    if (!controlsLocked && actions.held(Action::DELIVER)) {
        // A delivery needs only something held and no delivery under way.
        if (holding && !delivering) {
            tryDelivery();
        } else {
            frameFacts.happened.deliveryRefused = DeliveryRefusal::NOTHING_ABOARD;
        }
    }
}

void Navicella::readMalusTestActions()
{
    const bool malusWasActive = malusActive;
    // Each routine sets malusActive, so at most the first held key in this order acts.
    if (!malusActive && actions.held(Action::TEST_TURBO)) activateTurbo();
    if (!malusActive && actions.held(Action::TEST_DRUNK)) activateDrunk();
    if (!malusActive && actions.held(Action::TEST_PIG)) activatePig();
    if (!malusActive && actions.held(Action::TEST_POWER_LOSS)) activatePowerLoss();
    if (!malusActive && actions.held(Action::TEST_BLINDNESS)) activateBlindness();
    if (!malusWasActive && malusActive) noteMalusStarted();
}
