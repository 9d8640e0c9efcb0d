// Raises an engine exception naming the material before the engine can fall back silently.
#include "world/Materials.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>

void applyMaterial(Ogre::Entity* entity, const std::string& material)
{
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material)) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot find material '" + material + "' for entity '" + entity->getName() + "'.",
                    "applyMaterial");
    }
    entity->setMaterialName(material);
}
