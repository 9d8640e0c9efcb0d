// The warm-up draws copies of the late effects into the window's back buffer and never swaps
// it: the frame that follows draws the title over every pixel as always, so the player sees
// nothing of it. It starts once the first title frame is shown, not at load, so that frame is
// not kept waiting for it; and it runs at the end of a frame, so the time it takes falls before
// the next frame's input, like any slow frame, instead of inside a frame that has read its
// clock and is about to take an Enter (which would shorten Enter's lockout by that time).
// Everything is drawn from the finale's vantage point: the finale's first frame shows the
// whole course from there, and the drawing states of that view, more than the portal's or the
// fireworks', are what the renderer would otherwise build during that frame. Each frame
// carries one part: a share of the course's objects in that view, or one copy alone, so
// building their states (even from the renderer's cache) never lengthens one frame by much,
// and an Enter waits for one part at most. A part is drawn into a small corner of the window:
// the states are the same whatever the size, the pixels far fewer.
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
#include <OgreViewport.h>

#include <iterator>
#include <string>
#include <vector>

namespace {
// Far enough ahead to be inside the view whatever the copies' size.
constexpr float AHEAD_UNITS = 400.0f;
constexpr const char* NAME_PREFIX = "WarmUp/";
// The share of the window's width and height the unseen drawing covers.
constexpr float DRAWN_SHARE = 1.0f / 16.0f;
// The course seen from the finale's vantage point is drawn in this many shares of its objects.
constexpr int COURSE_SHARES = 3;
constexpr const char* DRAWN_TYPES[] = {"Entity", "ParticleSystem"};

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

int EffectWarmUp::partCount()
{
    // The course's shares, the entities, the see-through hull, the particle effects.
    return COURSE_SHARES + int(std::size(ENTITY_COPIES)) + 1 + int(std::size(PARTICLE_COPIES));
}

bool EffectWarmUp::frameEnded(const Ogre::FrameEvent&)
{
    // The engine reports a frame ended after swapping it onto the screen.
    drawUnseen(nextPart);
    if (++nextPart == partCount()) Ogre::Root::getSingleton().removeFrameListener(this);
    return true;
}

void EffectWarmUp::makeCopy(int effect, Ogre::SceneNode* node)
{
    const int entities = int(std::size(ENTITY_COPIES));
    if (effect < entities) {
        const EntityCopy& copy = ENTITY_COPIES[effect];
        Ogre::Entity* entity = createEntity(sceneMgr, NAME_PREFIX + std::string(copy.mesh), copy.mesh);
        if (copy.material) applyMaterial(entity, copy.material);
        node->attachObject(entity);
        return;
    }
    if (effect == entities) {
        // The hull as it fades in Precision mode when it stands before what the player is after.
        Ogre::Entity* hull = createEntity(sceneMgr, NAME_PREFIX + std::string("SeeThroughHull"), media::SHIP_MESH);
        for (Ogre::SubEntity* part : hull->getSubEntities()) part->setMaterial(SeeThroughHull::seeThroughCopy(part->getMaterial()));
        node->attachObject(hull);
        return;
    }
    const int particles = effect - entities - 1;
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

void EffectWarmUp::drawUnseen(int part)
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
    if (part >= COURSE_SHARES) makeCopy(part - COURSE_SHARES, node);
    // Only this part's objects are drawn: the others shown are hidden until it is done.
    std::vector<Ogre::MovableObject*> hidden;
    int index = 0;
    for (const char* type : DRAWN_TYPES) {
        for (const auto& entry : sceneMgr->getMovableObjects(type)) {
            Ogre::MovableObject* object = entry.second;
            const bool ours = part < COURSE_SHARES ? index++ % COURSE_SHARES == part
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
        if (object->getMovableType() == "ParticleSystem") sceneMgr->destroyParticleSystem(static_cast<Ogre::ParticleSystem*>(object));
        else sceneMgr->destroyEntity(static_cast<Ogre::Entity*>(object));
    }
    sceneMgr->destroySceneNode(node);
    vantage->getParentSceneNode()->detachObject(vantage);
    sceneMgr->destroyCamera(vantage);
}
