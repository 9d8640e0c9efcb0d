// The player's own file (player.cfg beside ogre.cfg): the mission records and the player's
// settings, in the engine's `key = value` form with [Section]s and # comments. A file that
// cannot be read or holds anything but known keys with usable values is never fatal: it is
// kept beside as <name>.bad, one Ogre.log line says so, and the game goes on with defaults.
// The [Controls] section alone is read line by line: a line it cannot use costs only that
// line (its action keeps its default, one Ogre.log line names it), never the rest of the file.
#pragma once

#include "common/ActionBindings.h"
#include "common/GuardedFile.h"
#include "common/KeepAside.h"

#include <optional>
#include <string>
#include <vector>

class FileWriter;

// A volume's range in the file and on the panel: percent of the sound's full level.
constexpr unsigned FULL_VOLUME = 100;
constexpr unsigned DEFAULT_PAD_DEAD_ZONE_PERCENT = 15;
// More would leave a stick almost nothing to move through.
constexpr unsigned MAX_PAD_DEAD_ZONE_PERCENT = 90;

// What the file holds, as the game uses it. A new setting is a member here and one row in the
// table of keys (PlayerFile.cpp).
struct PlayerValues {
    // [Records]: the fastest finished mission (whole seconds, and its date), and how many
    // missions were finished.
    std::optional<unsigned> bestSeconds;
    std::string bestDate;
    unsigned finishedMissions = 0;
    // The best time's ghost, named by its file's checksum; empty when the best time has none.
    std::string ghostName;
    // [Sound]: M's choice, kept between games.
    bool muted = false;
    // The music's and the effects' volumes, in percent of their full level.
    unsigned musicVolume = FULL_VOLUME;
    unsigned effectsVolume = FULL_VOLUME;
    // [Gamepad]: a stick's or trigger's travel that counts as at rest, in percent, and whether
    // pushing the stick forward lifts the nose.
    unsigned padDeadZonePercent = DEFAULT_PAD_DEAD_ZONE_PERCENT;
    bool invertPitch = false;
    // [Controls]: the keys of every action, the player's own where the file gives them.
    ActionBindings controls;
    // [Ghost]: whether the best run's ghost flies beside the ship, kept between games.
    bool ghostShown = true;
};

// How one finished mission compares with the best before it.
struct MissionOutcome {
    unsigned seconds = 0;
    bool newBest = false;
    // The best time after this mission (this one's when it is a new best).
    std::optional<unsigned> bestSeconds;
};

class PlayerFile {
public:
    static constexpr const char* FILE_NAME = "player.cfg";
    static constexpr const char* REFUSED_SUFFIX = REFUSED_FILE_SUFFIX;
    // A mission time above this (about 100 hours) is counted but never kept as a best.
    static constexpr unsigned MAX_RECORD_SECONDS = 359999;
    static constexpr unsigned MAX_FINISHED_MISSIONS = 999999999;

    // Nothing is read before load(): until then the values are a new player's. With a writer,
    // every save is handed to it, off the caller's frame; without one it is written at once.
    explicit PlayerFile(std::string path = FILE_NAME, FileWriter* writer = nullptr);

    // Reads the file. Missing: a new player. Damaged: kept as <path>.bad and the defaults.
    // Never throws; writes one line to the engine's log, and one more for each [Controls] line
    // refused.
    void load();
    // Writes every value through the safe write. False if it could not (one log line): the
    // old file stays whole and the values in memory stay as they are. Handed to the writer,
    // true once handed; the log line comes when the writer has written it.
    bool save();

    // Whether a finished mission of `seconds` would be kept as the best.
    bool isNewBest(unsigned seconds) const;
    // Counts a finished mission of `seconds` on `date` (YYYY-MM-DD), keeps it as the best if
    // it is faster, with the name of its ghost (empty: it has none), and saves.
    MissionOutcome recordMission(unsigned seconds, const std::string& date, const std::string& ghostName = "");

    // Keeps M's choice and saves; false as save() is.
    bool keepMuted(bool muted);
    // Keeps the music's and the effects' volumes (percent, at most FULL_VOLUME) and saves.
    bool keepVolumes(unsigned music, unsigned effects);
    // Keeps the player's keys and saves; false as save() is.
    bool keepControls(const ActionBindings& controls);
    // Keeps whether the ghost is shown and saves; false as save() is.
    bool keepGhostShown(bool shown);

    // The keys of a player who chose none, on this keyboard (a US keyboard's until set); the
    // file holds only the keys that differ. Set before load().
    void useDefaultKeys(const ActionBindings& keys) { defaultKeys = keys; }

    const PlayerValues& values() const { return current; }
    const std::string& path() const { return file.path(); }
    // Today's local date as the file writes it.
    static std::string today();

private:
    // Why the text cannot be used; empty if it can, and then `into` holds its values.
    // Each [Controls] line refused is one sentence in `refusals`.
    std::string problemWith(const std::string& text, PlayerValues& into, std::vector<std::string>& refusals) const;
    std::string textOf(const PlayerValues& values) const;
    void refuse(const std::string& reason);

    GuardedFile file;
    FileWriter* writer;
    PlayerValues current;
    ActionBindings defaultKeys;
};
