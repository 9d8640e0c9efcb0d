// The checks behind the media the game makes its objects from.
#include "world/CheckedMedia.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <OgreSubMesh.h>

namespace {
// Throws unless a material of this name is registered; it need not be loaded yet. The user
// argument only completes the message: a mesh, template or entity name.
void requireMaterial(const std::string& material, const std::string& user)
{
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material)) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot find material '" + material + "' for '" + user + "'.", "requireMaterial");
    }
}
}  // namespace

// Checks the materials the mesh itself names, so these must exist even when the caller replaces
// them with applyMaterial straight afterwards.
Ogre::Entity* createEntity(Ogre::SceneManager* sceneMgr, const std::string& name,
                           const std::string& mesh)
{
    Ogre::Entity* entity = sceneMgr->createEntity(name, mesh);
    // The submeshes are known only once the entity has loaded its mesh. If a check throws, the
    // entity stays in the scene manager, its name taken.
    for (const Ogre::SubMesh* part : entity->getMesh()->getSubMeshes()) {
        requireMaterial(part->getMaterialName(), mesh);
    }
    return entity;
}

Ogre::ParticleSystem* createParticleSystem(Ogre::SceneManager* sceneMgr, const std::string& name,
                                           const std::string& templateName)
{
    Ogre::ParticleSystem* system = sceneMgr->createParticleSystem(name, templateName);
    requireMaterial(system->getMaterialName(), templateName);
    return system;
}

// Checks template and material without creating a system, so effects needed late can fail at
// startup.
void requireParticleTemplate(const std::string& templateName)
{
    Ogre::ParticleSystem* prototype = Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName);
    if (!prototype) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot find required template '" + templateName + "'.", "requireParticleTemplate");
    }
    requireMaterial(prototype->getMaterialName(), templateName);
}

// Checking first leaves the entity's current materials untouched when this throws.
void applyMaterial(Ogre::Entity* entity, const std::string& material)
{
    requireMaterial(material, entity->getName());
    entity->setMaterialName(material);
}
