// Overlay lookups that fail loudly, and captions through the engine's display strings.
#include "common/Hud.h"

#include <OgreException.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

Ogre::Overlay* findOverlay(const std::string& name)
{
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(name);
    if (!overlay) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Overlay '" + name + "' not found.",
                    "findOverlay");
    }
    return overlay;
}

void setCaption(const std::string& element, const std::string& text)
{
    Ogre::OverlayManager::getSingleton().getOverlayElement(element, false)->setCaption(text);
}

std::string captionOf(const std::string& element)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(element, false)->getCaption().asUTF8();
}
