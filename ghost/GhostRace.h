// The race against the best run: this mission recorded from its first play frame, the best
// run's ghost flown beside it by the play clock, the time won or lost at each delivery, and the
// recording kept as the new ghost when the mission sets a new best time. It reads the ship's
// pose and facts; the rules, the instruments and the sound never see it.
#pragma once

#include "ghost/GhostFile.h"
#include "ghost/GhostRun.h"
#include "ghost/GhostShip.h"

#include <OgrePrerequisites.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FileWriter;
class Navicella;
class PlayerFile;

class GhostRace {
public:
    // After the last sample the ghost fades out over this long, where its mission ended.
    static constexpr std::uint32_t FADE_MILLISECONDS = 1500;

    GhostRace() = default;
    GhostRace(const GhostRace&) = delete;
    GhostRace& operator=(const GhostRace&) = delete;

    // Before play: makes the recording's whole buffer, reads the best time's ghost for this course
    // from beside the player's file, and builds its copy if there is one. A new ghost is handed
    // to the writer (none: written at once); the file and the writer outlive this.
    void setUp(Ogre::SceneManager* scene, PlayerFile* file, FileWriter* writer, std::uint64_t courseFingerprint);
    // Races this run from now on (its copy built the first time), or none (its copy hidden).
    void raceAgainst(std::optional<GhostRun> rival);

    // The ship it records; it outlives this. Until then nothing is recorded or flown.
    void watch(const Navicella* ship);
    // Once a play frame, right after the ship's update (`rulesRan` when it ran in this frame):
    // records the ship up to this play time, notes a delivery or the mission's end, and flies the
    // ghost to where the best run was at the same time.
    void update(std::uint32_t playMilliseconds, bool rulesRan);
    // Once a frame on every screen: a press (not a hold) shows or hides the ghost, and the choice
    // is kept in the player's file.
    void readKey(bool keyDown);

    // This run's time at its latest delivery against the best run's at the same number of
    // deliveries, in milliseconds (negative: ahead); none without a ghost, before a delivery, or
    // past the best run's deliveries.
    std::optional<long> split() const;
    // The same for any two runs: `now` at its latest delivery against `best` at as many.
    static std::optional<long> splitOf(const GhostRun& now, const GhostRun& best);

    // The mission set a new best time: this recording becomes the ghost. The name the records
    // are to give it, or empty when there is none (not recorded whole, or not written).
    std::string keepAsBest();

    bool racing() const { return best.has_value(); }
    bool shown() const { return isShown; }
    const GhostRun& recording() const { return run; }
    const GhostShip& copy() const { return ghostShip; }

private:
    void record(std::uint32_t playMilliseconds, const GhostPose& now);
    void fly(std::uint32_t playMilliseconds, bool missionOver);

    const Navicella* ship = nullptr;
    Ogre::SceneManager* sceneMgr = nullptr;
    PlayerFile* playerFile = nullptr;
    std::unique_ptr<GhostFile> file;
    std::uint64_t fingerprint = 0;
    std::optional<GhostRun> best;
    GhostShip ghostShip;
    bool isShown = true;
    bool keyWasDown = false;

    // The recording: the last frame's time and pose (each sample falls between two frames), and
    // whether it has begun, ended with the mission, or run out of room.
    GhostRun run;
    bool started = false;
    bool finished = false;
    bool overflowed = false;
    std::uint32_t lastMilliseconds = 0;
    GhostPose lastPose;
};
