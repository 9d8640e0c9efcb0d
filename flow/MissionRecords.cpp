// The records' two HUD lines and the one write a finished mission makes.
#include "flow/MissionRecords.h"

#include "ghost/GhostRace.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerTexts.h"
#include "ship/FrameFacts.h"

#include <algorithm>
#include <limits>

namespace {
std::string wholeSeconds(unsigned seconds)
{
    return std::to_string(seconds) + text::SECONDS_SUFFIX;
}
}  // namespace

void MissionRecords::keepIn(PlayerFile* playerFile)
{
    file = playerFile;
    // Dereferences the file at once, so it must not be null here, although finishMission tolerates
    // a missing one.
    setCaption(media::BEST_TIME_ELEMENT, bestTimeLine(file->values().bestSeconds));
}

void MissionRecords::keepGhostOf(GhostRace* raced)
{
    race = raced;
}

void MissionRecords::update(const FrameFacts& facts, unsigned long playedSeconds)
{
    if (!facts.lastMarkerServed) return;
    const unsigned long most = std::numeric_limits<unsigned>::max();
    finishMission(static_cast<unsigned>(std::min(playedSeconds, most)));
}

void MissionRecords::finishMission(unsigned playedSeconds)
{
    if (outcome || !file) return;
    // The ghost is written first, and the records name it only once it is whole on the disk:
    // a best time never names a ghost that is not its own.
    const std::string ghostName =
        race && file->isNewBest(playedSeconds) ? race->keepAsBest() : std::string();
    outcome = file->recordMission(playedSeconds, PlayerFile::today(), ghostName);
    setCaption(media::MISSION_TIME_ELEMENT, missionTimeLine(*outcome));
}

std::string MissionRecords::bestTimeLine(const std::optional<unsigned>& bestSeconds)
{
    // Tests presence, not value: a best of 0 seconds still prints as a time.
    if (!bestSeconds) return text::NO_BEST_TIME;
    return text::BEST_TIME_PREFIX + wholeSeconds(*bestSeconds);
}

std::string MissionRecords::missionTimeLine(const MissionOutcome& outcome)
{
    if (outcome.newBest) return text::NEW_BEST_TIME_PREFIX + wholeSeconds(outcome.seconds);
    std::string line = text::MISSION_TIME_PREFIX + wholeSeconds(outcome.seconds);
    // Only a mission too long for any record leaves a first player without a best.
    if (outcome.bestSeconds) {
        // With 95 seconds played and a best of 80, the line gives 95 first, then 80 between the
        // two beside-best texts.
        line += text::BESIDE_BEST_PREFIX + wholeSeconds(*outcome.bestSeconds) + text::BESIDE_BEST_SUFFIX;
    }
    return line;
}
