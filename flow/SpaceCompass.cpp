// Places and lights the compass parts from the ship's facts: the target (nearest box, or
// nearest open marker while a crate is carried), what the pickup would take, and the marker a
// delivery would serve. None of the rules' numbers is repeated here.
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
// The rim the edge pips sit on, as a share of the half screen: inside the HUD plates' corners.
constexpr float EDGE_RIM_SHARE = 0.88f;
// From the rim inwards, relative screen units between the pips; the label clears the last one.
constexpr float PIP_SPACING = 0.03f;
constexpr float PIP_ROW_LENGTH = media::COMPASS_PIP_ELEMENTS.size() * PIP_SPACING;
constexpr float LABEL_GAP = 0.006f;
// Borders of a lit cue, twice the resting ones of the overlay script: the cue reads by shape
// as well as colour.
constexpr float LIT_BORDER_SCALE = 2.0f;

// Points the pips along the rim's direction, however far off the point is.
ScreenPlacement onRim(ScreenPlacement::Side side, float x, float y)
{
    if (std::abs(x) < 1e-6f && std::abs(y) < 1e-6f) y = -1;  // dead astern: point down
    const float reach = std::max(std::abs(x), std::abs(y)) / EDGE_RIM_SHARE;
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

void centreOn(Ogre::OverlayElement* element, float left, float top)
{
    element->setPosition(left - element->getWidth() / 2, top - element->getHeight() / 2);
    element->show();
}

Ogre::OverlayElement* element(const char* name)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name, false);
}
}  // namespace

void InstrumentText::write(const std::string& text)
{
    if (text == shown) return;
    shown = text;
    element->setCaption(text);
}

SpaceCompass::SpaceCompass()
    : ship(nullptr), camera(nullptr), overlay(findOverlay(media::INSTRUMENT_OVERLAY)),
      bracket(static_cast<Ogre::BorderPanelOverlayElement*>(element(media::COMPASS_BRACKET_ELEMENT))),
      pips(),
      labelPlate(element(media::COMPASS_LABEL_PLATE_ELEMENT)), label{element(media::COMPASS_LABEL_ELEMENT), ""},
      aim(static_cast<Ogre::BorderPanelOverlayElement*>(element(media::AIM_ELEMENT))),
      mode{element(media::MODE_ELEMENT), ""}, markers{element(media::MARKERS_ELEMENT), ""}
{
    for (std::size_t i = 0; i < pips.size(); ++i) pips[i] = element(media::COMPASS_PIP_ELEMENTS[i]);
}

void SpaceCompass::watch(Navicella* ship, Ogre::Camera* camera)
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

void SpaceCompass::update()
{
    if (!ship) return;
    overlay->show();
    const FrameFacts& facts = ship->facts();
    const bool precision = facts.pilotMode == ship::PRECISION_MODE;
    mode.write(precision ? text::PRECISION_MODE_TAG : text::NAVIGATOR_MODE_TAG);
    markers.write(text::MARKERS_LEFT_PREFIX + std::to_string(facts.openMarkers));

    // The rules chose what to show; it is drawn where it stands now, after the stargate's turn.
    const CompassTarget& target = facts.target;
    const std::optional<MarkerSighting>& aimed = facts.markerInRange;
    const Ogre::Vector3 shipPosition = worldPosition(ship->shipNode);
    const Ogre::Vector3 targetPosition = target.node ? worldPosition(target.node) : Ogre::Vector3::ZERO;
    std::vector<Ogre::Vector3> sought;
    if (target.node) sought.push_back(targetPosition);
    if (aimed) sought.push_back(worldPosition(aimed->node));
    hull.update(sought, precision, ship->shipNode);
    if (!target.node) {
        hideTarget();
        return;
    }
    const float targetDistance = shipPosition.distance(targetPosition);
    // The pickup would take something now (only ever a box: with a crate aboard it is not free).
    const bool inReach = !facts.inReach.empty();

    std::string line = target.isMarker ? text::MARKER_TARGET_PREFIX : text::BOX_TARGET_PREFIX;
    line += std::to_string(std::lround(targetDistance));
    if (inReach) line += text::IN_REACH_SUFFIX;
    if (facts.onTarget) line += text::ON_TARGET_SUFFIX;
    const ScreenPlacement spot = place(*camera, targetPosition);
    if (spot.side == ScreenPlacement::BEHIND) line = text::BEHIND_PREFIX + line;
    showTarget(spot, line, inReach);

    if (precision) {
        // Where the nose ray passes: on the marker it meets, else at the target marker's distance
        // (lined up on the bracket, it meets it), else as far as a delivery reaches.
        const float reach = aimed ? shipPosition.distance(worldPosition(aimed->node))
                                  : target.isMarker ? targetDistance : static_cast<float>(ship->deliveryRange);
        const Ogre::Vector3 nose = ship->shipNode->getOrientation().zAxis();
        showAim(shipPosition + nose * reach, aimed.has_value());
    } else {
        aim->hide();
    }
}

void SpaceCompass::showTarget(const ScreenPlacement& spot, const std::string& text, bool inReach)
{
    if (spot.side == ScreenPlacement::ON_SCREEN) {
        for (Ogre::OverlayElement* pip : pips) pip->hide();
        light(bracket, inReach);
        centreOn(bracket, spot.left, spot.top);
        placeLabel(spot.left, spot.top + bracket->getHeight() / 2 + LABEL_GAP, text);
        return;
    }
    bracket->hide();
    // From the rim toward the screen's centre.
    Ogre::Vector2 inward(0.5f - spot.left, 0.5f - spot.top);
    inward.normalise();
    for (std::size_t i = 0; i < pips.size(); ++i) {
        const float step = PIP_SPACING * static_cast<float>(i);
        centreOn(pips[i], spot.left + inward.x * step, spot.top + inward.y * step);
    }
    // Beyond the last pip, the plate's near side toward it, whichever way the pips point.
    const float centreLeft = spot.left + inward.x * (PIP_ROW_LENGTH + labelPlate->getWidth() / 2);
    const float centreTop = spot.top + inward.y * (PIP_ROW_LENGTH + labelPlate->getHeight() / 2);
    placeLabel(centreLeft, centreTop - labelPlate->getHeight() / 2, text);
}

void SpaceCompass::placeLabel(float centreLeft, float top, const std::string& text)
{
    label.write(text);
    const float left = std::clamp(centreLeft - labelPlate->getWidth() / 2, 0.0f, 1 - labelPlate->getWidth());
    labelPlate->setPosition(left, std::clamp(top, 0.0f, 1 - labelPlate->getHeight()));
    labelPlate->show();
}

void SpaceCompass::showAim(const Ogre::Vector3& worldPoint, bool lit)
{
    const ScreenPlacement spot = place(*camera, worldPoint);
    if (spot.side != ScreenPlacement::ON_SCREEN) {
        aim->hide();
        return;
    }
    light(aim, lit);
    centreOn(aim, spot.left, spot.top);
}

void SpaceCompass::hideTarget()
{
    bracket->hide();
    for (Ogre::OverlayElement* pip : pips) pip->hide();
    labelPlate->hide();
    aim->hide();
}
