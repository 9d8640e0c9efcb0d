// Places and lights the compass parts from the ship's facts: the target (nearest box, or
// nearest open marker while a crate is carried, along the shortest way round the world), what
// the pickup would take, and the marker a delivery would serve. None of the rules' numbers is
// repeated here; where the parts go is asked of the HUD's layout.
#include "flow/SpaceCompass.h"

#include "ship/Navicella.h"
#include "ship/ShipTuning.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/NodePosition.h"
#include "common/PlayerTexts.h"

#include <OgreBorderPanelOverlayElement.h>
#include <OgreCamera.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
// The marks' sizes in units of the window's height; across, each is as wide as it is high.
constexpr float BRACKET_SIZE = 0.093f;
constexpr float AIM_SIZE = 0.045f;
constexpr int PIP_COUNT = static_cast<int>(media::COMPASS_PIP_ELEMENTS.size());
// The label tries at most this many spots round its mark.
constexpr std::size_t LABEL_SPOTS = 5;
constexpr float PIP_SIZES[PIP_COUNT] = {0.035f, 0.024f, 0.015f};
// From the rim inwards, the pips stand this far apart, in units of the window's height.
constexpr float PIP_GAP = 0.005f;
// Between a mark and its label, and the label plate round its text, in units of the height.
constexpr float LABEL_GAP = 0.008f;
constexpr float LABEL_PADDING = 0.012f;
// Pips for a target above or below stand on the top or bottom edge, along it at this fraction
// of the way the target lies to the side.
constexpr float UP_OR_DOWN_SPREAD = 2.0f;
// Pips blocked by a plate slide along the rim in steps this long until they are clear.
constexpr float RIM_SLIDE_STEP = 0.01f;
// Borders of a lit cue, twice the resting ones of the overlay script: the cue reads by shape
// as well as colour.
constexpr float LIT_BORDER_SCALE = 2.0f;

// The direction (x right, y up) scaled onto the unit square's rim, in screen units from the top left.
ScreenPlacement onRim(ScreenPlacement::Side side, float x, float y)
{
    if (std::abs(x) < 1e-6f && std::abs(y) < 1e-6f) y = -1;  // dead astern: point down
    const float reach = std::max(std::abs(x), std::abs(y));
    return {side, (x / reach + 1) / 2, (1 - y / reach) / 2};
}

void light(Ogre::BorderPanelOverlayElement* element, bool lit)
{
    const char* material = lit ? media::INSTRUMENT_LIT_MATERIAL : media::INSTRUMENT_DIM_MATERIAL;
    if (element->getBorderMaterialName() == material) return;
    // Only a change gets here (the script starts every cue dim), so the borders go between
    // their resting sizes and twice them.
    const float scale = lit ? LIT_BORDER_SCALE : 1 / LIT_BORDER_SCALE;
    element->setBorderMaterialName(material);
    element->setBorderSize(element->getLeftBorderSize() * scale, element->getRightBorderSize() * scale,
                           element->getTopBorderSize() * scale, element->getBottomBorderSize() * scale);
}

HudBox centredBox(const Ogre::OverlayElement* element, float left, float top)
{
    return HudBox::centredOn(left, top, element->getWidth(), element->getHeight());
}

void showAt(Ogre::OverlayElement* element, const HudBox& box)
{
    element->setPosition(box.left, box.top);
    element->show();
}

Ogre::OverlayElement* element(const char* name)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name, false);
}

// The rim the pips stand on, walked clockwise from its top left corner: a distance along it
// and back to a point.
struct Rim {
    HudBox box;
    float perimeter() const { return 2 * (box.width() + box.height()); }
    float along(float x, float y) const
    {
        if (y <= box.top) return x - box.left;
        if (x >= box.right) return box.width() + y - box.top;
        if (y >= box.bottom) return box.width() + box.height() + box.right - x;
        return 2 * box.width() + box.height() + box.bottom - y;
    }
    Ogre::Vector2 at(float s) const
    {
        const float p = perimeter();
        s = std::fmod(std::fmod(s, p) + p, p);
        if (s < box.width()) return {box.left + s, box.top};
        s -= box.width();
        if (s < box.height()) return {box.right, box.top + s};
        s -= box.height();
        if (s < box.width()) return {box.right - s, box.bottom};
        s -= box.width();
        return {box.left, box.bottom - s};
    }
    // Where a direction from the middle (x right, y down) meets the rim.
    Ogre::Vector2 toward(float x, float y) const
    {
        const float halfWidth = box.width() / 2, halfHeight = box.height() / 2;
        const float scale = std::min(std::abs(x) > 1e-6f ? halfWidth / std::abs(x) : 1e9f,
                                     std::abs(y) > 1e-6f ? halfHeight / std::abs(y) : 1e9f);
        return {box.centreX() + x * scale, box.centreY() + y * scale};
    }
};
}  // namespace

void InstrumentText::write(const std::string& text)
{
    if (text == shown) return;
    shown = text;
    element->setCaption(text);
}

SpaceCompass::SpaceCompass(const HudLayout& layout)
    : layout(layout), ship(nullptr), camera(nullptr), overlay(findOverlay(media::INSTRUMENT_OVERLAY)),
      bracket(static_cast<Ogre::BorderPanelOverlayElement*>(element(media::COMPASS_BRACKET_ELEMENT))),
      pips(),
      labelPlate(element(media::COMPASS_LABEL_PLATE_ELEMENT)), label{element(media::COMPASS_LABEL_ELEMENT), ""},
      aim(static_cast<Ogre::BorderPanelOverlayElement*>(element(media::AIM_ELEMENT))),
      mode{element(media::MODE_ELEMENT), ""}, markers{element(media::MARKERS_ELEMENT), ""}
{
    for (std::size_t i = 0; i < pips.size(); ++i) pips[i] = element(media::COMPASS_PIP_ELEMENTS[i]);
    // The most a frame asks of them: the target and the aimed marker, the label's five spots,
    // the pips and the aim.
    sought.reserve(2);
    labelSpots.reserve(LABEL_SPOTS);
    keepClear.reserve(PIP_COUNT + 1);
}

void SpaceCompass::watch(const SceneObject* ship, Ogre::Camera* camera)
{
    this->ship = ship;
    this->camera = camera;
    hull.watch(ship->shipEntity, camera);
}

ScreenPlacement SpaceCompass::place(const Ogre::Camera& camera, const Ogre::Vector3& worldPoint)
{
    // Camera space looks down -Z, x to the right and y up.
    const Ogre::Vector3 seen = camera.getViewMatrix() * worldPoint;
    if (seen.z >= 0) return onRim(ScreenPlacement::BEHIND, seen.x, seen.y);
    const Ogre::Vector3 projected = camera.getProjectionMatrix() * seen;
    if (std::abs(projected.x) <= 1 && std::abs(projected.y) <= 1) {
        return {ScreenPlacement::ON_SCREEN, (projected.x + 1) / 2, (1 - projected.y) / 2};
    }
    return onRim(ScreenPlacement::PAST_EDGE, projected.x, projected.y);
}

TargetHeight SpaceCompass::heightOf(const Ogre::Quaternion& shipOrientation, const Ogre::Vector3& way)
{
    // The ship's nose is its +Z, its up +Y.
    const Ogre::Vector3 local = shipOrientation.Inverse() * way;
    const float level = std::sqrt(local.x * local.x + local.z * local.z);
    if (std::abs(local.y) <= level) return TargetHeight::LEVEL;
    return local.y > 0 ? TargetHeight::ABOVE : TargetHeight::BELOW;
}

void SpaceCompass::update()
{
    if (!ship) return;
    overlay->show();
    sizeMarks();
    const FrameFacts& facts = ship->facts();
    const bool precision = facts.pilotMode == ship::PRECISION_MODE;
    mode.write(precision ? text::PRECISION_MODE_TAG : text::NAVIGATOR_MODE_TAG);
    markersLine = text::MARKERS_LEFT_PREFIX;
    markersLine += std::to_string(facts.openMarkers);
    markers.write(markersLine);

    // The rules chose what to show; it is drawn where it stands now, after the stargate's turn,
    // along the shortest way round the world.
    const CompassTarget& target = facts.target;
    const std::optional<MarkerSighting>& aimed = facts.markerInRange;
    const Ogre::Vector3 shipPosition = worldPosition(ship->shipNode);
    const Ogre::Vector3 way =
        target.node ? Navicella::shortestWay(shipPosition, worldPosition(target.node)) : Ogre::Vector3::ZERO;
    const Ogre::Vector3 targetPosition = shipPosition + way;
    sought.clear();
    if (target.node) sought.push_back(targetPosition);
    if (aimed) sought.push_back(worldPosition(aimed->node));
    hull.update(sought, precision, ship->shipNode);
    if (!target.node) {
        hideTarget();
        return;
    }
    const float targetDistance = way.length();
    // The pickup would take something now (only ever a box: with a crate aboard it is not free).
    const bool inReach = !facts.inReach.empty();
    const TargetHeight height = heightOf(ship->shipNode->_getDerivedOrientation(), way);

    // The aim first: the label keeps clear of it.
    if (precision) {
        // Where the nose ray passes: on the marker it meets, else at the target marker's distance
        // (lined up on the bracket, it meets it), else as far as a delivery reaches.
        const float reach = aimed ? shipPosition.distance(worldPosition(aimed->node))
                                  : target.isMarker ? targetDistance : static_cast<float>(facts.deliveryRange);
        const Ogre::Vector3 nose = ship->shipNode->getOrientation().zAxis();
        showAim(shipPosition + nose * reach, aimed.has_value());
    } else {
        aim->hide();
    }

    const ScreenPlacement spot = place(*camera, targetPosition);
    line.clear();
    // Above or below says more than behind: it is what the player climbs or sinks for.
    if (spot.side == ScreenPlacement::BEHIND && height == TargetHeight::LEVEL) line += text::BEHIND_PREFIX;
    line += target.isMarker ? text::MARKER_TARGET_PREFIX : text::BOX_TARGET_PREFIX;
    line += std::to_string(std::lround(targetDistance));
    if (height == TargetHeight::ABOVE) line += text::ABOVE_SUFFIX;
    if (height == TargetHeight::BELOW) line += text::BELOW_SUFFIX;
    if (inReach) line += text::IN_REACH_SUFFIX;
    if (facts.onTarget) line += text::ON_TARGET_SUFFIX;
    showTarget(spot, height, line, inReach);
}

void SpaceCompass::sizeMarks()
{
    bracket->setDimensions(layout.across(BRACKET_SIZE), BRACKET_SIZE);
    aim->setDimensions(layout.across(AIM_SIZE), AIM_SIZE);
    for (int i = 0; i < PIP_COUNT; ++i) pips[i]->setDimensions(layout.across(PIP_SIZES[i]), PIP_SIZES[i]);
}

void SpaceCompass::showTarget(ScreenPlacement spot, TargetHeight height, const std::string& text, bool inReach)
{
    label.write(text);
    const float plateWidth = layout.textWidth(label.element, text) + 2 * layout.across(LABEL_PADDING);
    labelPlate->setWidth(plateWidth);
    label.element->setLeft(plateWidth / 2);
    if (spot.side == ScreenPlacement::ON_SCREEN && showBracket(spot, inReach)) return;
    bracket->hide();
    // From the middle toward the spot, x right and y down; up or down straight to that edge.
    float x = spot.left - 0.5f, y = spot.top - 0.5f;
    if (height != TargetHeight::LEVEL) {
        const float sign = height == TargetHeight::ABOVE ? -1.0f : 1.0f;
        y = sign * std::max(std::abs(y), std::abs(x) * UP_OR_DOWN_SPREAD);
    }
    showPips(x, y);
}

bool SpaceCompass::showBracket(const ScreenPlacement& spot, bool inReach)
{
    const HudBox box = centredBox(bracket, spot.left, spot.top);
    HudBox free{};
    // Round the target only where no plate stands; under one, the pips point to it instead.
    if (!layout.firstFree(box, {}, free)) return false;
    for (Ogre::OverlayElement* pip : pips) pip->hide();
    light(bracket, inReach);
    showAt(bracket, box);
    const float width = labelPlate->getWidth(), height = labelPlate->getHeight();
    const float gap = LABEL_GAP;
    const float acrossGap = layout.across(LABEL_GAP);
    placeLabel({{box.centreX(), box.bottom + gap + height / 2}, {box.centreX(), box.top - gap - height / 2},
                {box.right + acrossGap + width / 2, box.centreY()}, {box.left - acrossGap - width / 2, box.centreY()}},
               box);
    return true;
}

void SpaceCompass::showPips(float x, float y)
{
    const HudBox safe = layout.safeArea();
    const float halfWidth = pips[0]->getWidth() / 2, halfHeight = pips[0]->getHeight() / 2;
    const Rim rim{{safe.left + halfWidth, safe.top + halfHeight, safe.right - halfWidth, safe.bottom - halfHeight}};
    const Ogre::Vector2 direct = rim.toward(x, y);
    const float start = rim.along(direct.x, direct.y);
    // Nearest first, either way along the rim, until the whole row stands clear.
    std::array<HudBox, PIP_COUNT> row{};
    Ogre::Vector2 inward;
    auto rowAt = [&](const Ogre::Vector2& edge) {
        inward = Ogre::Vector2(0.5f - edge.x, 0.5f - edge.y);
        inward.normalise();
        Ogre::Vector2 centre = edge;
        row[0] = centredBox(pips[0], centre.x, centre.y);
        for (int i = 1; i < PIP_COUNT; ++i) {
            // Just far enough along the row that the two stand apart across or down.
            const float across = (row[i - 1].width() + pips[i]->getWidth()) / 2 + layout.across(PIP_GAP);
            const float down = (row[i - 1].height() + pips[i]->getHeight()) / 2 + PIP_GAP;
            const float step = std::min(std::abs(inward.x) > 1e-6f ? across / std::abs(inward.x) : 1e9f,
                                        std::abs(inward.y) > 1e-6f ? down / std::abs(inward.y) : 1e9f);
            centre += inward * step;
            row[i] = centredBox(pips[i], centre.x, centre.y);
        }
    };
    Ogre::Vector2 edge = direct;
    auto clearAt = [&](float along) {
        edge = rim.at(along);
        rowAt(edge);
        HudBox free{};
        return std::all_of(row.begin(), row.end(), [&](const HudBox& pip) { return layout.firstFree(pip, {}, free); });
    };
    const int steps = int(rim.perimeter() / RIM_SLIDE_STEP / 2);
    bool clear = false;
    for (int step = 0; step <= steps && !clear; ++step) {
        clear = clearAt(start + step * RIM_SLIDE_STEP) || (step > 0 && clearAt(start - step * RIM_SLIDE_STEP));
    }
    if (!clear) rowAt(edge = direct);
    for (int i = 0; i < PIP_COUNT; ++i) showAt(pips[i], row[i]);

    // Beyond the last pip, the plate's near side toward it; else beside the first, along the rim.
    const float width = labelPlate->getWidth(), height = labelPlate->getHeight();
    const float reach = std::abs(inward.x) * width / 2 + std::abs(inward.y) * height / 2;
    const HudBox& last = row.back();
    const float rowLength = Ogre::Vector2(last.centreX() - edge.x, last.centreY() - edge.y).length() +
                            std::abs(inward.x) * last.width() / 2 + std::abs(inward.y) * last.height() / 2;
    const Ogre::Vector2 beyond = edge + inward * (rowLength + LABEL_GAP + reach);
    const Ogre::Vector2 tangent(-inward.y, inward.x);
    const float besideReach = std::abs(tangent.x) * (width / 2 + halfWidth) + std::abs(tangent.y) * (height / 2 + halfHeight);
    const Ogre::Vector2 beside = tangent * (besideReach + LABEL_GAP);
    placeLabel({beyond, edge + beside, edge - beside, beyond + beside, beyond - beside}, row);
}

void SpaceCompass::placeLabel(std::initializer_list<Ogre::Vector2> centres, HudBoxes marks)
{
    const HudBox safe = layout.safeArea();
    const float width = labelPlate->getWidth(), height = labelPlate->getHeight();
    labelSpots.clear();
    for (const Ogre::Vector2& centre : centres) {
        // Pulled inside the window's safe area, it stays by its mark.
        const float left = std::clamp(centre.x - width / 2, safe.left, safe.right - width);
        const float top = std::clamp(centre.y - height / 2, safe.top, safe.bottom - height);
        labelSpots.push_back(HudBox::sized(left, top, width, height));
    }
    keepClear.assign(marks.begin(), marks.end());
    if (aim->isVisible()) keepClear.push_back(HudLayout::boxOf(aim));
    HudBox chosen = labelSpots.front();
    layout.firstFree(labelSpots, keepClear, chosen);
    showAt(labelPlate, chosen);
}

void SpaceCompass::showAim(const Ogre::Vector3& worldPoint, bool lit)
{
    const ScreenPlacement spot = place(*camera, worldPoint);
    const HudBox box = centredBox(aim, spot.left, spot.top);
    HudBox free{};
    if (spot.side != ScreenPlacement::ON_SCREEN || !layout.firstFree(box, {}, free)) {
        aim->hide();
        return;
    }
    light(aim, lit);
    showAt(aim, box);
}

void SpaceCompass::clear()
{
    hideTarget();
}

void SpaceCompass::hideTarget()
{
    bracket->hide();
    for (Ogre::OverlayElement* pip : pips) pip->hide();
    labelPlate->hide();
    aim->hide();
}
