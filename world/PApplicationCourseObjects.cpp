// Stage 2 of the world: the central ring, the crates and the look-alike malus boxes at random
// places; only the kind code in each entity's query flags tells a box from a crate.
#include "app/PApplication.h"
#include "ship/MalusKinds.h"
#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/RingShape.h"
#include "common/SceneNames.h"

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

namespace {
const Ogre::Vector3 RING_SCALE(ringshape::PLANE_SCALE, ringshape::AXIS_SCALE, ringshape::PLANE_SCALE);
// Half the side of the cube the course objects are scattered in, in world units.
constexpr float SCATTER_HALF_WIDTH = 5000.0f;
constexpr float CRATE_SCALE = 100.0f;

Ogre::Vector3 randomPosition()
{
    // Three statements, not one expression: the draws must come in x, y, z order.
    const float x = Ogre::Math::RangeRandom(-SCATTER_HALF_WIDTH, SCATTER_HALF_WIDTH);
    const float y = Ogre::Math::RangeRandom(-SCATTER_HALF_WIDTH, SCATTER_HALF_WIDTH);
    const float z = Ogre::Math::RangeRandom(-SCATTER_HALF_WIDTH, SCATTER_HALF_WIDTH);
    return Ogre::Vector3(x, y, z);
}

void placeBox(Ogre::SceneManager* sceneMgr, const std::string& nodeName,
              const std::string& entityName, std::uint32_t kind)
{
    const Ogre::Vector3 position = randomPosition();
    Ogre::SceneNode* node = sceneMgr->getRootSceneNode()->createChildSceneNode(
        nodeName, position, Ogre::Quaternion::IDENTITY);
    Ogre::Entity* entity = createEntity(sceneMgr, entityName, media::CRATE_MESH);
    applyMaterial(entity, media::CRATE_MATERIAL);
    entity->setQueryFlags(kind);
    node->attachObject(entity);
    node->scale(CRATE_SCALE, CRATE_SCALE, CRATE_SCALE);
}
}  // namespace

void PApplication::createCourseObjects()
{
    Ogre::SceneNode* ringNode = sceneMgr->getRootSceneNode()->createChildSceneNode(
        scene::RING_NODE, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    Ogre::Entity* ring = createEntity(sceneMgr, scene::RING_ENTITY, media::RING_MESH);
    applyMaterial(ring, media::METAL_MATERIAL);
    ringNode->attachObject(ring);
    ringNode->scale(RING_SCALE);

    for (int i = 0; i < CRATE_COUNT; ++i) {
        placeBox(sceneMgr, scene::crateNode(i), Ogre::StringConverter::toString(i), KIND_CRATE);
    }
    for (const ship::MalusKind& kind : ship::MALUS_KINDS) {
        for (int i = 0; i < MALUS_BOXES_PER_KIND; ++i) {
            placeBox(sceneMgr, scene::malusNode(kind.nameWord, i), scene::malusEntity(kind.nameWord, i), kind.code);
        }
    }
}
