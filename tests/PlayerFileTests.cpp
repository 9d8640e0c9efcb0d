// The player's file and the safe write: hostile files are refused, kept aside byte for byte and
// logged once; records are kept and compared; a write that fails leaves the old file whole.
#include "common/PlayerFile.h"
#include "common/InputActions.h"
#include "common/SafeFileWrite.h"

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>
#include <vector>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// PlayerFileTest::messageLogged keeps just the lines that begin with this, so engine chatter in
// the same log does not upset the exact line counts the tests ask for.
constexpr const char* PLAYER_LOG_PREFIX = "Player file: ";
// Who reads the file in the unreadable case when the tests run as root, whom no mode stops.
constexpr uid_t UNPRIVILEGED_UID = 65534;

// Binary mode hands back line ends and zero bytes as they lie on disk. A missing file gives the
// same empty string as an empty one, so a test that cares about the difference has to check for
// the file's presence as well.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line can already read the file. Earlier contents are truncated. Binary mode keeps a "\r\n" in a
// test text exactly as given.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A scratch folder of the test's own, and the lines the code under test sends to the log.
class PlayerFileTest : public ::testing::Test, public Ogre::LogListener {
protected:
    // Ogre allows one LogManager per process, so one is made here if none exists yet. The log it
    // creates is the default one, with debugger output off and file output suppressed, so the run
    // leaves no log file behind; messages still reach the listeners.
    PlayerFileTest()
    {
        if (!Ogre::LogManager::getSingletonPtr()) {
            ownLog = std::make_unique<Ogre::LogManager>();
            ownLog->createLog("PlayerFileTests.log", true, false, true);
        }
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this);
        // The process number keeps test programs running side by side out of each other's folder.
        // Tests within one process share the name one after another, so whatever is still there is
        // cleared before the folder is made anew.
        scratch = fs::temp_directory_path() / ("korvane-player-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        path = scratch / PlayerFile::FILE_NAME;
        refused = scratch / (std::string(PlayerFile::FILE_NAME) + PlayerFile::REFUSED_SUFFIX);
    }
    // The listener goes first, while this object and the log are both still alive; ownLog, if set,
    // is destroyed after this body. The folder's mode is restored before the removal, since a test
    // may have changed it. The error_code overloads keep a failed clean-up from throwing out of a
    // destructor.
    ~PlayerFileTest() override
    {
        Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this);
        std::error_code ignored;
        fs::permissions(scratch, fs::perms::owner_all, ignored);
        fs::remove_all(scratch, ignored);
    }

    // rfind with position 0 can match at the very start and nowhere else, which makes it a "starts
    // with" test. The last parameter, which could suppress the message, is left alone so the log
    // handles the line as usual.
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        if (message.rfind(PLAYER_LOG_PREFIX, 0) == 0) playerLines.push_back(message);
    }

    // Directory iteration has no defined order, so the names are sorted to let tests compare
    // against a plain list such as {"bystander", "some.cfg"}. Just the top level is listed: what
    // lies inside a subfolder does not show.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Stays null when a LogManager already existed; that one belongs to somebody else and must
    // outlive this fixture.
    std::unique_ptr<Ogre::LogManager> ownLog;
    fs::path scratch;
    fs::path path;
    // The first name a damaged file is moved to. If that name is taken by a folder, the tests
    // below expect a number after it, as in ".1".
    fs::path refused;
    // Grows over the whole test, across several PlayerFile objects. Tests that count lines after
    // an earlier load clear it first.
    std::vector<std::string> playerLines;
};

// ---- Hostile files --------------------------------------------------------------------

struct HostileCase {
    // Also becomes the end of the test's name, so it may hold just letters, digits and underscores
    // and must be unique in the list. The test compares it with "unreadable" to choose how to
    // load, so renaming that case changes what it does.
    const char* name;
    // Puts the hostile thing at the path.
    std::function<void(const fs::path&)> make;
    // What the log line says about it.
    const char* reason;
};

std::string validText()
{
    return "[Records]\nBestTimeSeconds = 73\nBestTimeDate = 2026-12-01\nFinishedMissions = 4\n";
}

class HostilePlayerFileTest : public PlayerFileTest, public ::testing::WithParamInterface<HostileCase> {};

// Runs one damaged start from end to end: the load yields default values, moves the thing at the
// path aside and logs one line, and the next mission then writes a fresh file that loads normally.
TEST_P(HostilePlayerFileTest, StartsWithNoRecordAndKeepsTheFileAsBad)
{
    const HostileCase& hostile = GetParam();
    hostile.make(path);
    // A plain file is compared byte for byte; anything else (a folder, a pipe, a link) by its kind.
    const fs::file_status kind = fs::symlink_status(path);
    // The kind was taken without following links, so a link counts as not plain even if its target
    // is a file. That matters for the read on the next line: opening a pipe would block until a
    // writer came, and the linked device has no end.
    const bool plain = fs::is_regular_file(kind);
    const std::string before = plain ? bytesOf(path) : std::string();

    PlayerFile file(path.string());
    if (std::string(hostile.name) == "unreadable") {
        // Root reads whatever the mode says: the reading is done as nobody, in a folder where
        // nobody may keep the file aside.
        fs::permissions(scratch, fs::perms::all);
        ::setfsuid(UNPRIVILEGED_UID);
        // Just the load runs under the other file-system identity. It is put back straight after,
        // because the checks and the recordMission call below need the test's own rights again.
        file.load();
        ::setfsuid(::getuid());
    } else {
        file.load();
    }

    EXPECT_FALSE(file.values().bestSeconds);
    EXPECT_EQ(file.values().finishedMissions, 0u);
    // Asked of the link itself. A plain exists(path) follows links and would report a dangling
    // link as gone even if it were still lying there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "the damaged file is moved, not left";
    // The kept thing has the same kind as the original: a link is still a link and a pipe still a
    // pipe, so the thing itself was moved rather than its contents copied.
    EXPECT_EQ(fs::symlink_status(refused).type(), kind.type());
    if (plain) {
        fs::permissions(refused, fs::perms::owner_read);
        EXPECT_EQ(bytesOf(refused), before) << "kept byte for byte";
    }
    // An ASSERT rather than an EXPECT, since the next lines index the first entry. Exactly one
    // line means the refusal and the place the file was kept are reported together.
    ASSERT_EQ(playerLines.size(), 1u);
    EXPECT_NE(playerLines[0].find(hostile.reason), std::string::npos) << playerLines[0];
    EXPECT_NE(playerLines[0].find("kept as " + refused.string()), std::string::npos) << playerLines[0];

    // The next mission writes a sound file again, and the kept one stays beside it.
    file.recordMission(90, "2026-12-19");
    // A second object reads from disk, so these checks cover what was written and not what the
    // first object still holds in memory. The count is 1 even where the refused text said
    // FinishedMissions = 4: nothing from a refused file is carried over, not even its sound lines.
    PlayerFile again(path.string());
    again.load();
    EXPECT_EQ(again.values().bestSeconds, std::optional<unsigned>(90));
    EXPECT_EQ(again.values().finishedMissions, 1u);
    EXPECT_TRUE(fs::exists(fs::symlink_status(refused)));
}

INSTANTIATE_TEST_SUITE_P(
    States, HostilePlayerFileTest,
    ::testing::Values(
        HostileCase{"empty", [](const fs::path& p) { writeBytes(p, ""); }, "holds no value"},
        HostileCase{"only_comments", [](const fs::path& p) { writeBytes(p, "# nothing\n\n"); }, "holds no value"},
        HostileCase{"garbage",
                    [](const fs::path& p) { writeBytes(p, std::string("\x7f" "ELF\x02\x01\x00\xff\xfe", 9)); },
                    "line 1 is not a known key = value"},
        HostileCase{"folder", [](const fs::path& p) {
                        fs::create_directory(p);
                        writeBytes(p / "inside", "x");
                    },
                    "not a regular file"},
        HostileCase{"named_pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
        HostileCase{"link_to_a_device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                    "not a regular file"},
        HostileCase{"dangling_link", [](const fs::path& p) { fs::create_symlink("nowhere", p); },
                    "cannot be opened"},
        HostileCase{"unreadable", [](const fs::path& p) {
                        // The contents are good, so the missing permission is the one possible
                        // cause of the refusal.
                        writeBytes(p, validText());
                        fs::permissions(p, fs::perms::none);
                    },
                    "cannot be opened: Permission denied"},
        HostileCase{"not_a_number", [](const fs::path& p) { writeBytes(p, "[Records]\nBestTimeSeconds = fast\n"); },
                    "line 2 holds a value out of range"},
        HostileCase{"fraction", [](const fs::path& p) { writeBytes(p, "[Records]\nBestTimeSeconds = 73.5\n"); },
                    "line 2 holds a value out of range"},
        HostileCase{"negative_time", [](const fs::path& p) { writeBytes(p, "[Records]\nBestTimeSeconds = -5\n"); },
                    "line 2 holds a value out of range"},
        HostileCase{"absurd_time",
                    [](const fs::path& p) { writeBytes(p, "[Records]\nBestTimeSeconds = 360000\n"); },
                    "line 2 holds a value out of range"},
        HostileCase{"number_too_long",
                    [](const fs::path& p) { writeBytes(p, "[Records]\nFinishedMissions = 99999999999999999999\n"); },
                    "line 2 holds a value out of range"},
        HostileCase{"empty_value", [](const fs::path& p) { writeBytes(p, "[Records]\nFinishedMissions =\n"); },
                    "line 2 holds a value out of range"},
        HostileCase{"impossible_date",
                    [](const fs::path& p) { writeBytes(p, "[Records]\nBestTimeDate = 2026-13-40\n"); },
                    "line 2 holds a value out of range"},
        HostileCase{"very_long_line",
                    [](const fs::path& p) { writeBytes(p, "[Records]\n# " + std::string(5000, 'x') + "\n"); },
                    "line 2 is too long"},
        HostileCase{"a_line_one_character_over_the_limit",
                    [](const fs::path& p) { writeBytes(p, validText() + "# " + std::string(199, 'x') + "\n"); },
                    "line 5 is too long"},
        HostileCase{"very_large_file",
                    [](const fs::path& p) {
                        // Short lines keep the line-length rule out of it, so that size alone is
                        // at fault. Each padding line is 26 characters: after the 10 of the
                        // heading, 3846 of them are needed to pass 100000, which ends at 100006.
                        std::string text = "[Records]\n";
                        while (text.size() < 100000) text += "# padding padding padding\n";
                        writeBytes(p, text);
                    },
                    "too large"},
        HostileCase{"unknown_key", [](const fs::path& p) { writeBytes(p, validText() + "Lives = 99\n"); },
                    "line 5 is not a known key = value"},
        HostileCase{"key_in_the_wrong_section",
                    [](const fs::path& p) { writeBytes(p, "FinishedMissions = 2\n[Records]\n"); },
                    "line 1 is not a known key = value"},
        HostileCase{"unknown_section", [](const fs::path& p) { writeBytes(p, validText() + "[Cheats]\n"); },
                    "line 5 opens an unknown section"},
        HostileCase{"muted_neither_yes_nor_no", [](const fs::path& p) { writeBytes(p, validText() + "[Sound]\nMuted = Maybe\n"); },
                    "line 6 holds a value out of range"},
        HostileCase{"music_volume_above_full", [](const fs::path& p) { writeBytes(p, validText() + "[Sound]\nMusicVolume = 101\n"); },
                    "line 6 holds a value out of range"},
        HostileCase{"effects_volume_negative", [](const fs::path& p) { writeBytes(p, validText() + "[Sound]\nEffectsVolume = -1\n"); },
                    "line 6 holds a value out of range"},
        HostileCase{"pad_dead_zone_too_wide", [](const fs::path& p) { writeBytes(p, validText() + "[Gamepad]\nDeadZone = 95\n"); },
                    "line 6 holds a value out of range"},
        HostileCase{"invert_pitch_neither_yes_nor_no", [](const fs::path& p) { writeBytes(p, validText() + "[Gamepad]\nInvertPitch = 1\n"); },
                    "line 6 holds a value out of range"},
        HostileCase{"muted_in_records", [](const fs::path& p) { writeBytes(p, validText() + "Muted = Yes\n"); },
                    "line 5 is not a known key = value"},
        HostileCase{"line_without_equals", [](const fs::path& p) { writeBytes(p, "[Records]\nBestTimeSeconds 73\n"); },
                    "line 2 is not a known key = value"},
        HostileCase{"key_twice",
                    [](const fs::path& p) { writeBytes(p, validText() + "BestTimeSeconds = 1\n"); },
                    "line 5 repeats its key"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// ---- Good files ------------------------------------------------------------------------

TEST_F(PlayerFileTest, AMissingFileIsANewPlayerAndNothingIsKeptAside)
{
    // Loading creates nothing: the folder is still empty afterwards, and the file first appears
    // with the first write. The event is still logged, with "not found" instead of a refusal.
    PlayerFile file(path.string());
    file.load();
    EXPECT_FALSE(file.values().bestSeconds);
    EXPECT_EQ(file.values().finishedMissions, 0u);
    EXPECT_TRUE(folderEntries().empty());
    ASSERT_EQ(playerLines.size(), 1u);
    EXPECT_NE(playerLines[0].find("not found"), std::string::npos) << playerLines[0];
}

TEST_F(PlayerFileTest, AHandEditedFileWithCommentsBlanksAndWindowsLineEndsIsRead)
{
    // One text covers several allowances: a comment, an empty line, blanks and a tab round heading
    // and key, "=" with and without blanks, keys in another order than the game writes, and "\r\n"
    // ends. 0081 is read as decimal 81, so leading zeros do not mean octal. The absent date stays
    // empty and does not spoil the record.
    writeBytes(path, "# mine\r\n\r\n  [Records]  \r\n\tFinishedMissions=7\r\nBestTimeSeconds   =   0081\r\n");
    PlayerFile file(path.string());
    file.load();
    EXPECT_EQ(file.values().bestSeconds, std::optional<unsigned>(81));
    EXPECT_EQ(file.values().bestDate, "");
    EXPECT_EQ(file.values().finishedMissions, 7u);
    // A load that succeeds neither moves the file aside nor leaves another one beside it.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{PlayerFile::FILE_NAME});
    ASSERT_EQ(playerLines.size(), 1u);
    EXPECT_NE(playerLines[0].find("read"), std::string::npos) << playerLines[0];
}

// The longest line the file may hold, 200 characters, whatever ends it.
TEST_F(PlayerFileTest, ALineOfExactlyTheLimitIsRead)
{
    // With "\r\n" the raw line up to the newline is 201 characters, so the carriage return must be
    // dropped before the length is judged, or a file saved with such ends would be refused at the
    // limit.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "Windows line ends" : "plain line ends");
        // 2 characters of "# " and 198 of filler make 200. The hostile case one over the limit
        // uses 199 and so has 201; the two together pin the limit from both sides and must change
        // together.
        const std::string longest = "# " + std::string(198, 'x');
        ASSERT_EQ(longest.size(), 200u);
        writeBytes(path, validText() + longest + lineEnd);
        // Both passes share one fixture, so the first pass's line has to go or the count below
        // would be 2.
        playerLines.clear();
        PlayerFile file(path.string());
        file.load();
        EXPECT_EQ(file.values().finishedMissions, 4u);
        EXPECT_EQ(folderEntries(), std::vector<std::string>{PlayerFile::FILE_NAME});
        ASSERT_EQ(playerLines.size(), 1u);
        EXPECT_NE(playerLines[0].find("read"), std::string::npos) << playerLines[0];
    }
}

TEST_F(PlayerFileTest, TheWrittenFileIsTheEnginesKeyValueFormAndReadsBack)
{
    PlayerFile file(path.string());
    file.load();
    file.recordMission(73, "2026-12-19");
    const std::string text = bytesOf(path);
    // Searching for the block as one string fixes the order of the keys and the blanks round "=".
    // The newline in front means the heading starts a line but is not the first line of the file.
    EXPECT_NE(text.find("\n[Records]\nBestTimeSeconds = 73\nBestTimeDate = 2026-12-19\nFinishedMissions = 1\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text[0], '#');
    PlayerFile again(path.string());
    again.load();
    EXPECT_EQ(again.values().bestSeconds, std::optional<unsigned>(73));
    EXPECT_EQ(again.values().bestDate, "2026-12-19");
    EXPECT_EQ(again.values().finishedMissions, 1u);
    // The write goes through a temporary name in the same folder, so a leftover would show up here
    // as a second entry.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{PlayerFile::FILE_NAME}) << "no temporary file left";
}

// M's choice has a section of its own, read back as written, beside the records it leaves alone.
TEST_F(PlayerFileTest, TheMuteChoiceIsKeptInItsOwnSectionBesideTheRecords)
{
    PlayerFile file(path.string());
    file.load();
    EXPECT_FALSE(file.values().muted) << "a new player hears the game";
    file.recordMission(73, "2026-12-19");
    // The mission recorded just before is already on disk, so this write has to carry the records
    // along with the new section. The later reads show that it did.
    ASSERT_TRUE(file.keepMuted(true));
    const std::string text = bytesOf(path);
    EXPECT_NE(text.find("\n[Sound]\nMuted = Yes\n"), std::string::npos) << text;
    PlayerFile again(path.string());
    again.load();
    EXPECT_TRUE(again.values().muted);
    EXPECT_EQ(again.values().bestSeconds, std::optional<unsigned>(73));
    // Turns the choice off in a file that already says Yes, which shows the old value is replaced.
    // The third object then still finds one finished mission: changing the sound does not count as
    // playing.
    ASSERT_TRUE(again.keepMuted(false));
    PlayerFile third(path.string());
    third.load();
    EXPECT_FALSE(third.values().muted);
    EXPECT_EQ(third.values().finishedMissions, 1u);
}

// ---- The player's keys --------------------------------------------------------------

struct ControlsCase {
    const char* name;
    // The [Controls] section's lines, after the records (lines 1-4) and the sound (lines 5-6);
    // the section's heading is line 7, so its first line is line 8.
    const char* lines;
    // What the keys are then, by the action's file name: the first key and the second ("" none).
    std::vector<std::tuple<Action, InputKey, InputKey>> keys;
    // One log line for each refused line, each holding these words.
    std::vector<const char*> refusals;
};

class ControlsFileTest : public PlayerFileTest, public ::testing::WithParamInterface<ControlsCase> {};

// A default-made InputKey stands for an empty place, so an action with one key has this as its
// second.
const InputKey NO_KEY{};
InputKey key(OIS::KeyCode code) { return InputKey::keyboard(code); }

// Unlike a fault elsewhere in the file, a bad line under [Controls] costs just that line: the file
// stays in place, the other values are taken, and the refusal is logged separately.
TEST_P(ControlsFileTest, EachLineIsTakenOrRefusedAloneAndTheRestOfTheFileStands)
{
    const ControlsCase& c = GetParam();
    writeBytes(path, validText() + "[Sound]\nMuted = Yes\n[Controls]\n" + c.lines);
    PlayerFile file(path.string());
    file.load();

    // The records and the sound choice stand, and nothing is kept aside.
    EXPECT_EQ(file.values().bestSeconds, std::optional<unsigned>(73));
    EXPECT_EQ(file.values().finishedMissions, 4u);
    EXPECT_TRUE(file.values().muted);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{PlayerFile::FILE_NAME});
    // Every action the case names has its keys; every other action its default.
    ActionBindings expected;
    // The expected bindings begin as the defaults and change just for the actions the case names.
    // The loop below then compares the complete table, so a refused line that disturbed some other
    // action would be noticed. A case with an empty list demands the defaults throughout.
    for (const auto& [action, first, second] : c.keys) expected.bind(action, {first, second});
    for (const ActionRow& row : ACTION_ROWS) {
        EXPECT_EQ(file.values().controls.keysOf(row.action)[0], expected.keysOf(row.action)[0]) << row.fileName;
        EXPECT_EQ(file.values().controls.keysOf(row.action)[1], expected.keysOf(row.action)[1]) << row.fileName;
    }
    // The "read" line comes first and the refusals follow in the order of their lines. The count
    // must be asserted before the loop indexes them, and the message guards the empty list, on
    // which back() would be undefined.
    ASSERT_EQ(playerLines.size(), 1 + c.refusals.size()) << (playerLines.empty() ? "" : playerLines.back());
    EXPECT_NE(playerLines[0].find("read"), std::string::npos) << playerLines[0];
    for (std::size_t i = 0; i < c.refusals.size(); ++i)
        EXPECT_NE(playerLines[1 + i].find(c.refusals[i]), std::string::npos) << playerLines[1 + i];
}

// Clashes are judged by where the other lines leave the actions: pause = M alone is refused
// because mute still has M, but together with mute = P it is taken. Sharing is not a clash for
// nose_down and forward, which may both have Up. Action names must match exactly, so "Forward" is
// refused, while key names may be in any case: "up" and "mouse 4" are taken.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlsFileTest,
    ::testing::Values(
        ControlsCase{"one_key", "thrust = T\n", {{Action::THRUST, key(OIS::KC_T), NO_KEY}}, {}},
        ControlsCase{"two_keys", "rise = Q, Page Up\n", {{Action::RISE, key(OIS::KC_Q), key(OIS::KC_PGUP)}}, {}},
        ControlsCase{"a_mouse_button", "pause = Mouse Middle\n",
                     {{Action::PAUSE, InputKey::mouse(OIS::MB_Middle), NO_KEY}}, {}},
        ControlsCase{"action_names_as_the_file_writes_them", "  Forward=up ,  mouse 4 \n",
                     {}, {"line 8 (Forward=up ,  mouse 4) refused: no action is named \"Forward\""}},
        ControlsCase{"key_names_in_any_case_and_blanks", "forward=up ,  mouse 4 \n",
                     {{Action::FORWARD, key(OIS::KC_UP), InputKey::mouse(OIS::MB_Button3)}}, {}},
        ControlsCase{"two_modes_share_a_key", "nose_down = Up\nforward = Up\n",
                     {{Action::NOSE_DOWN, key(OIS::KC_UP), NO_KEY}, {Action::FORWARD, key(OIS::KC_UP), NO_KEY}}, {}},
        ControlsCase{"a_swap", "mute = P\npause = M\n",
                     {{Action::MUTE, key(OIS::KC_P), NO_KEY}, {Action::PAUSE, key(OIS::KC_M), NO_KEY}}, {}},
        ControlsCase{"unknown_key", "thrust = Warp Drive\nbrake = B\n",
                     {{Action::BRAKE, key(OIS::KC_B), NO_KEY}},
                     {"line 8 (thrust = Warp Drive) refused: no key is named \"Warp Drive\"; thrust keeps its default."}},
        ControlsCase{"unknown_action", "fire = F\n", {}, {"line 8 (fire = F) refused: no action is named \"fire\"."}},
        ControlsCase{"no_equals", "thrust T\n", {}, {"line 8 (thrust T) refused: it is not action = keys."}},
        ControlsCase{"no_key", "thrust =\n", {}, {"line 8 (thrust =) refused: a key is missing; thrust keeps its default."}},
        ControlsCase{"three_keys", "sink = E, F, G\n", {}, {"line 8 (sink = E, F, G) refused: an action has at most two keys; sink keeps its default."}},
        ControlsCase{"one_key_twice", "sink = F, f\n", {}, {"line 8 (sink = F, f) refused: it names one key twice; sink keeps its default."}},
        ControlsCase{"an_action_twice", "sink = F\nsink = G\n", {{Action::SINK, key(OIS::KC_F), NO_KEY}},
                     {"line 9 (sink = G) refused: another line gives sink its keys"}},
        ControlsCase{"a_key_a_default_has", "pause = M\n", {},
                     {"line 8 (pause = M) refused: M is also mute's; pause keeps its default."}},
        ControlsCase{"a_key_an_earlier_line_gave", "rise = F\nsink = F\n", {{Action::RISE, key(OIS::KC_F), NO_KEY}},
                     {"line 9 (sink = F) refused: F is also rise's; sink keeps its default."}},
        // Refused, the first line's action goes back to S, which the second line took.
        ControlsCase{"a_refusal_that_frees_a_clash", "reverse = Esc\nsink = S\n", {},
                     {"line 8 (reverse = Esc) refused: Esc is also quit's", "line 9 (sink = S) refused: S is also reverse's"}},
        ControlsCase{"enter_for_an_action", "deliver = Mouse Right, Enter\n", {},
                     {"Enter is also confirm's; deliver keeps its default."}},
        ControlsCase{"esc_moved", "quit = Q\n", {}, {"line 8 (quit = Q) refused: quit keeps its key."}},
        ControlsCase{"enter_moved", "confirm = Space\n", {}, {"line 8 (confirm = Space) refused: confirm keeps its key."}},
        // The first line for an action is its only one, even refused: thrust keeps its default,
        // which the brake then cannot have.
        ControlsCase{"a_second_try_after_a_refusal", "thrust = Nowhere\nbrake = Mouse Left\nthrust = T\n", {},
                     {"line 8 (thrust = Nowhere) refused", "line 9 (brake = Mouse Left) refused: Mouse Left is also thrust's",
                      "line 10 (thrust = T) refused: another line gives thrust its keys"}}),
    [](const ::testing::TestParamInfo<ControlsCase>& info) { return info.param.name; });

// The file keeps only the keys the player chose, so that every other action follows the game's
// defaults; they read back as written, beside the records.
TEST_F(PlayerFileTest, ThePlayersKeysAreWrittenInTheirOwnSectionAndReadBack)
{
    PlayerFile file(path.string());
    file.load();
    file.recordMission(73, "2026-12-19");
    ActionBindings mine;
    // Mouse Left is already among thrust's default keys, so this gives the action T as well, in
    // first place; the order of the two keys must survive the round trip.
    mine.bind(Action::THRUST, {key(OIS::KC_T), InputKey::mouse(OIS::MB_Left)});
    mine.bind(Action::TURN_LEFT, {key(OIS::KC_LEFT), NO_KEY});
    ASSERT_TRUE(file.keepControls(mine));
    const std::string text = bytesOf(path);
    // One search string shows that the two lines follow each other directly, and that an empty
    // second key leaves no comma behind.
    EXPECT_NE(text.find("\n[Controls]\nthrust = T, Mouse Left\nturn_left = Left\n"), std::string::npos) << text;
    // This searches the whole text, comments included, so it would also fail if the heading
    // comment the game writes came to mention the brake.
    EXPECT_EQ(text.find("brake"), std::string::npos) << text;
    PlayerFile again(path.string());
    again.load();
    EXPECT_EQ(again.values().controls, mine);
    EXPECT_EQ(again.values().bestSeconds, std::optional<unsigned>(73));
    // back() is the line logged by the latest load. A binding that was written but refused on
    // reading would add its refusal after the "read" line and be caught here.
    EXPECT_EQ(playerLines.back().find("refused"), std::string::npos) << playerLines.back();
    // Back on the defaults, the section goes.
    ASSERT_TRUE(again.keepControls(ActionBindings()));
    EXPECT_EQ(bytesOf(path).find("[Controls]"), std::string::npos);
}

// The volumes stand beside M's choice, full for a new player, and read back as written.
TEST_F(PlayerFileTest, TheVolumesAreKeptBesideTheMuteChoice)
{
    PlayerFile file(path.string());
    file.load();
    EXPECT_EQ(file.values().musicVolume, FULL_VOLUME);
    EXPECT_EQ(file.values().effectsVolume, FULL_VOLUME);
    // Muted is set first so that the next write has to put the two volumes into the same section,
    // after a value that is already there.
    file.keepMuted(true);
    ASSERT_TRUE(file.keepVolumes(0, 100));
    EXPECT_NE(bytesOf(path).find("\n[Sound]\nMuted = Yes\nMusicVolume = 0\nEffectsVolume = 100\n"), std::string::npos)
        << bytesOf(path);
    // 250 has to be cut to full before it is written. The loader treats MusicVolume = 101 as out
    // of range and refuses the whole file, so an uncut value would cost the player the records at
    // the next start.
    ASSERT_TRUE(file.keepVolumes(35, 250));
    PlayerFile again(path.string());
    again.load();
    EXPECT_EQ(again.values().musicVolume, 35u);
    EXPECT_EQ(again.values().effectsVolume, FULL_VOLUME) << "more than full is full";
    EXPECT_TRUE(again.values().muted);
}

TEST_F(PlayerFileTest, TheBestIsKeptUntilAFasterMissionAndEveryMissionCounts)
{
    // newBest is what the call should report for this finish; best and bestDate are what the file
    // should hold once it is recorded.
    struct Finish {
        unsigned seconds;
        const char* date;
        bool newBest;
        unsigned best;
        const char* bestDate;
    };
    const Finish finishes[] = {
        {120, "2026-12-01", true, 120, "2026-12-01"},   // the first is always a best
        {150, "2026-12-02", false, 120, "2026-12-01"},  // slower: the old best stays
        {120, "2026-12-03", false, 120, "2026-12-01"},  // as fast is no new best
        {95, "2026-12-04", true, 95, "2026-12-04"},     // faster: replaces it
    };
    // Goes up for slower missions too, since the count of finished missions does not depend on a
    // new best.
    unsigned count = 0;
    for (const Finish& finish : finishes) {
        // A new object for each finish means the best time travels from one mission to the next
        // through the file alone, as between two runs of the game.
        PlayerFile file(path.string());
        file.load();
        const MissionOutcome outcome = file.recordMission(finish.seconds, finish.date);
        ++count;
        EXPECT_EQ(outcome.seconds, finish.seconds);
        EXPECT_EQ(outcome.newBest, finish.newBest) << finish.seconds;
        // The outcome carries the best after this mission, not before it: the finish in 95 reports
        // 95, while the one in 150 still reports 120.
        EXPECT_EQ(outcome.bestSeconds, std::optional<unsigned>(finish.best));
        PlayerFile reread(path.string());
        reread.load();
        EXPECT_EQ(reread.values().bestSeconds, std::optional<unsigned>(finish.best));
        EXPECT_EQ(reread.values().bestDate, finish.bestDate);
        EXPECT_EQ(reread.values().finishedMissions, count);
    }
}

TEST_F(PlayerFileTest, AMissionLongerThanAnyRecordCountsButIsNoBest)
{
    PlayerFile file(path.string());
    file.load();
    // One second above the largest time a record may have. Written as a best, it would be a value
    // the loader calls out of range, and the game would refuse its own file at the next start; so
    // the mission is counted and the time left out.
    const MissionOutcome outcome = file.recordMission(PlayerFile::MAX_RECORD_SECONDS + 1, "2026-12-19");
    EXPECT_FALSE(outcome.newBest);
    EXPECT_FALSE(outcome.bestSeconds);
    PlayerFile reread(path.string());
    reread.load();
    EXPECT_EQ(reread.values().finishedMissions, 1u);
    EXPECT_FALSE(fs::exists(refused)) << "what the game writes it reads back";
}

// ---- Failed writes ---------------------------------------------------------------------

TEST_F(PlayerFileTest, AFailedWriteKeepsTheOldFileAndTheValuesInMemory)
{
    PlayerFile file(path.string());
    file.load();
    // This first write succeeds and gives the file something to lose.
    file.recordMission(100, "2026-12-01");
    const std::string before = bytesOf(path);
    // The temporary file's name taken by a folder: the write cannot start.
    fs::create_directory(scratch / (std::string(PlayerFile::FILE_NAME) + ".tmp"));
    // Drops what the load and the first write may have logged, so the count below is about the
    // failed write.
    playerLines.clear();
    const MissionOutcome outcome = file.recordMission(80, "2026-12-02");
    EXPECT_TRUE(outcome.newBest) << "play goes on with what is in memory";
    // Memory and disk now differ on purpose: 80 here, 100 still in the file. The old file survives
    // because new contents go to the temporary name first and take the real name by a rename.
    EXPECT_EQ(file.values().bestSeconds, std::optional<unsigned>(80));
    EXPECT_EQ(bytesOf(path), before);
    ASSERT_EQ(playerLines.size(), 1u);
    EXPECT_NE(playerLines[0].find("not written"), std::string::npos) << playerLines[0];
}

TEST_F(PlayerFileTest, ADamagedFileIsKeptUnderAFreeNameWhenTheKeptNameHoldsAFolder)
{
    // The loader should neither remove nor fill the folder that holds the first kept name; it
    // moves on to the next free name, which is this one with ".1" added.
    writeBytes(path, "garbage\n");
    fs::create_directory(refused);
    writeBytes(refused / "inside", "x");
    PlayerFile file(path.string());
    file.load();
    ASSERT_EQ(playerLines.size(), 1u);
    EXPECT_NE(playerLines[0].find("kept as " + refused.string() + ".1"), std::string::npos) << playerLines[0];
    EXPECT_EQ(bytesOf(refused.string() + ".1"), "garbage\n");
    EXPECT_EQ(bytesOf(refused / "inside"), "x");
    // Once the damaged file is out of the way the path may be written again. The next test shows
    // the opposite, where it could not be moved.
    EXPECT_TRUE(file.save());
}

TEST_F(PlayerFileTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver)
{
    writeBytes(path, "garbage\n");
    // Folders that are not empty take the kept name and every free name beside it.
    fs::create_directory(refused);
    writeBytes(refused / "inside", "x");
    // The names .1 to .99 are what the loader tries after the plain kept name. If it tried more,
    // the file would find a place and the "could not be kept" check would fail, so this bound has
    // to follow the loader's.
    for (int n = 1; n <= 99; ++n) {
        const fs::path taken = refused.string() + "." + std::to_string(n);
        fs::create_directory(taken);
        writeBytes(taken / "inside", "x");
    }
    PlayerFile file(path.string());
    file.load();
    ASSERT_EQ(playerLines.size(), 1u);
    EXPECT_NE(playerLines[0].find("could not be kept"), std::string::npos) << playerLines[0];
    // The mission is accepted, but its write must be withheld: the damaged file is the one copy of
    // whatever the player had, and there is nowhere to keep it.
    file.recordMission(60, "2026-12-19");
    EXPECT_EQ(bytesOf(path), "garbage\n");
    // The refusal to write outlasts the load, so an explicit save reports failure instead of
    // replacing the file.
    EXPECT_FALSE(file.save());
}

struct WriteFailure {
    const char* name;
    // Makes the write fail for a target in the given folder, and names that target.
    std::function<fs::path(const fs::path&)> make;
    // Words that have to appear in reason(). They tell the stages apart: "cannot create" stops
    // before anything is written, "cannot rename" after the temporary file is complete.
    const char* reason;
};

// Borrows the scratch folder and its listing from the player-file fixture; no PlayerFile takes
// part.
class SafeFileWriteTest : public PlayerFileTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SafeFileWriteTest, FailsWithAReasonAndLeavesTheOldFileAndNoTemporaryOne)
{
    const WriteFailure& failure = GetParam();
    const fs::path target = failure.make(scratch);
    // Listed after make has run, so what the case itself put there belongs to the expected state.
    // An equal list afterwards means the failed write removed its own temporary file and left the
    // rest standing.
    const std::vector<std::string> before = folderEntries();
    // Two of the cases have no old file to compare, one because the folder is missing and one
    // because the target is a folder. is_regular_file is false for both and does not throw for a
    // missing path.
    const std::string oldBytes = fs::is_regular_file(target) ? bytesOf(target) : std::string();

    SafeFileWrite write(target.string());
    EXPECT_FALSE(write.write("new contents\n"));
    EXPECT_NE(write.reason().find(failure.reason), std::string::npos) << write.reason();
    EXPECT_EQ(folderEntries(), before);
    if (fs::is_regular_file(target)) {
        EXPECT_EQ(bytesOf(target), oldBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SafeFileWriteTest,
    ::testing::Values(
        WriteFailure{"folder_missing", [](const fs::path& folder) { return folder / "gone" / "some.cfg"; },
                     "cannot create"},
        WriteFailure{"target_is_a_folder",
                     [](const fs::path& folder) {
                         // A file cannot be renamed onto a folder, so this write gets as far as
                         // its last step. It is the case in which a finished temporary file exists
                         // and has to be cleaned up.
                         fs::create_directory(folder / "some.cfg");
                         return folder / "some.cfg";
                     },
                     "cannot rename"},
        WriteFailure{"folder_in_place_of_the_temporary_file",
                     [](const fs::path& folder) {
                         writeBytes(folder / "some.cfg", "old\n");
                         fs::create_directory(folder / "some.cfg.tmp");
                         // Something inside keeps the folder from being removed as an empty one,
                         // so the temporary name cannot be freed and the old file must stay as it
                         // is.
                         writeBytes(folder / "some.cfg.tmp" / "inside", "x");
                         return folder / "some.cfg";
                     },
                     "cannot create"}),
    [](const ::testing::TestParamInfo<WriteFailure>& info) { return info.param.name; });

// Unlike the failures above, these are things a write is expected to clear away and then succeed.
struct LeftOver {
    const char* name;
    // Puts something at the temporary file's name, beside a bystander file.
    std::function<void(const fs::path& temporary, const fs::path& bystander)> make;
};

class SafeFileWriteLeftOverTest : public PlayerFileTest, public ::testing::WithParamInterface<LeftOver> {};

// Opening the temporary name as it stands would follow either kind of link and turn the
// bystander's text into "new\n". The old name therefore has to be taken away and a new file made
// in its place, which removes the link and leaves the other file alone.
TEST_P(SafeFileWriteLeftOverTest, ReplacesTheFileAndNeverWritesThroughWhatHoldsTheTemporaryName)
{
    const fs::path target = scratch / "some.cfg";
    const fs::path bystander = scratch / "bystander";
    writeBytes(target, "old\n");
    writeBytes(bystander, "not the game's\n");
    GetParam().make(target.string() + ".tmp", bystander);
    SafeFileWrite write(target.string());
    EXPECT_TRUE(write.write("new\n")) << write.reason();
    EXPECT_EQ(write.reason(), "");
    EXPECT_EQ(bytesOf(target), "new\n");
    EXPECT_EQ(bytesOf(bystander), "not the game's\n");
    // The temporary name is gone as well: the new file was renamed from it to the target, so just
    // the target and the bystander remain.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"bystander", "some.cfg"}));
}

// The hard link needs a case of its own: it is an ordinary regular file by its kind, so a check
// that merely rejects symbolic links would let the write through to the bystander.
INSTANTIATE_TEST_SUITE_P(
    LeftOvers, SafeFileWriteLeftOverTest,
    ::testing::Values(
        // What a write killed half-way leaves behind.
        LeftOver{"half_a_file", [](const fs::path& temporary, const fs::path&) { writeBytes(temporary, "half a fi"); }},
        LeftOver{"link_to_another_file",
                 [](const fs::path& temporary, const fs::path& bystander) { fs::create_symlink(bystander, temporary); }},
        LeftOver{"second_name_of_another_file",
                 [](const fs::path& temporary, const fs::path& bystander) { fs::create_hard_link(bystander, temporary); }}),
    [](const ::testing::TestParamInfo<LeftOver>& info) { return info.param.name; });

}  // namespace
