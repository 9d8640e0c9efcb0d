// The player's file as a finished game writes it, in a process of its own: a write the file
// system refuses (full, read-only) or a game killed in the middle of its write never costs the
// old file, and never changes how the game ends (status 0, nothing printed).
#include "tests/window/GameSession.h"
#include "tests/window/SmallFileSystem.h"

#include "ghost/GhostFile.h"
#include "common/PlayerFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace window;
namespace fs = std::filesystem;

namespace {

// Start-up, the last delivery's animation, the finale's ten seconds, and room for a busy machine.
constexpr milliseconds FINISH_LIMIT(90000);
// A record the finished game beats, and missions before it.
const std::string OLD_PLAYER_FILE =
    "# kept by an earlier game\n[Records]\nBestTimeSeconds = 5000\nBestTimeDate = 2026-11-30\nFinishedMissions = 7\n";

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The values of the player's file, read as the next start of the game reads it; nothing when
// the game would refuse it (the copy read is a scratch one, so the file itself stays).
std::optional<PlayerValues> readPlayerFile(const std::string& path)
{
    const std::string copy = path + ".check";
    std::ofstream(copy, std::ios::binary) << bytesOf(path);
    PlayerFile file(copy);
    file.load();
    std::error_code ignored;
    const bool refused = fs::exists(copy + PlayerFile::REFUSED_SUFFIX);
    fs::remove(copy, ignored);
    fs::remove(copy + PlayerFile::REFUSED_SUFFIX, ignored);
    if (refused) return std::nullopt;
    return file.values();
}

// The finishing game's working folder: its configuration files, the media read from the run
// folder where they lie, and the player's file.
void fillWorkingFolder(const RunFolder& folder, const std::string& working)
{
    for (const char* name : {"plugins.cfg", "ogre.cfg"}) fs::copy_file(folder.file(name), working + "/" + name);
    const std::string resources = std::regex_replace(folder.read("resources.cfg"),
        std::regex("^FileSystem=media/", std::regex::multiline), "FileSystem=" + folder.path() + "/media/");
    std::ofstream(working + "/resources.cfg") << resources;
    std::ofstream(working + "/" + PlayerFile::FILE_NAME, std::ios::binary) << OLD_PLAYER_FILE;
}

// Starts the finishing game in the working folder.
void launchFinisher(GameSession& session, const std::string& working,
                    const std::map<std::string, std::string>& setEnv = {})
{
    session.launchCommand({KORVANE_FINISHER, working}, setEnv, {}, working);
}

// Waits the finished game out: status 0, nothing printed, nothing left running.
void expectFinishedQuietly(GameSession& session)
{
    const auto status = session.waitExit(FINISH_LIMIT);
    ASSERT_TRUE(status.has_value()) << "still running after " << FINISH_LIMIT.count() << " ms\n"
                                    << session.ogreLogTail();
    expectQuietNormalEnd(session);
}

// ---- a write the file system refuses ------------------------------------------------------


struct RefusedWrite {
    const char* name;
    // Turns the working folder's file system against the write, once the folder is ready.
    std::function<void(const SmallFileSystem&)> refuse;
    bool written;
};

class PlayerFileOnSmallFileSystem : public ::testing::TestWithParam<RefusedWrite> {};

TEST_P(PlayerFileOnSmallFileSystem, TheGameEndsAsItShouldAndTheOldFileStaysWhole)
{
    const RefusedWrite& row = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    RunFolder folder(currentTestName());
    SmallFileSystem small(folder.outputDir() + "/small");
    if (!small.mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << small.failure;
    fillWorkingFolder(folder, small.path);
    row.refuse(small);

    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    launchFinisher(session, small.path);
    expectFinishedQuietly(session);

    const std::string player = small.path + "/" + PlayerFile::FILE_NAME;
    if (row.written) {
        const std::optional<PlayerValues> values = readPlayerFile(player);
        ASSERT_TRUE(values) << bytesOf(player);
        EXPECT_EQ(values->finishedMissions, 8u);
        EXPECT_LT(values->bestSeconds.value_or(5000), 5000u) << "the finished mission was a new best";
    } else {
        EXPECT_EQ(bytesOf(player), OLD_PLAYER_FILE) << "the old file, byte for byte";
    }
    EXPECT_FALSE(fs::exists(player + ".tmp")) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    States, PlayerFileOnSmallFileSystem,
    ::testing::Values(
        // The harness's own check: on a file system with room the finished mission is written.
        RefusedWrite{"with_room", [](const SmallFileSystem&) {}, true},
        RefusedWrite{"full", [](const SmallFileSystem& small) { small.fill(); }, false},
        RefusedWrite{"read_only", [](const SmallFileSystem& small) { small.makeReadOnly(); }, false}),
    [](const ::testing::TestParamInfo<RefusedWrite>& info) { return info.param.name; });

// ---- the best run's ghost beside the records ------------------------------------------------

// The records and the ghost as a start of the game finds them: whether the ghost is the one the
// records name for their best time, and the best time.
struct GhostAndRecords {
    std::string records;
    std::string ghost;
    std::optional<PlayerValues> values;
    bool consistent() const { return values && !ghost.empty() && values->ghostName == GhostFile::nameOf(ghost); }
};

// The records are read from a copy in `scratch`, which a read-only working folder cannot hold.
GhostAndRecords ghostAndRecordsIn(const std::string& working, const std::string& scratch)
{
    GhostAndRecords found;
    found.records = bytesOf(working + "/" + PlayerFile::FILE_NAME);
    found.ghost = bytesOf(working + "/" + GhostFile::FILE_NAME);
    const std::string copy = scratch + "/" + PlayerFile::FILE_NAME;
    std::ofstream(copy, std::ios::binary) << found.records;
    found.values = readPlayerFile(copy);
    return found;
}

// A finished mission keeps its ghost beside the records, and the next start races it; when the
// next best time's ghost cannot be written (a full disk, a read-only folder), the old ghost and
// the old records stay as they were and still belong together.
class GhostOnSmallFileSystem : public ::testing::TestWithParam<RefusedWrite> {};

TEST_P(GhostOnSmallFileSystem, TheNextStartRacesItAndARefusedWriteKeepsGhostAndRecordsTogether)
{
    const RefusedWrite& row = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    RunFolder folder(currentTestName());
    SmallFileSystem small(folder.outputDir() + "/small");
    if (!small.mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << small.failure;
    fillWorkingFolder(folder, small.path);
    {
        GameSession first(folder);
        ASSERT_TRUE(first.serverReady());
        launchFinisher(first, small.path);
        expectFinishedQuietly(first);
    }
    const GhostAndRecords kept = ghostAndRecordsIn(small.path, folder.outputDir());
    ASSERT_TRUE(kept.consistent()) << "the finished mission kept no ghost of its own:\n" << kept.records;
    // The old best time made beatable again, its ghost still named: the next mission is a new best.
    const std::string beatable = std::regex_replace(kept.records, std::regex("BestTimeSeconds = [0-9]+"),
                                                    "BestTimeSeconds = 5000");
    std::ofstream(small.path + "/" + PlayerFile::FILE_NAME, std::ios::binary) << beatable;
    const std::string log = small.path + "/Ogre.log";
    fs::remove(log);
    row.refuse(small);

    GameSession second(folder);
    ASSERT_TRUE(second.serverReady());
    launchFinisher(second, small.path);
    expectFinishedQuietly(second);
    // Its log can only be written where there is room.
    if (row.written) {
        EXPECT_NE(bytesOf(log).find("Ghost: " + std::string(GhostFile::FILE_NAME) + " read: the best run"),
                  std::string::npos)
            << "the second start did not race the ghost:\n" << bytesOf(log);
    }
    const GhostAndRecords after = ghostAndRecordsIn(small.path, folder.outputDir());
    EXPECT_TRUE(after.consistent()) << "the ghost does not belong to the records:\n" << after.records;
    if (row.written) {
        EXPECT_LT(after.values->bestSeconds.value_or(5000), 5000u) << "the finished mission was a new best";
    } else {
        EXPECT_EQ(after.records, beatable) << "the old records, byte for byte";
        EXPECT_EQ(after.ghost, kept.ghost) << "the old ghost, byte for byte";
    }
    EXPECT_FALSE(fs::exists(small.path + "/" + GhostFile::FILE_NAME + ".tmp")) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    States, GhostOnSmallFileSystem,
    ::testing::Values(RefusedWrite{"with_room", [](const SmallFileSystem&) {}, true},
                      RefusedWrite{"full", [](const SmallFileSystem& small) { small.fill(); }, false},
                      RefusedWrite{"read_only", [](const SmallFileSystem& small) { small.makeReadOnly(); }, false}),
    [](const ::testing::TestParamInfo<RefusedWrite>& info) { return info.param.name; });

// ---- a game killed in the middle of its write ---------------------------------------------

struct KilledWrite {
    const char* name;
    // Where the preloaded helper holds the game still until the test kills it.
    const char* holdAt;
    // What the player's file holds after the kill: the new file, or else the old one.
    bool newFile;
};

class PlayerFileKilledWhileWriting : public ::testing::TestWithParam<KilledWrite> {};

TEST_P(PlayerFileKilledWhileWriting, LeavesTheOldFileOrTheNewOneNeverABrokenOne)
{
    const KilledWrite& row = GetParam();
    RunFolder folder(currentTestName());
    const std::string working = folder.outputDir() + "/working";
    fs::create_directories(working);
    fillWorkingFolder(folder, working);
    const std::string player = working + "/" + PlayerFile::FILE_NAME;
    const std::string held = folder.outputDir() + "/held";
    {
        GameSession session(folder);
        ASSERT_TRUE(session.serverReady());
        launchFinisher(session, working,
                       {{"LD_PRELOAD", KORVANE_HOLD_WRITE}, {"HOLD_WRITE_AT", row.holdAt},
                        {"HOLD_WRITE_SIGNAL", held}});
        const auto deadline = std::chrono::steady_clock::now() + FINISH_LIMIT;
        while (!fs::exists(held) && std::chrono::steady_clock::now() < deadline) {
            ASSERT_FALSE(session.waitExit(milliseconds(0)).has_value())
                << "ended before its write was held\n" << session.ogreLogTail();
            sleepFor(milliseconds(20));
        }
        ASSERT_TRUE(fs::exists(held)) << "the write was never held\n" << session.ogreLogTail();
        if (std::string(row.holdAt) != "after_rename") {
            EXPECT_TRUE(fs::exists(player + ".tmp")) << "killed while the temporary file exists";
        }
        ASSERT_EQ(::kill(session.pid(), SIGKILL), 0);
        EXPECT_EQ(session.waitExit(FINISH_LIMIT), std::optional<int>(-SIGKILL));
    }

    const std::optional<PlayerValues> values = readPlayerFile(player);
    ASSERT_TRUE(values) << "a broken file:\n" << bytesOf(player);
    if (row.newFile) {
        EXPECT_EQ(values->finishedMissions, 8u) << bytesOf(player);
    } else {
        EXPECT_EQ(bytesOf(player), OLD_PLAYER_FILE) << "the old file, byte for byte";
    }

    // The next game takes no notice of a temporary file left behind, and writes over it.
    GameSession next(folder);
    ASSERT_TRUE(next.serverReady());
    launchFinisher(next, working);
    expectFinishedQuietly(next);
    const std::optional<PlayerValues> after = readPlayerFile(player);
    ASSERT_TRUE(after) << bytesOf(player);
    EXPECT_EQ(after->finishedMissions, row.newFile ? 9u : 8u);
    EXPECT_FALSE(fs::exists(player + ".tmp"));
    EXPECT_FALSE(fs::exists(player + PlayerFile::REFUSED_SUFFIX));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PlayerFileKilledWhileWriting,
    ::testing::Values(KilledWrite{"half_written", "half_written", false},
                      KilledWrite{"before_rename", "before_rename", false},
                      KilledWrite{"after_rename", "after_rename", true}),
    [](const ::testing::TestParamInfo<KilledWrite>& info) { return info.param.name; });

}  // namespace
