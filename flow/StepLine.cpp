// The line's caption and its backing through the HUD's one caption writer; the words are the
// player's texts, the events the rules' own.
#include "flow/StepLine.h"

#include "ship/Navicella.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/PlayerTexts.h"

namespace {
constexpr float STEP_LINE_SECONDS = 2.0f;
}  // namespace

StepLine::StepLine() : ship(nullptr), secondsLeft(0), stepDone(false)
{
    setCaption(media::STEP_ELEMENT, "");
}

void StepLine::watch(const Navicella* ship)
{
    this->ship = ship;
}

void StepLine::say(const std::string& line)
{
    text = line;
    secondsLeft = STEP_LINE_SECONDS;
    setCaption(media::STEP_ELEMENT, text);
}

void StepLine::update(float elapsedSeconds, bool rulesRan)
{
    if (!text.empty()) {
        secondsLeft -= elapsedSeconds;
        if (secondsLeft <= 0) {
            text.clear();
            stepDone = false;
            setCaption(media::STEP_ELEMENT, text);
        }
    }
    if (ship && rulesRan) hearFacts();
}

void StepLine::hearFacts()
{
    const FrameFacts& facts = ship->facts();
    const FrameEvents& happened = facts.happened;
    // A malus box brings its own message; only a crate is a step.
    if (happened.pickedUp == KIND_CRATE) {
        say(text::CRATE_ABOARD_STEP);
        stepDone = true;
    } else if (happened.delivered) {
        say(text::DELIVERED_STEP_PREFIX + std::to_string(facts.openMarkers) + text::DELIVERED_STEP_SUFFIX);
        stepDone = true;
    } else if (!stepDone && happened.deliveryRefused == DeliveryRefusal::NOTHING_ABOARD) {
        say(text::NOTHING_ABOARD_STEP);
    } else if (!stepDone && happened.deliveryRefused == DeliveryRefusal::NO_MARKER_AHEAD) {
        say(text::NO_MARKER_STEP);
    }
}
