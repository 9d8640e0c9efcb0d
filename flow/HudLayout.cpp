// Zones in relative units, with widths measured from the fonts' own glyphs at the window's
// shape: a text of a given letter height is narrower on screen the wider the window.
#include "flow/HudLayout.h"

#include "common/Hud.h"
#include "common/MediaNames.h"

#include <OgreException.h>
#include <OgreFont.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreTextAreaOverlayElement.h>

#include <algorithm>

namespace {
// Everything stays this far inside the window's edges, in units of the window's height.
constexpr float SAFE_MARGIN = 0.015f;
// From the top: the corner plates, then the message band and its countdown under it, both above
// where the chase camera shows the ship and the path ahead.
constexpr float CORNER_TOP = 0.02f;
constexpr float MESSAGE_TOP = 0.13f;
constexpr float BAND_GAP = 0.004f;
// The step line sits low in the middle, under the ship and over the bottom edge's pips.
constexpr float STEP_LINE_TOP = 0.8f;
// The sound's word stands at the top between the corner plates, clear of the screens' panels.
constexpr float SOUND_TOP = 0.015f;
// The pause panel stands in the middle, under the message lines.
constexpr float PAUSE_TOP = 0.52f;
// From a plate's side to its text, in units of the window's height.
constexpr float PLATE_PADDING = 0.02f;
constexpr float BAND_PADDING = 0.04f;

// A glyph's width over its height where the font could not be loaded: a wide letter's.
constexpr float UNMEASURED_GLYPH_ASPECT = 0.75f;

Ogre::OverlayElement* laidOut(const char* name)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name, false);
}

Ogre::OverlayElement* backingOf(const char* text)
{
    return laidOut((std::string(text) + media::BACKING_SUFFIX).c_str());
}

// Media whose text is some other kind of element stop start-up naming it.
const Ogre::TextAreaOverlayElement* asText(const Ogre::OverlayElement* element)
{
    const auto* text = dynamic_cast<const Ogre::TextAreaOverlayElement*>(element);
    if (!text) {
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Overlay element '" + element->getName() + "' is a " + element->getTypeName() + ", not a text.",
                    "HudLayout");
    }
    return text;
}
}  // namespace

HudBox HudBox::sized(float left, float top, float width, float height)
{
    return {left, top, left + width, top + height};
}

HudBox HudBox::centredOn(float x, float y, float width, float height)
{
    return sized(x - width / 2, y - height / 2, width, height);
}

bool HudBox::overlaps(const HudBox& other) const
{
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

bool HudBox::inside(const HudBox& frame) const
{
    // A box placed on the frame's edge from the frame's own numbers may miss it by a rounding.
    constexpr float ROUNDING = 1e-5f;
    return left >= frame.left - ROUNDING && right <= frame.right + ROUNDING && top >= frame.top - ROUNDING &&
           bottom <= frame.bottom + ROUNDING;
}

HudLayout::HudLayout() : windowAspect(4.0f / 3.0f)
{
    // Media without one of these overlays fail naming the overlay, not the first of its parts.
    for (const char* overlay : {media::HUD_OVERLAY, media::CLOCK_OVERLAY, media::TITLE_OVERLAY, media::INSTRUMENT_OVERLAY,
                                media::PAUSE_OVERLAY, media::SOUND_OVERLAY})
        findOverlay(overlay);
    const float messageHeight = backingOf(media::MESSAGE_ELEMENT)->getHeight();
    const float countdownHeight = backingOf(media::COUNTDOWN_ELEMENT)->getHeight();
    Ogre::OverlayElement* bestTimePlate = backingOf(media::BEST_TIME_ELEMENT);
    Ogre::OverlayElement* clockPlate = backingOf(media::CLOCK_ELEMENT);
    zones = {
        {clockPlate, {laidOut(media::CLOCK_ELEMENT)}, HudZone::LEFT, CORNER_TOP, PLATE_PADDING, -1},
        // The malus in force, under the clock and above the message band.
        {backingOf(media::MALUS_TAG_ELEMENT), {laidOut(media::MALUS_TAG_ELEMENT)}, HudZone::LEFT,
         CORNER_TOP + clockPlate->getHeight() + BAND_GAP, PLATE_PADDING, -1},
        {laidOut(media::STATUS_PLATE_ELEMENT), {laidOut(media::MODE_ELEMENT), laidOut(media::MARKERS_ELEMENT)},
         HudZone::RIGHT, CORNER_TOP, PLATE_PADDING, -1},
        {backingOf(media::MESSAGE_ELEMENT), {laidOut(media::MESSAGE_ELEMENT)}, HudZone::CENTRE, MESSAGE_TOP,
         BAND_PADDING, -1},
        {backingOf(media::COUNTDOWN_ELEMENT), {laidOut(media::COUNTDOWN_ELEMENT)}, HudZone::CENTRE,
         MESSAGE_TOP + messageHeight + BAND_GAP, BAND_PADDING, -1},
        {backingOf(media::STEP_ELEMENT), {laidOut(media::STEP_ELEMENT)}, HudZone::CENTRE, STEP_LINE_TOP,
         BAND_PADDING, -1},
        {laidOut(media::PAUSE_PANEL_ELEMENT), {laidOut(media::PAUSE_CAPTION_ELEMENT), laidOut(media::PAUSE_HINT_ELEMENT)},
         HudZone::CENTRE, PAUSE_TOP, BAND_PADDING, -1},
        // In the finale, this mission's time under the credits.
        {backingOf(media::MISSION_TIME_ELEMENT), {laidOut(media::MISSION_TIME_ELEMENT)}, HudZone::CENTRE,
         MESSAGE_TOP + messageHeight + countdownHeight + 2 * BAND_GAP, BAND_PADDING, -1},
        // M's word on the sound, on any screen: in the top strip between the corner plates, above
        // the screens' panels.
        {laidOut(media::SOUND_PANEL_ELEMENT), {laidOut(media::SOUND_CAPTION_ELEMENT)}, HudZone::CENTRE, SOUND_TOP,
         PLATE_PADDING, -1},
        // On the title screen's panel, the best time above "Press Enter", where the screen puts it.
        {bestTimePlate, {laidOut(media::BEST_TIME_ELEMENT)}, HudZone::CENTRE, bestTimePlate->getTop(), BAND_PADDING,
         -1},
    };
    takenPlates.reserve(zones.size());
    for (HudZone& zone : zones) {
        zone.plate->setTop(zone.top);
        for (const Ogre::OverlayElement* text : zone.texts) asText(text);
    }
}

void HudLayout::arrange(unsigned width, unsigned height)
{
    if (width == 0 || height == 0) return;
    windowAspect = float(width) / float(height);
    for (HudZone& zone : zones) fitZone(zone, true);
}

void HudLayout::fit()
{
    for (HudZone& zone : zones) fitZone(zone, false);
}

void HudLayout::fitZone(HudZone& zone, bool always)
{
    float widest = 0;
    for (const Ogre::OverlayElement* text : zone.texts) {
        widest = std::max(widest, textWidth(text));
    }
    if (!always && widest == zone.fittedTo) return;
    zone.fittedTo = widest;
    const float padding = across(zone.padding);
    const float width = widest + 2 * padding;
    const float margin = across(SAFE_MARGIN);
    // Centred on what holds it: the window, or the screen panel it stands on.
    const Ogre::OverlayElement* holder = zone.plate->getParent();
    float left = (holder ? holder->getWidth() : 1) / 2 - width / 2;
    if (zone.anchor == HudZone::LEFT) left = margin;
    if (zone.anchor == HudZone::RIGHT) left = 1 - margin - width;
    zone.plate->setPosition(left, zone.top);
    zone.plate->setWidth(width);
    for (Ogre::OverlayElement* text : zone.texts) {
        switch (asText(text)->getAlignment()) {
        case Ogre::TextAreaOverlayElement::Left: text->setLeft(padding); break;
        case Ogre::TextAreaOverlayElement::Center: text->setLeft(width / 2); break;
        case Ogre::TextAreaOverlayElement::Right: text->setLeft(width - padding); break;
        }
        text->setWidth(widest);
    }
}

namespace {
// As the engine sets a line: each glyph as wide as its own shape at the letter height, a space as
// the element says, both in the window's proportions.
class LineWidth {
public:
    explicit LineWidth(const Ogre::TextAreaOverlayElement* text)
        : text(text), font(text->getFont().get()),
          // The game loads its fonts before the first frame; an engine without a renderer cannot.
          measured(font && font->isLoaded())
    {
    }
    void add(Ogre::Font::CodePoint letter)
    {
        const float shape = measured ? font->getGlyphAspectRatio(letter) : UNMEASURED_GLYPH_ASPECT;
        width += letter == ' ' ? text->getSpaceWidth() : shape * text->getCharHeight();
    }
    float total() const { return width; }

private:
    const Ogre::TextAreaOverlayElement* text;
    const Ogre::Font* font;
    bool measured;
    float width = 0;
};
}  // namespace

float HudLayout::textWidth(const Ogre::OverlayElement* element, const std::string& caption) const
{
    LineWidth line(asText(element));
    // The caption's UTF-8, decoded in place; a broken sequence counts its bytes as they come.
    for (std::size_t at = 0; at < caption.size();) {
        const auto lead = static_cast<unsigned char>(caption[at]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        Ogre::Font::CodePoint letter = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t next = at + 1;
        for (int i = 0; i < extra && next < caption.size(); ++i, ++next)
            letter = (letter << 6) | (static_cast<unsigned char>(caption[next]) & 0x3F);
        line.add(letter);
        at = next;
    }
    return across(line.total());
}

float HudLayout::textWidth(const Ogre::OverlayElement* element) const
{
    LineWidth line(asText(element));
    const Ogre::DisplayString& caption = element->getCaption();
    for (auto at = caption.begin(); at != caption.end(); at.moveNext()) line.add(at.getCharacter());
    return across(line.total());
}

HudBox HudLayout::textBox(const Ogre::OverlayElement* element) const
{
    const HudBox box = boxOf(element);
    const float width = textWidth(element);
    float left = box.left;
    const Ogre::TextAreaOverlayElement::Alignment alignment = asText(element)->getAlignment();
    if (alignment == Ogre::TextAreaOverlayElement::Center) left -= width / 2;
    if (alignment == Ogre::TextAreaOverlayElement::Right) left -= width;
    return HudBox::sized(left, box.top, width, asText(element)->getCharHeight());
}

HudBox HudLayout::boxOf(const Ogre::OverlayElement* element)
{
    float left = 0, top = 0;
    for (const Ogre::OverlayElement* at = element; at; at = const_cast<Ogre::OverlayElement*>(at)->getParent()) {
        left += at->getLeft();
        top += at->getTop();
    }
    return HudBox::sized(left, top, element->getWidth(), element->getHeight());
}

bool HudLayout::onScreen(const Ogre::OverlayElement* element)
{
    const Ogre::OverlayElement* top = element;
    for (const Ogre::OverlayElement* at = element; at; at = const_cast<Ogre::OverlayElement*>(at)->getParent()) {
        if (!at->isVisible()) return false;
        top = at;
    }
    auto overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
    while (overlays.hasMoreElements()) {
        Ogre::Overlay* overlay = overlays.getNext();
        if (overlay->isVisible() && overlay->getChild(top->getName()) == top) return true;
    }
    return false;
}

HudBox HudLayout::safeArea() const
{
    const float margin = across(SAFE_MARGIN);
    return {margin, SAFE_MARGIN, 1 - margin, 1 - SAFE_MARGIN};
}

const std::vector<HudBox>& HudLayout::taken() const
{
    takenPlates.clear();
    for (const HudZone& zone : zones) {
        if (onScreen(zone.plate)) takenPlates.push_back(boxOf(zone.plate));
    }
    return takenPlates;
}

bool HudLayout::firstFree(HudBoxes spots, HudBoxes alsoTaken, HudBox& chosen) const
{
    const std::vector<HudBox>& plates = taken();
    const HudBox safe = safeArea();
    for (const HudBox& spot : spots) {
        if (!spot.inside(safe)) continue;
        auto clashes = [&spot](const HudBox& box) { return spot.overlaps(box); };
        if (std::any_of(plates.begin(), plates.end(), clashes)) continue;
        if (std::any_of(alsoTaken.begin(), alsoTaken.end(), clashes)) continue;
        chosen = spot;
        return true;
    }
    return false;
}
