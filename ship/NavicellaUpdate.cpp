// One frame of the ship, in a fixed order: timers, HUD lines, world wrap, the pickup sphere,
// the absorption and delivery animations, coasting, levelling, the mode switch, the malus
// countdown, the controls of the current piloting mode, then the facts of the frame and the
// flames that show them.
#include "ship/Navicella.h"

#include "ship/ShipTuning.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerTexts.h"

#include <OgreSceneNode.h>

using namespace ship;

bool Navicella::update(float elapsedSeconds, const ActionState& heldNow)
{
    // 1. Frame flags, and nothing has happened yet.
    reversing = false;
    frameFacts.happened = {};
    frameFacts.malusSecondsShown = 0;
    sightingsCurrent = false;
    // 2. The actions held in this frame, kept for every later step.
    actions = heldNow;
    // 3. Timers, with no floor: an action is let through while its timer is below zero.
    modeSwitchDelay -= elapsedSeconds;
    pickupDelay -= elapsedSeconds;
    messageTime -= elapsedSeconds;
    // 4. Message expiry.
    expireMessage();
    // 5. Mission banner, renewed every frame so it never expires.
    if (missionAccomplished) showMissionBanner();
    // 6. World bounds: at most one axis wraps per frame.
    wrapAroundWorld();
    // 7. The pickup sphere follows the ship in every mode.
    placePickupSphere();
    // 8. Crate absorption.
    if (crateShrinking) absorbCrate();
    // 9. Delivery animation; its end after the last marker is what reports the mission.
    if (delivering && animateDelivery()) {
        finishFrame(elapsedSeconds);
        return true;
    }
    // 10. Malus-box absorption.
    if (boxShrinking) absorbMalusBox();
    // 11. Coasting, before any key is read.
    coast(elapsedSeconds);
    // 12. Levelling, in either mode.
    if (levelRoll || levelPitch) levelAttitude(elapsedSeconds);
    // 13. Mode key.
    if (modeSwitchDelay < 0 && actions.held(Action::SWITCH_MODE)) togglePilotMode();
    // 14. Malus countdown.
    if (malusActive) countDownMalus(elapsedSeconds);
    // 15. Piloting.
    refreshFlightParameters();
    if (pilotMode == NAVIGATOR_MODE) {
        flyNavigator(elapsedSeconds);
    } else if (pilotMode == PRECISION_MODE) {
        flyPrecision(elapsedSeconds);
    }
    // 16. What the frame saw and did, for the instruments and the sound; the flames by it.
    finishFrame(elapsedSeconds);
    return false;
}

void Navicella::finishFrame(float elapsedSeconds)
{
    noteFacts();
    flames.update(elapsedSeconds, frameFacts);
}

void Navicella::expireMessage()
{
    if (messageTime < 0) setCaption(media::MESSAGE_ELEMENT, "");
}

void Navicella::showMissionBanner()
{
    showMessage(text::MISSION_BANNER, BANNER_SECONDS);
    setCaption(media::COUNTDOWN_ELEMENT, text::CREDITS_LINE);
}

void Navicella::wrapAroundWorld()
{
    Ogre::Vector3 p = shipNode->getPosition();
    if (!worldWrap.apply(p)) return;
    shipNode->setPosition(p.x, p.y, p.z);
    frameFacts.happened.wrapped = true;
}

void Navicella::placePickupSphere()
{
    sphereQuery->setSphere(Ogre::Sphere(shipNode->getPosition(), static_cast<float>(sphereRadius)));
}

void Navicella::countDownMalus(float elapsedSeconds)
{
    const float frameTime = MALUS_TIME_PER_SECOND * elapsedSeconds;
    if (malusTime > 0 && malusTime > frameTime) {
        // Whole seconds left, counted from 11 in the first frame down to 1.
        const int secondsShown = static_cast<int>(malusTime / MALUS_TIME_PER_SECOND + 1);
        countdownLine = text::COUNTDOWN_PREFIX;
        countdownLine += std::to_string(secondsShown);
        setCaption(media::COUNTDOWN_ELEMENT, countdownLine);
        frameFacts.malusSecondsShown = secondsShown;
        malusTime -= frameTime;
    } else {
        endMalus();
        setCaption(media::COUNTDOWN_ELEMENT, "");
    }
}
