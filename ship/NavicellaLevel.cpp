// Bringing the ship level step by step (roll first, then pitch) and putting one particle
// effect on one node.
#include "ship/Navicella.h"

#include "ship/ShipTuning.h"

#include <OgreMath.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

using namespace ship;

namespace {
// The angles as the engine reports them, in degrees, through a single-precision product.
double rollOf(const Ogre::SceneNode* node)
{
    const float degrees = node->getOrientation().getRoll(true).valueRadians() * Ogre::Math::fRad2Deg;
    return degrees;
}

double pitchOf(const Ogre::SceneNode* node)
{
    const float degrees = node->getOrientation().getPitch(true).valueRadians() * Ogre::Math::fRad2Deg;
    return degrees;
}
}  // namespace

void Navicella::levelAttitude(float elapsedSeconds)
{
    pitchDegrees = pitchOf(shipNode);
    rollDegrees = rollOf(shipNode);

    if (levelRoll) {
        const bool rollUp = rollDegrees < 0;
        const int signedRate = rollUp ? rollRate : -rollRate;
        shipNode->roll(Ogre::Radian(signedRate * elapsedSeconds), Ogre::Node::TS_LOCAL);
        const double roll = rollOf(shipNode);
        // The end test follows the side the roll was measured on, not the sign of the turn:
        // with the drunk malus's negative rate the ship turns away from level until the
        // angle wraps past 180 degrees and changes sign. The step may overshoot zero by up
        // to one frame's turn; that is how it ends.
        if (rollUp ? roll >= 0 : roll <= 0) levelRoll = false;
    }

    if (levelPitch && !levelRoll) {
        const double roll = rollOf(shipNode);
        const bool upsideDown = roll <= -UPSIDE_DOWN_DEGREES || roll >= UPSIDE_DOWN_DEGREES;
        const bool pitchUp = pitchDegrees < 0;
        float step = (pitchUp ? pitchRate : -pitchRate) * elapsedSeconds;
        if (upsideDown) step = -step;
        shipNode->pitch(Ogre::Radian(step), Ogre::Node::TS_LOCAL);
        const double pitch = pitchOf(shipNode);
        if (pitchUp ? pitch >= 0 : pitch <= 0) levelPitch = false;
    }

    if (!levelPitch && !levelRoll) controlsLocked = false;
}

void Navicella::attachEffect(Ogre::SceneNode* node, Ogre::ParticleSystem* system)
{
    // The system may burn on another node still; it can hang on one node only.
    if (system->isAttached() && system->getParentSceneNode() != node) {
        system->getParentSceneNode()->detachObject(system);
    }
    node->detachAllObjects();
    node->attachObject(system);
    node->setVisible(true, true);
}

void Navicella::detachEffect(Ogre::SceneNode* node, Ogre::ParticleSystem* system)
{
    system->clear();
    // The engine's detach clears the system's parent even when it hangs on another node,
    // which would drop it from the scene while that node still lists it.
    if (system->getParentSceneNode() == node) node->detachObject(system);
}
