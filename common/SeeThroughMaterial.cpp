// Alpha blending with the depth buffer left as it was, so the copy hides nothing drawn after it.
#include "common/SeeThroughMaterial.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

Ogre::MaterialPtr seeThroughCopy(const Ogre::MaterialPtr& material, const char* suffix, float alpha)
{
    const std::string name = material->getName() + suffix;
    Ogre::MaterialPtr copy = Ogre::MaterialManager::getSingleton().getByName(name, material->getGroup());
    // A copy found here comes back with the opacity it has now; `alpha` counts only when the copy
    // is first made.
    if (copy) return copy;
    // The clone leaves the original's passes opaque or otherwise as they were for whatever else
    // uses them.
    copy = material->clone(name);
    for (Ogre::Technique* technique : copy->getTechniques()) {
        for (Ogre::Pass* pass : technique->getPasses()) {
            pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
            pass->setDepthWriteEnabled(false);
        }
    }
    setSeeThroughAlpha(copy, alpha);
    return copy;
}

// Everything drawn with this copy changes together, since callers asking for the same name share
// it.
void setSeeThroughAlpha(const Ogre::MaterialPtr& copy, float alpha)
{
    for (Ogre::Technique* technique : copy->getTechniques()) {
        for (Ogre::Pass* pass : technique->getPasses()) {
            // Read first so that the pass keeps its own red, green and blue.
            Ogre::ColourValue diffuse = pass->getDiffuse();
            diffuse.a = alpha;
            pass->setDiffuse(diffuse);
        }
    }
}
