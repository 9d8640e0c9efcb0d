// Stage 3 of the world: the spinning "Stargate" group with 24 mission markers on a circle,
// up to 12 of them already visited, two gate rings and the portal kept hidden for the finale.
#include "app/PApplication.h"
#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace {
// Radians, not degrees: the markers land around the circle in a scattered order.
constexpr double MARKER_ANGLE_STEP_RADIANS = 14.4;
constexpr float MARKER_CIRCLE_RADIUS = 1000.0f;
constexpr float MARKER_SCALE = 100.0f;
// A draw above zero from this range makes a marker start visited: about one in two.
constexpr float GREEN_DRAW_LOW = -5.0f;
constexpr float GREEN_DRAW_HIGH = 5.0f;
constexpr float GATE_SCALE = 1100.0f;
constexpr float GATE_TURN_DEGREES = 90.0f;

// Gates and portal lie in the YZ plane of their mesh; a quarter turn about Y makes them
// frame the marker circle in the XY plane.
Ogre::SceneNode* placeGate(Ogre::SceneNode* node, Ogre::Entity* entity)
{
    node->attachObject(entity);
    node->scale(GATE_SCALE, GATE_SCALE, GATE_SCALE);
    node->rotate(Ogre::Vector3(0, 1, 0), Ogre::Radian(GATE_TURN_DEGREES * Ogre::Math::fDeg2Rad),
                 Ogre::Node::TS_LOCAL);
    return node;
}
}  // namespace

void PApplication::createMissionMarkers()
{
    stargateNode = sceneMgr->getRootSceneNode()->createChildSceneNode(
        scene::STARGATE_NODE, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    Ogre::SceneNode* markerRing = stargateNode->createChildSceneNode(
        scene::MARKER_RING_NODE, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);

    int greenLeft = MAX_GREEN_AT_START;
    for (int i = 0; i < MARKER_COUNT; ++i) {
        const float theta = i * MARKER_ANGLE_STEP_RADIANS;
        Ogre::SceneNode* node = markerRing->createChildSceneNode(
            scene::markerNode(i),
            Ogre::Vector3(MARKER_CIRCLE_RADIUS * Ogre::Math::Cos(theta, false),
                          MARKER_CIRCLE_RADIUS * Ogre::Math::Sin(theta, false), 0),
            Ogre::Quaternion::IDENTITY);
        Ogre::Entity* marker = createEntity(sceneMgr, scene::markerEntity(i), media::MARKER_MESH);
        // Once twelve are green no more values are drawn.
        const bool startsVisited =
            greenLeft > 0 && Ogre::Math::RangeRandom(GREEN_DRAW_LOW, GREEN_DRAW_HIGH) > 0;
        if (startsVisited) {
            applyMaterial(marker, media::VISITED_MATERIAL);
            --greenLeft;
            markerFlags[i] = false;
        } else {
            marker->setQueryFlags(KIND_MARKER);
            markerFlags[i] = true;
        }
        node->attachObject(marker);
        node->scale(MARKER_SCALE, MARKER_SCALE, MARKER_SCALE);
    }

    // Entity first, then node, for each gate.
    Ogre::Entity* gate2 = createEntity(sceneMgr, scene::STARGATE2_ENTITY, media::STARGATE2_MESH);
    applyMaterial(gate2, media::METAL_MATERIAL);
    scratchNode = placeGate(stargateNode->createChildSceneNode(), gate2);

    Ogre::Entity* gate1 = createEntity(sceneMgr, scene::STARGATE1_ENTITY, media::STARGATE1_MESH);
    applyMaterial(gate1, media::METAL_MATERIAL);
    scratchNode = placeGate(stargateNode->createChildSceneNode(), gate1);

    Ogre::Entity* portal = createEntity(sceneMgr, scene::PORTAL_ENTITY, media::PORTAL_MESH);
    applyMaterial(portal, media::PORTAL_MATERIAL);
    scratchNode = placeGate(stargateNode->createChildSceneNode(
                                scene::PORTAL_NODE, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY),
                            portal);
    scratchNode->setVisible(false, true);
}
