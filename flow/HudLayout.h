// The one place that lays the HUD out. Every text and plate has its zone for the window's size:
// the clock and the mode plate in the top corners (the malus in force under the clock), the
// message and its countdown high in the middle (in the finale the mission's time under them), the
// step line low in the middle, the
// pause panel in the centre, the sound's word at the top, the best time on the title's panel,
// and the compass's marks and label wherever its target calls for, in a spot no visible zone
// holds. No two visible texts or plates overlap and all stay inside the window, at any shape.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Ogre {
class OverlayElement;
}

// A rectangle on the screen in relative units: 0 to 1 across and down the window.
struct HudBox {
    float left, top, right, bottom;

    static HudBox sized(float left, float top, float width, float height);
    static HudBox centredOn(float x, float y, float width, float height);
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    float centreX() const { return (left + right) / 2; }
    float centreY() const { return (top + bottom) / 2; }
    // Boxes that only touch do not overlap.
    bool overlaps(const HudBox& other) const;
    bool inside(const HudBox& frame) const;
};

// A text the layout gives a plate sized to it: its caption, and the plate it sits on.
struct HudZone {
    enum Anchor { LEFT, CENTRE, RIGHT };
    Ogre::OverlayElement* plate;
    std::vector<Ogre::OverlayElement*> texts;  // one above the other, from the plate's top
    Anchor anchor;
    float top;
    float padding;  // from either side of the plate to its widest text, in units of the window's height
    float fittedTo;  // the text width the plate was last sized for, below zero before the first
};

// Boxes that stand one after another somewhere else (one box, an array, a vector), seen without
// a copy: asking where something fits, many times a frame, builds no list.
struct HudBoxes {
    const HudBox* first = nullptr;
    std::size_t count = 0;
    HudBoxes() = default;
    HudBoxes(const HudBox& one) : first(&one), count(1) {}
    template <std::size_t N>
    HudBoxes(const std::array<HudBox, N>& boxes) : first(boxes.data()), count(N) {}
    HudBoxes(const std::vector<HudBox>& boxes) : first(boxes.data()), count(boxes.size()) {}
    const HudBox* begin() const { return first; }
    const HudBox* end() const { return first + count; }
};

class HudLayout {
public:
    // Finds every element it lays out; media without one stop start-up naming it.
    HudLayout();
    HudLayout(const HudLayout&) = delete;
    HudLayout& operator=(const HudLayout&) = delete;

    // Lays the screen out for a window of this size in pixels: at start and on every resize.
    void arrange(unsigned width, unsigned height);
    // Sizes each plate to the text it shows now. Every frame, once the texts are written.
    void fit();

    // The window's width over its height.
    float aspect() const { return windowAspect; }
    // A length given in units of the window's height, across the window.
    float across(float heightUnits) const { return heightUnits / windowAspect; }
    // The width on screen of a caption in a text element's own font, letter height and spacing.
    // Measured letter by letter, without a copy of the caption: nothing is allocated.
    float textWidth(const Ogre::OverlayElement* text, const std::string& caption) const;
    // The same for the caption the element shows now.
    float textWidth(const Ogre::OverlayElement* text) const;
    // Where a text's letters stand on the screen (none for an empty caption).
    HudBox textBox(const Ogre::OverlayElement* text) const;
    // An element's place on the screen; each parent's place is added to its child's.
    static HudBox boxOf(const Ogre::OverlayElement* element);
    // Shown, with every parent and its overlay.
    static bool onScreen(const Ogre::OverlayElement* element);

    // What every element keeps clear of the window's edges.
    HudBox safeArea() const;
    // The plates of the fixed zones on screen now, which the compass keeps clear of; valid until
    // the next call (the room is kept between calls, so asking allocates nothing once it holds
    // every zone).
    const std::vector<HudBox>& taken() const;
    // The first of the spots that lies in the safe area clear of the taken plates and of the
    // given boxes, else none.
    bool firstFree(HudBoxes spots, HudBoxes alsoTaken, HudBox& chosen) const;

private:
    void fitZone(HudZone& zone, bool always);

    float windowAspect;
    std::vector<HudZone> zones;
    mutable std::vector<HudBox> takenPlates;
};
