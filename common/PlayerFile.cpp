// Reading the player's file strictly (the engine's own reader skips lines it does not
// understand, so every line is checked here), keeping a damaged one aside, and writing it.
#include "common/PlayerFile.h"

#include "common/FileWriter.h"
#include "common/PlainFileRead.h"
#include "common/ControlsLines.h"
#include "common/Trimmed.h"

#include <OgreLogManager.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <set>
#include <sstream>

#include <sys/stat.h>

namespace {
// Larger than anything the game writes by far; more is not a file of ours.
constexpr std::size_t MAX_PLAYER_FILE_BYTES = 16 * 1024;
constexpr std::size_t MAX_PLAYER_LINE_CHARS = 200;
// Nine digits reach 999999999, which fits a 32-bit unsigned; ten could pass 4294967295.
constexpr std::size_t MAX_NUMBER_DIGITS = 9;
constexpr const char* FILE_HEADING =
    "# Korvane: the player's records and settings, written by the game.\n"
    "# A file the game cannot read is kept beside as player.cfg.bad.\n";

// Takes plain digits alone: a sign, a space or an empty text is refused, leading zeros are not.
// `number` is set only on success, so a refused text leaves the caller's value as it was. "42"
// goes 0, 4, 42.
bool readWhole(const std::string& text, unsigned limit, unsigned& number)
{
    if (text.empty() || text.size() > MAX_NUMBER_DIGITS) return false;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value > limit) return false;
    number = static_cast<unsigned>(value);
    return true;
}

bool isDate(const std::string& text)
{
    unsigned year = 0, month = 0, day = 0;
    // The length comes first: the two indexes and the substr calls below rely on ten characters.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    return readWhole(text.substr(0, 4), 9999, year) && readWhole(text.substr(5, 2), 12, month) &&
           readWhole(text.substr(8, 2), 31, day) && month >= 1 && day >= 1;
}

// A ghost is named by its file's 64-bit checksum in lower-case hexadecimal.
constexpr std::size_t GHOST_NAME_DIGITS = 16;

bool isGhostName(const std::string& text)
{
    if (text.size() != GHOST_NAME_DIGITS) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// One key of the file: where it stands, how its text becomes a value (false: out of range)
// and the text it is written as (empty: not written).
struct PlayerKey {
    const char* section;
    const char* name;
    // May store a value before refusing it, so after a false the whole PlayerValues is to be
    // dropped, as load() does.
    bool (*read)(const std::string& text, PlayerValues& values);
    std::string (*write)(const PlayerValues& values);
};

// Every section and key the file may hold, in the order they are written.
const PlayerKey PLAYER_KEYS[] = {
    {"Records", "BestTimeSeconds",
     [](const std::string& text, PlayerValues& values) {
         // Read into a local first, because the field is an optional and must stay unset when the
         // text is refused.
         unsigned seconds = 0;
         if (!readWhole(text, PlayerFile::MAX_RECORD_SECONDS, seconds)) return false;
         values.bestSeconds = seconds;
         return true;
     },
     [](const PlayerValues& values) {
         return values.bestSeconds ? std::to_string(*values.bestSeconds) : std::string();
     }},
    {"Records", "BestTimeDate",
     [](const std::string& text, PlayerValues& values) {
         values.bestDate = text;
         return isDate(text);
     },
     [](const PlayerValues& values) { return values.bestDate; }},
    {"Records", "FinishedMissions",
     [](const std::string& text, PlayerValues& values) {
         return readWhole(text, PlayerFile::MAX_FINISHED_MISSIONS, values.finishedMissions);
     },
     [](const PlayerValues& values) { return std::to_string(values.finishedMissions); }},
    {"Records", "BestTimeGhost",
     [](const std::string& text, PlayerValues& values) {
         values.ghostName = text;
         return isGhostName(text);
     },
     [](const PlayerValues& values) { return values.ghostName; }},
    {"Sound", "Muted",
     [](const std::string& text, PlayerValues& values) {
         values.muted = text == "Yes";
         return text == "Yes" || text == "No";
     },
     [](const PlayerValues& values) { return std::string(values.muted ? "Yes" : "No"); }},
    {"Sound", "MusicVolume",
     [](const std::string& text, PlayerValues& values) { return readWhole(text, FULL_VOLUME, values.musicVolume); },
     [](const PlayerValues& values) { return std::to_string(values.musicVolume); }},
    {"Sound", "EffectsVolume",
     [](const std::string& text, PlayerValues& values) { return readWhole(text, FULL_VOLUME, values.effectsVolume); },
     [](const PlayerValues& values) { return std::to_string(values.effectsVolume); }},
    {"Ghost", "Shown",
     [](const std::string& text, PlayerValues& values) {
         values.ghostShown = text == "Yes";
         return text == "Yes" || text == "No";
     },
     [](const PlayerValues& values) { return std::string(values.ghostShown ? "Yes" : "No"); }},
    {"Gamepad", "DeadZone",
     [](const std::string& text, PlayerValues& values) {
         return readWhole(text, MAX_PAD_DEAD_ZONE_PERCENT, values.padDeadZonePercent);
     },
     [](const PlayerValues& values) { return std::to_string(values.padDeadZonePercent); }},
    {"Gamepad", "InvertPitch",
     [](const std::string& text, PlayerValues& values) {
         values.invertPitch = text == "Yes";
         return text == "Yes" || text == "No";
     },
     [](const PlayerValues& values) { return std::string(values.invertPitch ? "Yes" : "No"); }},
};

// Matches both names exactly, capitals included. The pointer leads into the constant table, so it
// stays good for the whole run.
const PlayerKey* findKey(const std::string& section, const std::string& name)
{
    for (const PlayerKey& key : PLAYER_KEYS) {
        if (section == key.section && name == key.name) return &key;
    }
    return nullptr;
}

bool isSection(const std::string& name)
{
    // [Controls] has no row in the table, since ControlsLines reads and writes it, so its name is
    // accepted here.
    if (name == ControlsLines::SECTION) return true;
    for (const PlayerKey& key : PLAYER_KEYS) {
        if (name == key.section) return true;
    }
    return false;
}

void logPlayerFile(const std::string& message)
{
    // Without a log manager the message is dropped, so a PlayerFile can be used before the engine
    // is up.
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr()) log->logMessage("Player file: " + message);
}

// A free function, so that the writer's callback can report a save without touching the PlayerFile
// that asked for it.
void logWrite(const std::string& path, bool written, const std::string& reason)
{
    if (written) {
        logPlayerFile(path + " written.");
    } else {
        logPlayerFile(path + " not written (" + reason + "); the old file is kept.");
    }
}
}  // namespace

// The writer is borrowed, never deleted here; it must be there for as long as save() may be
// called.
PlayerFile::PlayerFile(std::string path, FileWriter* writer) : file(std::move(path)), writer(writer)
{
}

std::string PlayerFile::today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return date;
}

void PlayerFile::load()
{
    // Defaults go in before anything can fail, so each early return leaves a new player's values.
    // The default keys come second, as the fresh PlayerValues replaces the controls too.
    current = PlayerValues();
    current.controls = defaultKeys;
    // A new guard for the same path, so that loading again does not go by an earlier refusal.
    file = GuardedFile(file.path());
    struct stat status {};
    // lstat looks at the name itself: a link whose target is gone is not "not found" here, but
    // goes on to fail at opening and is refused.
    if (::lstat(file.path().c_str(), &status) != 0 && errno == ENOENT) {
        logPlayerFile(file.path() + " not found: no record yet.");
        return;
    }
    std::string text;
    std::string problem = readPlainFile(file.path(), MAX_PLAYER_FILE_BYTES, text);
    // Parsed apart from `current`: a file that goes wrong at its last line must not leave its
    // earlier values in use.
    PlayerValues read;
    std::vector<std::string> refusals;
    if (problem.empty()) problem = problemWith(text, read, refusals);
    if (!problem.empty()) {
        refuse(problem);
        return;
    }
    current = read;
    logPlayerFile(file.path() + " read.");
    for (const std::string& refusal : refusals) logPlayerFile(file.path() + " " + refusal);
}

// Goes line by line and stops at the first fault outside [Controls], returning a phrase that names
// the line. `into` may be half filled by then.
std::string PlayerFile::problemWith(const std::string& text, PlayerValues& into,
                                    std::vector<std::string>& refusals) const
{
    ControlsLines controls;
    bool anyControls = false;
    std::istringstream lines(text);
    std::string line;
    std::string section;
    std::set<std::string> seen;
    int number = 0;
    while (std::getline(lines, line)) {
        const std::string where = "line " + std::to_string(++number);
        // A line's length is its own: a Windows line end is not part of it.
        const bool windowsEnd = !line.empty() && line.back() == '\r';
        // 200 characters and a '\r' make a size of 201, less 1, and pass. An empty line has no
        // '\r' to take off, so the subtraction cannot wrap.
        if (line.size() - (windowsEnd ? 1 : 0) > MAX_PLAYER_LINE_CHARS) return where + " is too long";
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        // A line passing both tests has at least two characters, so size() - 2 cannot wrap; "[]"
        // gives an empty name, which isSection() refuses.
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            if (!isSection(section)) return where + " opens an unknown section";
            continue;
        }
        // Comes after the header test, so that the next [Section] line ends the controls instead
        // of being taken as one of them.
        if (section == ControlsLines::SECTION) {
            controls.take(number, line);
            anyControls = true;
            continue;
        }
        const std::string::size_type equals = line.find('=');
        // A line without '=' and a key under the wrong section, or before the first one, all end
        // as a null key and get the same refusal.
        const PlayerKey* key =
            equals == std::string::npos ? nullptr : findKey(section, trimmed(line.substr(0, equals)));
        if (!key) return where + " is not a known key = value";
        // Opening a section twice is allowed, giving a key twice is not: insert() reports false
        // when, say, "Sound/Muted" is already in the set.
        if (!seen.insert(std::string(key->section) + "/" + key->name).second) return where + " repeats its key";
        if (!key->read(trimmed(line.substr(equals + 1)), into)) return where + " holds a value out of range";
    }
    // Everything the game writes holds a value: nothing at all is a file cut short.
    if (seen.empty() && !anyControls) return "it holds no value";
    // Done once all lines are in, and also when the file has no [Controls] at all: the bindings
    // are worked out from the default keys either way.
    into.controls = controls.bindings(defaultKeys, refusals);
    return std::string();
}

void PlayerFile::refuse(const std::string& reason)
{
    // load() has already set the defaults, so only the file is dealt with here. If it cannot be
    // moved aside, save() must find mayReplace() false, or the player's only copy would be lost.
    const KeptAside kept = file.refuse();
    if (kept.kept) {
        logPlayerFile(file.path() + " refused (" + reason + "): kept as " + kept.path + "; no record.");
        return;
    }
    logPlayerFile(file.path() + " refused (" + reason + ") and could not be kept as " + file.path() + REFUSED_SUFFIX +
                  " (" + kept.reason + "): it is left as it is and not written over; no record.");
}

// Builds what problemWith() must accept again, so a change to one side needs the other. The
// mission count is written even at 0, so a new player's file still holds a value.
std::string PlayerFile::textOf(const PlayerValues& values) const
{
    std::string text = FILE_HEADING;
    std::string section;
    for (const PlayerKey& key : PLAYER_KEYS) {
        const std::string value = key.write(values);
        // With no best time its seconds, date and ghost are left out: an empty text would be
        // refused on reading.
        if (value.empty()) continue;
        // The heading is written when the section changes from the row before, so a section's rows
        // must stand together in the table or its heading appears twice.
        if (section != key.section) {
            section = key.section;
            text += "\n[" + section + "]\n";
        }
        text += std::string(key.name) + " = " + value + "\n";
    }
    const std::string controls = ControlsLines::textOf(values.controls, defaultKeys);
    if (!controls.empty()) text += "\n[" + std::string(ControlsLines::SECTION) + "]\n" + controls;
    return text;
}

bool PlayerFile::save()
{
    // Asked before either way of writing, so the writer never gets a file that must not be
    // replaced.
    if (!file.mayReplace()) {
        logPlayerFile(file.path() + " not written: the damaged one could not be kept aside.");
        return false;
    }
    if (writer) {
        // The text is made now, so later changes to `current` do not reach this save. The path is
        // captured by value because the callback may run after this call returns.
        writer->hand(file.path(), textOf(current),
                     [path = file.path()](bool written, const std::string& reason) { logWrite(path, written, reason); });
        return true;
    }
    const bool written = file.replace(textOf(current));
    logWrite(file.path(), written, file.reason());
    return written;
}

bool PlayerFile::isNewBest(unsigned seconds) const
{
    // An equal time is no new best: with 100 kept, 99 wins and 100 does not. 360000 fails even
    // when there is no best, as the file's reader would refuse it.
    return seconds <= MAX_RECORD_SECONDS && (!current.bestSeconds || seconds < *current.bestSeconds);
}

// Changes memory first, then saves once. The outcome does not tell whether the save worked. `date`
// and `ghostName` are stored unchecked, so they must have the forms isDate() and isGhostName()
// accept, or the next load refuses the file.
MissionOutcome PlayerFile::recordMission(unsigned seconds, const std::string& date, const std::string& ghostName)
{
    MissionOutcome outcome;
    outcome.seconds = seconds;
    // Stops at the limit instead of passing it: a tenth digit would make the count unreadable.
    if (current.finishedMissions < MAX_FINISHED_MISSIONS) ++current.finishedMissions;
    if (isNewBest(seconds)) {
        current.bestSeconds = seconds;
        current.bestDate = date;
        // Replaced even by an empty name, so that the ghost of a beaten run is never taken for the
        // new best's.
        current.ghostName = ghostName;
        outcome.newBest = true;
    }
    // Taken after the update, so a new best reports its own time; it stays unset if no time was
    // ever kept.
    outcome.bestSeconds = current.bestSeconds;
    save();
    return outcome;
}

bool PlayerFile::keepMuted(bool muted)
{
    current.muted = muted;
    return save();
}

bool PlayerFile::keepVolumes(unsigned music, unsigned effects)
{
    // Held to 100, since the reader refuses more and would give up the whole file for it: 130 is
    // kept as 100.
    current.musicVolume = std::min(music, FULL_VOLUME);
    current.effectsVolume = std::min(effects, FULL_VOLUME);
    return save();
}

bool PlayerFile::keepControls(const ActionBindings& controls)
{
    current.controls = controls;
    return save();
}

bool PlayerFile::keepGhostShown(bool shown)
{
    current.ghostShown = shown;
    return save();
}
