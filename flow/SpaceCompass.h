// The play instruments: a compass to what the ship is after (a bracket round it on screen, pips
// at the screen's edge toward it, or the same marked as behind, above or below), its distance
// along the shortest way round the world, the reach and aim cues of Precision mode, the mode tag
// and the markers left. It reads the ship's own rule facts and writes only its own overlay, in
// spots the HUD's layout leaves free; the hull it looks past is faded by the hull it owns.
#pragma once

#include "flow/HudLayout.h"
#include "flow/SeeThroughHull.h"

#include "common/MediaNames.h"

#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace Ogre {
class BorderPanelOverlayElement;
class Overlay;
class OverlayElement;
}  // namespace Ogre

class SceneObject;

// Where the target lies up or down from the ship, in the ship's own frame: above or below only
// when it is more so than it is ahead or to the side.
enum class TargetHeight { LEVEL, ABOVE, BELOW };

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
    // Finds its overlay; media without it stop start-up naming it. The layout says where the
    // window's other texts and plates stand.
    explicit SpaceCompass(const HudLayout& layout);
    SpaceCompass(const SpaceCompass&) = delete;
    SpaceCompass& operator=(const SpaceCompass&) = delete;

    // The ship to read and the camera that sees it; until then nothing shows.
    void watch(const SceneObject* ship, Ogre::Camera* camera);
    // Once per play frame, after the ship, the chase camera and the stargate have moved.
    void update();

    // Takes the target's marks and label off the screen until the next update (while paused).
    void clear();

    static ScreenPlacement place(const Ogre::Camera& camera, const Ogre::Vector3& worldPoint);
    static TargetHeight heightOf(const Ogre::Quaternion& shipOrientation, const Ogre::Vector3& way);

    SeeThroughHull hull;

private:
    void sizeMarks();
    void showTarget(ScreenPlacement spot, TargetHeight height, const std::string& label, bool inReach);
    bool showBracket(const ScreenPlacement& spot, bool inReach);
    void showPips(float left, float top);
    void showAim(const Ogre::Vector3& worldPoint, bool lit);
    void hideTarget();
    // The label by the first free spot of these, each given by the plate's centre.
    void placeLabel(std::initializer_list<Ogre::Vector2> centres, HudBoxes marks);

    const HudLayout& layout;
    const SceneObject* ship;
    Ogre::Camera* camera;
    Ogre::Overlay* overlay;
    Ogre::BorderPanelOverlayElement* bracket;
    std::array<Ogre::OverlayElement*, media::COMPASS_PIP_ELEMENTS.size()> pips;
    Ogre::OverlayElement* labelPlate;
    InstrumentText label;
    Ogre::BorderPanelOverlayElement* aim;
    InstrumentText mode;
    InstrumentText markers;
    // Kept from frame to frame, so that a steady frame builds its texts and lists in room it
    // already has.
    std::vector<Ogre::Vector3> sought;
    std::string line;
    std::string markersLine;
    std::vector<HudBox> labelSpots;
    std::vector<HudBox> keepClear;
};
