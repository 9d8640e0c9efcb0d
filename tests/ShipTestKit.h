// The ship fixture for the flight tests: the real world, the ship driven through update()
// on the fake devices, and the measures the tests share.
#pragma once

#include "tests/HeadlessEngine.h"

#include "ship/Navicella.h"

#include <OgreMath.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace shiptest {
inline constexpr float FRAME = 0.02f;
// A frame's turn at rate 2 and 0.02 s.
inline constexpr float TURN = 0.04f;

// Tight enough to tell apart orientations a hundredth of a radian apart.
inline bool sameOrientation(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    return a.orientationEquals(b, 1e-6f);
}

inline Ogre::Quaternion about(const Ogre::Vector3& axis, float radians)
{
    return Ogre::Quaternion(Ogre::Radian(radians), axis);
}

inline double rollDegreesOf(const Ogre::SceneNode* node)
{
    return node->getOrientation().getRoll(true).valueDegrees();
}

inline double pitchDegreesOf(const Ogre::SceneNode* node)
{
    return node->getOrientation().getPitch(true).valueDegrees();
}

inline bool visible(Ogre::SceneNode* node)
{
    return node->getAttachedObject(0)->getVisible();
}

class ShipTest : public ::testing::Test {
public:
    World world;
    Navicella& ship = *world.ship();

    bool step(float dt = FRAME) { return ship.update(dt, world.actions()); }

    // In Precision mode, level and free, as after a finished levelling.
    void enterPrecisionLevelled()
    {
        ship.pilotMode = 1;
        ship.applyPrecisionPreset();
        ship.modeChanged = false;
    }

    std::set<std::string> burningTrails()
    {
        std::set<std::string> names;
        for (int i = 0; i < ship::TRAILS_PER_SIDE; ++i) {
            if (ship.trailsSx[i]->getVisible()) names.insert(ship.trailsSx[i]->getName());
            if (ship.trailsDx[i]->getVisible()) names.insert(ship.trailsDx[i]->getName());
        }
        return names;
    }
};
}  // namespace shiptest
