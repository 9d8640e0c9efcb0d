// Overlay lookups that fail loudly, and captions through the engine's display strings.
#include "common/Hud.h"

#include "common/MediaNames.h"

#include <OgreException.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

// Each call asks the overlay manager by name and stores nothing here, so the overlays must be
// loaded before any of these functions run. A missing overlay or caption element ends in an engine
// exception, while a missing backing panel is accepted.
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
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    overlays.getOverlayElement(element, false)->setCaption(text);
    // An empty text leaves no dark band standing on the screen.
    const std::string backing = element + media::BACKING_SUFFIX;
    // Asked first because getOverlayElement throws on an unknown name: "Timer" looks for
    // "Timer/Backing", and an element without one just keeps its new caption.
    if (overlays.hasOverlayElement(backing)) {
        Ogre::OverlayElement* panel = overlays.getOverlayElement(backing);
        if (text.empty()) {
            panel->hide();
        } else {
            panel->show();
        }
    }
}

std::string captionOf(const std::string& element)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(element, false)->getCaption().asUTF8();
}
