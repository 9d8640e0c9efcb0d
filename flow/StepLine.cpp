// The line's caption and its backing through the HUD's one caption writer; the words are the
// player's texts, the events the rules' own.
#include "flow/StepLine.h"

#include "ghost/GhostRace.h"
#include "ship/FrameFacts.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/PlayerTexts.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr float STEP_LINE_SECONDS = 2.0f;
}  // namespace

StepLine::StepLine() : secondsLeft(0), stepDone(false)
{
    setCaption(media::STEP_ELEMENT, "");
}

void StepLine::compareWith(const GhostRace* compared)
{
    race = compared;
}

std::string StepLine::splitText(const std::optional<long>& milliseconds)
{
    if (!milliseconds) return std::string();
    // Rounding comes before the sign is chosen, so sign and number agree: −400 ms rounds to 0 and
    // gets the level sign, −2600 ms becomes −3 and shows as 3 behind the ahead sign.
    const long seconds = std::lround(double(*milliseconds) / 1000.0);
    const char* sign = seconds < 0 ? text::SPLIT_AHEAD_SIGN : seconds > 0 ? text::SPLIT_BEHIND_SIGN : text::SPLIT_LEVEL_SIGN;
    return text::SPLIT_SEPARATOR + std::string(sign) + std::to_string(std::labs(seconds)) + text::SECONDS_SUFFIX;
}

void StepLine::say(const std::string& line)
{
    text = line;
    secondsLeft = STEP_LINE_SECONDS;
    setCaption(media::STEP_ELEMENT, text);
}

void StepLine::update(float elapsedSeconds, const FrameFacts* rulesRanWith)
{
    // The old line's time runs down before new facts are heard, so a line put up in this frame
    // keeps its full time, and a refusal can be heard in the very frame a finished step's line
    // ends.
    if (!text.empty()) {
        secondsLeft -= elapsedSeconds;
        if (secondsLeft <= 0) {
            text.clear();
            stepDone = false;
            setCaption(media::STEP_ELEMENT, text);
        }
    }
    if (rulesRanWith) hearFacts(*rulesRanWith);
}

void StepLine::hearFacts(const FrameFacts& facts)
{
    const FrameEvents& happened = facts.happened;
    // A malus box brings its own message; only a crate is a step.
    if (happened.pickedUp == KIND_CRATE) {
        say(text::CRATE_ABOARD_STEP);
        stepDone = true;
    } else if (happened.delivered) {
        // Without a race to compare with, the line ends after the marker count.
        const std::string split = race ? splitText(race->split()) : std::string();
        say(text::DELIVERED_STEP_PREFIX + std::to_string(facts.openMarkers) + text::DELIVERED_STEP_SUFFIX + split);
        stepDone = true;
    } else if (!stepDone && happened.deliveryRefused == DeliveryRefusal::NOTHING_ABOARD) {
        // A refusal leaves stepDone unset, so one repeated in the next frame starts the line's
        // time again, and a real step replaces it at once.
        say(text::NOTHING_ABOARD_STEP);
    } else if (!stepDone && happened.deliveryRefused == DeliveryRefusal::NO_MARKER_AHEAD) {
        say(text::NO_MARKER_STEP);
    }
}
