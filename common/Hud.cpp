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

namespace {
// Whether the element shows exactly this UTF-8 text, compared letter by letter without a copy.
bool shows(const Ogre::OverlayElement* element, const std::string& text)
{
    const Ogre::DisplayString& shown = element->getCaption();
    auto letter = shown.begin();
    for (std::size_t at = 0; at < text.size(); letter.moveNext()) {
        if (letter == shown.end()) return false;
        const auto lead = static_cast<unsigned char>(text[at]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        Ogre::UTFString::unicode_char wanted = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t next = at + 1;
        for (int i = 0; i < extra && next < text.size(); ++i, ++next)
            wanted = (wanted << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        if (letter.getCharacter() != wanted) return false;
        at = next;
    }
    return letter == shown.end();
}
}  // namespace

void setCaption(const std::string& element, const std::string& text)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::OverlayElement* shown = overlays.getOverlayElement(element, false);
    // Written every frame by some, changed in few: a caption as it stands is not written again.
    if (!shows(shown, text)) shown->setCaption(text);
    // An empty text leaves no dark band standing on the screen. The name is made in room kept
    // from one call to the next.
    thread_local std::string backing;
    backing.assign(element);
    backing += media::BACKING_SUFFIX;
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
