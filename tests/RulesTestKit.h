// The fixture for the rules of play: the real world with every course object parked far away
// and never drawn, marker 12 visited and the rest open, the ship in Precision mode.
#pragma once

#include "tests/HeadlessEngine.h"
#include "tests/ScriptedRandom.h"
#include "tests/ServedMarkers.h"

#include "ship/MalusKinds.h"
#include "ship/Navicella.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/NodePosition.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rulestest {

inline constexpr float FRAME = 0.02f;
// Draws made by the course objects before the first marker draw: 3 per crate and box.
inline constexpr int COURSE_DRAWS = 3 * (CRATE_COUNT + ship::MALUS_BOX_COUNT);
inline constexpr int VISITED_MARKER = 12;
// Far from every parked object and from the marker circle.
inline const Ogre::Vector3 SHIP_SPOT(8000, 8000, 8000);
// Inside the 300-unit pickup sphere.
inline const Ogre::Vector3 WITHIN_REACH(0, 150, 0);
inline constexpr int ABSORPTION_FRAMES = 45;
inline constexpr int FIRST_DELIVERY_FRAMES = 44;

class RulesTest : public ::testing::Test {
public:
    // Every course object drawn at the origin, marker 12 visited and the other 23 open.
    ScriptedRandom layout{[](int n) { return n == COURSE_DRAWS + VISITED_MARKER ? 1.0f : 0.5f; }};
    World world;
    Navicella& ship = *world.ship();

    RulesTest()
    {
        // A row far from the ship. Nothing is ever drawn here, so every cached world bound
        // in the engine still sits at the origin.
        int i = 0;
        for (const auto& entry : sceneMgr()->getMovableObjects("Entity")) {
            if (!ship::isPickable(entry.second->getQueryFlags())) continue;
            entry.second->getParentSceneNode()->setPosition(-9000 + 400.0f * i++, -9000, -9000);
        }
        ship.shipNode->setPosition(SHIP_SPOT);
        ship.pilotMode = 1;
        ship.applyPrecisionPreset();
    }

    Ogre::SceneManager* sceneMgr() { return world.sceneMgr(); }
    Ogre::SceneNode* node(const std::string& name) { return sceneMgr()->getSceneNode(name); }
    Ogre::Entity* markerEntity(int i) { return sceneMgr()->getEntity(scene::markerEntity(i)); }
    std::string markerMaterial(int i) { return markerEntity(i)->getSubEntity(0)->getMaterialName(); }

    bool step(float dt = FRAME) { return ship.update(dt, world.actions()); }
    void steps(int frames, float dt = FRAME)
    {
        for (int i = 0; i < frames; ++i) step(dt);
    }

    void placeNearShip(const std::string& nodeName, const Ogre::Vector3& offset = WITHIN_REACH)
    {
        node(nodeName)->setPosition(ship.shipNode->getPosition() + offset);
    }

    // Picks up crate 3 and lets it be absorbed; the ship then carries it.
    void carryCrate()
    {
        placeNearShip(scene::crateNode(3));
        world.mouse.hold(OIS::MB_Left);
        testing::internal::CaptureStdout();
        step();
        world.mouse.release(OIS::MB_Left);
        steps(ABSORPTION_FRAMES);
        ASSERT_EQ(testing::internal::GetCapturedStdout(), "Cassa\n");
        ASSERT_TRUE(ship.holding);
        ASSERT_FALSE(ship.crateShrinking);
    }

    // The ship straight behind marker i, its nose (+Z) on the marker's centre, and the
    // world bounds brought up to date as the rendered frame before would have.
    void aimAt(int i, float distance)
    {
        const Ogre::Vector3 marker = worldPosition(node(std::to_string(i)));
        ship.shipNode->setPosition(marker - Ogre::Vector3(0, 0, distance));
        ship.shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
        world.updateSceneGraph();
    }

    // Marker `open` is the last one to visit: the others already delivered.
    void leaveOnlyMarkerOpen(int open) { serveAllMarkersBut(sceneMgr(), world.markerFlags(), open); }
};

}  // namespace rulestest
