// The copy is built from the ship's own mesh and the see-through copies of its materials, so it
// draws in the same states as the ship's faded hull.
#include "ghost/GhostShip.h"

#include "ghost/GhostNames.h"
#include "ship/ShipTuning.h"
#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "common/SeeThroughMaterial.h"

#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

namespace {
// Faint enough to read as a ghost over the course, plain enough to follow.
constexpr float GHOST_ALPHA = 0.35f;
// Its flames: the first trail of each engine, where the ship's first trails burn.
constexpr int GHOST_FLAME_TRAIL = 0;
}  // namespace

void GhostShip::build(Ogre::SceneManager* sceneMgr)
{
    node = sceneMgr->getRootSceneNode()->createChildSceneNode(ghost::SHIP_NODE, Ogre::Vector3::ZERO,
                                                              Ogre::Quaternion::IDENTITY);
    Ogre::Entity* hull = createEntity(sceneMgr, ghost::SHIP_ENTITY, media::SHIP_MESH);
    hull->setQueryFlags(0);
    for (Ogre::SubEntity* part : hull->getSubEntities()) {
        // A copy of its own, so that its fading never fades the ship's hull.
        materials.push_back(seeThroughCopy(part->getMaterial(), ghost::MATERIAL_SUFFIX, GHOST_ALPHA));
        part->setMaterial(materials.back());
    }
    node->attachObject(hull);
    const struct {
        const char* name;
        int side;
    } flamesAt[] = {{ghost::FLAME_SX, 1}, {ghost::FLAME_DX, -1}};
    for (const auto& flame : flamesAt) {
        Ogre::ParticleSystem* system = createParticleSystem(sceneMgr, flame.name, media::TRAIL_TEMPLATE);
        system->setQueryFlags(0);
        node->createChildSceneNode(ship::trailPosition(flame.side, GHOST_FLAME_TRAIL), Ogre::Quaternion::IDENTITY)
            ->attachObject(system);
        flameSystems.push_back(system);
    }
    hide();
}

void GhostShip::place(const GhostPose& pose, float presence, bool shown)
{
    if (!node) return;
    if (!shown || presence <= 0) {
        hide();
        return;
    }
    node->setPosition(pose.position);
    node->setOrientation(pose.orientation);
    // The alpha is set only when it changes: in the race it stays as it is.
    if (presence != presenceShown) {
        presenceShown = presence;
        for (const Ogre::MaterialPtr& material : materials) setSeeThroughAlpha(material, GHOST_ALPHA * presence);
    }
    // Its engines burn while it races, and go out as it fades.
    burn(presence >= 1);
    if (!isVisible) {
        node->setVisible(true, true);
        isVisible = true;
    }
}

void GhostShip::hide()
{
    if (!node) return;
    node->setVisible(false, true);
    isVisible = false;
    // A hidden ghost's flames make no more sparks.
    burn(false);
}

void GhostShip::burn(bool on)
{
    if (on == flamesBurning) return;
    flamesBurning = on;
    for (Ogre::ParticleSystem* flame : flameSystems) flame->setEmitting(on);
}
