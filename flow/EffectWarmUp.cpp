// The warm-up draws copies of the late effects into the window's back buffer and never swaps
// it: the title frame drawn next covers every pixel as always, so the player sees nothing of
// it. Everything is drawn from the finale's vantage point: the finale's first frame shows the
// whole course from there, and the drawing states of that view, more than the portal's or the
// fireworks', are what the renderer would otherwise build during that frame. Building one
// state, even from the renderer's cache, can take as long as a whole title frame, so each part
// holds one: the course's objects that share a set of materials, or one material of one
// effect's copy. A part is drawn into a small corner of the window: the states are the same
// whatever the size, the pixels far fewer.
// The parts come one after each title frame shown, so no frame is longer by more than one state
// and an Enter waits for one at most; and at the end of a frame, so the time a part takes falls
// before the next frame's input, like any slow frame, instead of inside a frame that has read
// its clock and is about to take an Enter (which would shorten Enter's lockout by that time).
// The title shows no more pictures a second than a display does, so a part mostly fills time
// the frame would have waited anyway; none goes before the first title frame, which would make
// every start longer by it.
#include "flow/EffectWarmUp.h"

#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "flow/ExtendedCamera.h"
#include "flow/FinaleView.h"
#include "flow/SeeThroughHull.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreParticle.h>
#include <OgreParticleSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreViewport.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Far enough ahead to be inside the view whatever the copies' size.
constexpr float AHEAD_UNITS = 400.0f;
constexpr const char* NAME_PREFIX = "WarmUp/";
// The share of the window's width and height the unseen drawing covers.
constexpr float DRAWN_SHARE = 1.0f / 16.0f;
constexpr const char* PARTICLE_TYPE = "ParticleSystem";
constexpr const char* DRAWN_TYPES[] = {"Entity", PARTICLE_TYPE};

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
// The copy of the whole ship whose materials are the see-through ones.
constexpr int HULL_COPY = int(std::size(ENTITY_COPIES));

// What an object is drawn with: its sub-entities' materials in order, or its particles'.
// Objects that read the same are drawn with the same states.
std::vector<std::string> drawnMaterials(Ogre::MovableObject* object)
{
    if (object->getMovableType() == PARTICLE_TYPE) return {static_cast<Ogre::ParticleSystem*>(object)->getMaterialName()};
    std::vector<std::string> names;
    for (Ogre::SubEntity* part : static_cast<Ogre::Entity*>(object)->getSubEntities()) names.push_back(part->getMaterialName());
    return names;
}

Ogre::MeshPtr meshOf(const char* mesh)
{
    return Ogre::MeshManager::getSingleton().getByName(mesh);
}
}  // namespace

EffectWarmUp::EffectWarmUp(Ogre::RenderWindow* window, Ogre::SceneManager* sceneMgr, Ogre::Camera* camera)
    : window(window), sceneMgr(sceneMgr), camera(camera)
{
    planCourse();
    planCopies();
}

int EffectWarmUp::partCount() const
{
    return int(parts.size());
}

void EffectWarmUp::planCourse()
{
    // Every object the course has, shown or not yet: one that is hidden when its turn comes is
    // simply not drawn.
    std::vector<std::vector<std::string>> planned;
    for (const char* type : DRAWN_TYPES) {
        for (const auto& entry : sceneMgr->getMovableObjects(type)) {
            std::vector<std::string> materials = drawnMaterials(entry.second);
            if (std::find(planned.begin(), planned.end(), materials) != planned.end()) continue;
            planned.push_back(materials);
            parts.push_back({std::move(materials)});
        }
    }
}

void EffectWarmUp::planCopies()
{
    // The entities' copies and the see-through hull, one sub-entity a part; the particle effects
    // whole.
    for (int copy = 0; copy <= HULL_COPY; ++copy) {
        const Ogre::MeshPtr mesh = meshOf(copy < HULL_COPY ? ENTITY_COPIES[copy].mesh : media::SHIP_MESH);
        for (unsigned subEntity = 0; subEntity < mesh->getNumSubMeshes(); ++subEntity) parts.push_back({{}, copy, subEntity});
    }
    for (int particles = 0; particles < int(std::size(PARTICLE_COPIES)); ++particles) parts.push_back({{}, HULL_COPY + 1 + particles});
}

bool EffectWarmUp::frameEnded(const Ogre::FrameEvent&)
{
    // The engine reports a frame ended after swapping it onto the screen.
    if (!finished()) drawUnseen(parts[nextPart++]);
    if (finished()) Ogre::Root::getSingleton().removeFrameListener(this);
    return true;
}

void EffectWarmUp::makeCopy(int effect, unsigned subEntity, Ogre::SceneNode* node)
{
    if (effect <= HULL_COPY) {
        Ogre::Entity* entity;
        if (effect < HULL_COPY) {
            const EntityCopy& copy = ENTITY_COPIES[effect];
            entity = createEntity(sceneMgr, NAME_PREFIX + std::string(copy.mesh), copy.mesh);
            if (copy.material) applyMaterial(entity, copy.material);
        } else {
            // The hull as it fades in Precision mode when it stands before what the player is after.
            entity = createEntity(sceneMgr, NAME_PREFIX + std::string("SeeThroughHull"), media::SHIP_MESH);
            for (Ogre::SubEntity* part : entity->getSubEntities()) part->setMaterial(SeeThroughHull::seeThroughCopy(part->getMaterial()));
        }
        for (unsigned i = 0; i < entity->getNumSubEntities(); ++i) entity->getSubEntity(i)->setVisible(i == subEntity);
        node->attachObject(entity);
        return;
    }
    const int particles = effect - HULL_COPY - 1;
    // One still particle shows the renderer the effect's state. Made by hand, without the
    // emitters and affectors, so the warm-up draws no random number: the game's sequence
    // goes on as if it had never run.
    const char* effectName = PARTICLE_COPIES[particles];
    Ogre::ParticleSystem* system = createParticleSystem(sceneMgr, NAME_PREFIX + std::string(effectName), effectName);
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
}

void EffectWarmUp::drawUnseen(const Part& part)
{
    // A camera of the warm-up's own on the finale's vantage point, with the game camera's lens:
    // the game camera, its node and its aim are never touched, so the next frame finds them
    // as this one left them.
    Ogre::Camera* vantage = sceneMgr->createCamera(NAME_PREFIX + std::string("Camera"));
    vantage->setFOVy(camera->getFOVy());
    vantage->setAspectRatio(camera->getAspectRatio());
    vantage->setNearClipDistance(camera->getNearClipDistance());
    vantage->setFarClipDistance(camera->getFarClipDistance());
    aimAtFinale(vantage, sceneMgr, ExtendedCamera::ownPosition(*camera));
    Ogre::SceneNode* node = sceneMgr->getRootSceneNode()->createChildSceneNode(
        vantage->getDerivedPosition() + vantage->getDerivedDirection() * AHEAD_UNITS);
    if (part.copy != NO_COPY) makeCopy(part.copy, part.subEntity, node);
    // Only this part's objects are drawn: the others shown are hidden until it is done.
    std::vector<Ogre::MovableObject*> hidden;
    for (const char* type : DRAWN_TYPES) {
        for (const auto& entry : sceneMgr->getMovableObjects(type)) {
            Ogre::MovableObject* object = entry.second;
            const bool ours = part.copy == NO_COPY ? drawnMaterials(object) == part.materials
                                                   : object->getParentSceneNode() == node;
            if (ours || !object->getVisible()) continue;
            object->setVisible(false);
            hidden.push_back(object);
        }
    }

    // The screens' overlays are the title's own, drawn already; the camera keeps its aspect,
    // so the corner shows what the whole window would.
    Ogre::Viewport* viewport = camera->getViewport();
    const bool overlays = viewport->getOverlaysEnabled();
    const float left = viewport->getLeft(), top = viewport->getTop();
    const float width = viewport->getWidth(), height = viewport->getHeight();
    viewport->setOverlaysEnabled(false);
    viewport->setDimensions(left, top, width * DRAWN_SHARE, height * DRAWN_SHARE);
    viewport->setCamera(vantage);
    window->update(false);
    viewport->setCamera(camera);
    viewport->setDimensions(left, top, width, height);
    viewport->setOverlaysEnabled(overlays);
    for (Ogre::MovableObject* object : hidden) object->setVisible(true);

    // What the copy made: entities, particle systems, and the node itself; then the camera.
    std::vector<Ogre::MovableObject*> made;
    for (Ogre::MovableObject* object : node->getAttachedObjects()) made.push_back(object);
    node->detachAllObjects();
    for (Ogre::MovableObject* object : made) {
        if (object->getMovableType() == PARTICLE_TYPE) sceneMgr->destroyParticleSystem(static_cast<Ogre::ParticleSystem*>(object));
        else sceneMgr->destroyEntity(static_cast<Ogre::Entity*>(object));
    }
    sceneMgr->destroySceneNode(node);
    vantage->getParentSceneNode()->detachObject(vantage);
    sceneMgr->destroyCamera(vantage);
}
