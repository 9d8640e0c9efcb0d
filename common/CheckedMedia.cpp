// The checks behind the media the game makes its objects from.
#include "common/CheckedMedia.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <OgreSubMesh.h>

namespace {
void requireMaterial(const std::string& material, const std::string& user)
{
    // Only a material a script defined counts: a particle template that names a missing one
    // gets a blank stand-in of that name from the engine, with nothing but plain white in it.
    Ogre::MaterialPtr found = Ogre::MaterialManager::getSingleton().getByName(material);
    if (!found || found->getOrigin().empty()) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot find material '" + material + "' for '" + user + "'.", "requireMaterial");
    }
}

// A mesh forgets the name of a material it cannot find while it loads, so the check has to
// happen as the name is read.
class MeshMaterialCheck : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh* mesh, Ogre::String* name) override
    {
        requireMaterial(*name, mesh->getName());
    }
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh*) override {}
};
}  // namespace

void watchMeshMaterials()
{
    static MeshMaterialCheck materialCheck;
    Ogre::MeshManager::getSingleton().setListener(&materialCheck);
}

Ogre::Entity* createEntity(Ogre::SceneManager* sceneMgr, const std::string& name,
                           const std::string& mesh)
{
    watchMeshMaterials();
    Ogre::Entity* entity = sceneMgr->createEntity(name, mesh);
    for (const Ogre::SubMesh* part : entity->getMesh()->getSubMeshes()) {
        if (!part->getMaterial()) {
            OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                        "A part of mesh '" + mesh + "' has no material.", "createEntity");
        }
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

void requireParticleTemplate(const std::string& templateName)
{
    Ogre::ParticleSystem* prototype = Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName);
    if (!prototype) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot find required template '" + templateName + "'.", "requireParticleTemplate");
    }
    requireMaterial(prototype->getMaterialName(), templateName);
}

void applyMaterial(Ogre::Entity* entity, const std::string& material)
{
    requireMaterial(material, entity->getName());
    entity->setMaterialName(material);
}
