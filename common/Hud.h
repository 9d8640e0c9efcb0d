// The HUD as the game writes it: overlays looked up by name, captions written by element name.
#pragma once

#include <string>

namespace Ogre {
class Overlay;
}

// The overlay by name; an engine exception naming it when the media lack it.
Ogre::Overlay* findOverlay(const std::string& name);

// Writes a UTF-8 caption into the element of that name, looked up anew every time (a caption that
// stands as it is is not written again, so writing it every frame costs no allocation), and shows
// the element's backing panel, if the media give it one, exactly while the caption is not empty.
void setCaption(const std::string& element, const std::string& text);

// The caption as UTF-8 text, for the checks that read the HUD back.
std::string captionOf(const std::string& element);
