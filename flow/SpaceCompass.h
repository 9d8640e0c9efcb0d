// The play instruments: a compass to what the ship is after (a bracket round it on screen, pips
// at the screen's edge toward it, or the same marked as behind), its distance, the reach and aim
// cues of Precision mode, the mode tag and the markers left. It reads the ship's own rule facts
// and writes only its own overlay; the hull it looks past is faded by the hull it owns.
#pragma once

#include "flow/SeeThroughHull.h"

#include "common/MediaNames.h"

#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <array>
#include <string>

namespace Ogre {
class BorderPanelOverlayElement;
class Overlay;
class OverlayElement;
}  // namespace Ogre

class Navicella;

// Where a world point falls for the player, in relative screen units from the top left.
// Past an edge or behind, the spot is on the screen's rim in the point's direction.
struct ScreenPlacement {
    enum Side { ON_SCREEN, PAST_EDGE, BEHIND };
    Side side;
    float left;
    float top;
};

// A text element and what it shows, so that an unchanged text costs neither a conversion nor
// a rebuild of its glyphs.
struct InstrumentText {
    Ogre::OverlayElement* element;
    std::string shown;
    void write(const std::string& text);
};

class SpaceCompass {
public:
    // Finds its overlay; media without it stop start-up naming it.
    SpaceCompass();
    SpaceCompass(const SpaceCompass&) = delete;
    SpaceCompass& operator=(const SpaceCompass&) = delete;

    // The ship to read and the camera that sees it; until then nothing shows.
    void watch(Navicella* ship, Ogre::Camera* camera);
    // Once per play frame, after the ship, the chase camera and the stargate have moved.
    void update();

    static ScreenPlacement place(const Ogre::Camera& camera, const Ogre::Vector3& worldPoint);

    SeeThroughHull hull;

private:
    void showTarget(const ScreenPlacement& spot, const std::string& label, bool inReach);
    void showAim(const Ogre::Vector3& worldPoint, bool lit);
    void hideTarget();
    void placeLabel(float centreLeft, float top, const std::string& text);

    Navicella* ship;
    Ogre::Camera* camera;
    Ogre::Overlay* overlay;
    Ogre::BorderPanelOverlayElement* bracket;
    std::array<Ogre::OverlayElement*, media::COMPASS_PIP_ELEMENTS.size()> pips;
    Ogre::OverlayElement* labelPlate;
    InstrumentText label;
    Ogre::BorderPanelOverlayElement* aim;
    InstrumentText mode;
    InstrumentText markers;
};
