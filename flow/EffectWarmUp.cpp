// The warm-up draws copies of the late effects into the window's back buffer and never swaps
// it: the frame that follows clears that buffer and draws the title as always, so the player
// sees nothing of it. It runs once the first title frame is shown, not at load, so that frame
// is not kept waiting for it; and at the end of a frame, so the time it takes falls before the
// next frame's input, like any slow frame, instead of inside a frame that has read its clock
// and is about to take an Enter (which would shorten Enter's lockout by that time).
// The copies are drawn from the finale's vantage point: the finale's first frame shows the
// whole course from there, and the drawing states of that view, more than the portal's or the
// fireworks', are what the renderer would otherwise build during that frame.
#include "flow/EffectWarmUp.h"

#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "flow/ExtendedCamera.h"
#include "flow/FinaleView.h"
#include "flow/SeeThroughHull.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreParticle.h>
#include <OgreParticleSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <string>
#include <vector>

namespace {
// Far enough ahead to be inside the view whatever the copies' size.
constexpr float AHEAD_UNITS = 400.0f;
constexpr const char* NAME_PREFIX = "WarmUp/";

struct EntityCopy {
    const char* mesh;
    const char* material;  // nullptr: the mesh's own
};
constexpr EntityCopy ENTITY_COPIES[] = {
    {media::PIG_MESH, nullptr},
    {media::PORTAL_MESH, media::PORTAL_MATERIAL},
    {media::MARKER_MESH, media::VISITED_MATERIAL},
    {media::CRATE_MESH, media::CRATE_MATERIAL},
};
constexpr const char* PARTICLE_COPIES[] = {media::FIRE_TEMPLATE, media::TRAIL_TEMPLATE,
                                           media::VICTORY_TEMPLATE};
}  // namespace

EffectWarmUp::EffectWarmUp(Ogre::RenderWindow* window, Ogre::SceneManager* sceneMgr, Ogre::Camera* camera)
    : window(window), sceneMgr(sceneMgr), camera(camera)
{
}

bool EffectWarmUp::frameEnded(const Ogre::FrameEvent&)
{
    // The engine reports a frame ended after swapping it onto the screen.
    drawUnseen();
    Ogre::Root::getSingleton().removeFrameListener(this);
    return true;
}

void EffectWarmUp::drawUnseen()
{
    Ogre::SceneNode* cameraNode = camera->getParentSceneNode();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The finale aims the camera itself, not its node: that is what is put back.
    const Ogre::Quaternion cameraOrientation = camera->getOrientation();
#pragma GCC diagnostic pop
    const Ogre::Vector3 ownPosition = ExtendedCamera::ownPosition(*camera);
    cameraNode->detachObject(camera);
    aimAtFinale(camera, sceneMgr, ownPosition);
    Ogre::SceneNode* node = sceneMgr->getRootSceneNode()->createChildSceneNode(
        camera->getDerivedPosition() + camera->getDerivedDirection() * AHEAD_UNITS);
    std::vector<Ogre::Entity*> entities;
    std::vector<Ogre::ParticleSystem*> systems;
    for (const EntityCopy& copy : ENTITY_COPIES) {
        Ogre::Entity* entity = createEntity(sceneMgr, NAME_PREFIX + std::string(copy.mesh), copy.mesh);
        if (copy.material) applyMaterial(entity, copy.material);
        node->attachObject(entity);
        entities.push_back(entity);
    }
    // The hull as it fades in Precision mode when it stands before what the player is after.
    Ogre::Entity* hull = createEntity(sceneMgr, NAME_PREFIX + std::string("SeeThroughHull"), media::SHIP_MESH);
    for (Ogre::SubEntity* part : hull->getSubEntities()) part->setMaterial(SeeThroughHull::seeThroughCopy(part->getMaterial()));
    node->attachObject(hull);
    entities.push_back(hull);
    for (const char* effect : PARTICLE_COPIES) {
        // One still particle shows the renderer the effect's state. Made by hand, without the
        // emitters and affectors, so the warm-up draws no random number: the game's sequence
        // goes on as if it had never run.
        Ogre::ParticleSystem* system = createParticleSystem(sceneMgr, NAME_PREFIX + std::string(effect), effect);
        system->setEmitting(false);
        system->removeAllAffectors();
        node->attachObject(system);
        system->_update(0);  // sets up the particle pool and the renderer
        // A trail keeps its particles in its node's space: there the node's own place is zero.
        if (Ogre::Particle* particle = system->createParticle()) {
            particle->mPosition =
                system->getKeepParticlesInLocalSpace() ? Ogre::Vector3::ZERO : node->_getDerivedPosition();
        }
        system->_updateBounds();
        systems.push_back(system);
    }

    window->update(false);

    node->detachAllObjects();
    for (Ogre::Entity* entity : entities) sceneMgr->destroyEntity(entity);
    for (Ogre::ParticleSystem* system : systems) sceneMgr->destroyParticleSystem(system);
    sceneMgr->destroySceneNode(node);

    camera->getParentSceneNode()->detachObject(camera);
    cameraNode->attachObject(camera);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    camera->setOrientation(cameraOrientation);
#pragma GCC diagnostic pop
}
