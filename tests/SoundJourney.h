// A scripted game heard through the loopback ear: the course the same in every run, its crates
// and boxes parked far off so that nothing is in reach by chance, the ship in Precision mode.
#pragma once

#include "common/NodePosition.h"
#include "common/SceneNames.h"
#include "ship/MalusKinds.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"
#include "tests/SoundEar.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace soundtest {

// A game on the play screen, in Precision mode from its first play frame, the course's
// crates and boxes parked far off so that nothing is in reach by chance.
// The course is laid out from the C library's random numbers: both runs get the same one.
struct SameCourse {
    SameCourse() { std::srand(26); }
};

struct Journey {
    SameCourse course;
    World world;
    Ear ear{world};
    Navicella& ship = *world.ship();

    // On the play screen from its first frame, or still on the title.
    explicit Journey(bool intoPlay = true)
    {
        int i = 0;
        for (const auto& entry : world.sceneMgr()->getMovableObjects("Entity")) {
            if (!ship::isPickable(entry.second->getQueryFlags())) continue;
            entry.second->getParentSceneNode()->setPosition(-9000 + 400.0f * static_cast<float>(i++), -9000, -9000);
        }
        ship.pilotMode = ship::PRECISION_MODE;
        ship.applyPrecisionPreset();
        if (intoPlay) {
            EXPECT_TRUE(ear.enterPlay());
        }
    }
    Ogre::SceneNode* node(const std::string& name) { return world.sceneMgr()->getSceneNode(name); }
    void placeNearShip(const std::string& name) { node(name)->setPosition(ship.shipNode->getPosition() + Ogre::Vector3(0, 150, 0)); }
    void click(OIS::MouseButtonID button)
    {
        world.mouse.hold(button);
        ear.frame();
        world.mouse.release(button);
    }
};

// The ship 500 units behind the first open marker, its nose on it or turned away by `degrees`.
inline void aimAtOpenMarker(Journey& j, float degrees = 0)
{
    int marker = 0;
    while (!j.world.markerFlags()[marker]) ++marker;
    const Ogre::Vector3 at = worldPosition(j.node(scene::markerNode(marker)));
    j.ship.shipNode->setPosition(at - Ogre::Vector3(0, 0, 500));
    j.ship.shipNode->setOrientation(Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y));
    j.world.updateSceneGraph();
}

}  // namespace soundtest
