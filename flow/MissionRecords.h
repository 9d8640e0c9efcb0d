// The player's records in play: the best time written on the title, and a finished mission
// counted in the player's file once, its time shown under the finale's credits.
#pragma once

#include "common/PlayerFile.h"

#include <optional>
#include <string>

class GhostRace;
struct FrameFacts;

class MissionRecords {
public:
    // The file the records are read from and kept in; it outlives this. Writes the title's
    // best-time line from what it holds.
    void keepIn(PlayerFile* file);
    // The race whose recording a new best time keeps as its ghost; it outlives this.
    void keepGhostOf(GhostRace* race);

    // Once a play frame, after the ship's update: the first frame whose facts say the last
    // marker is served finishes the mission at this play time.
    void update(const FrameFacts& facts, unsigned long playedSeconds);

    // The mission was finished after `playedSeconds` of play: counted and saved once (a
    // failed save keeps the records in memory), and the finale's line written.
    void finishMission(unsigned playedSeconds);
    bool finished() const { return outcome.has_value(); }

    // The lines as the player reads them.
    static std::string bestTimeLine(const std::optional<unsigned>& bestSeconds);
    static std::string missionTimeLine(const MissionOutcome& outcome);

private:
    PlayerFile* file = nullptr;
    GhostRace* race = nullptr;
    std::optional<MissionOutcome> outcome;
};
