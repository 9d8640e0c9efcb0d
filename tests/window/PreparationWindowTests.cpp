// The renderer's preparation behind the configuration dialog, on the real game: the helper the
// game starts when the dialog opens draws into the shader cache unseen and unheard, ends by
// itself, and leaves nothing running or written; the game starts and plays whatever the cache
// is (switched off, a folder it cannot write) and when Accept comes while the helper still draws.
// Every case gives the renderer a cache folder of its own, never the build's. The helper's
// streams lead nowhere, so the sanitized game's reports (the helper's among them) go to files
// in the test's output, and any such file fails the test.
#include "tests/window/GameSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace window;

namespace {

constexpr const char* CACHE_FOLDER_VARIABLE = "MESA_SHADER_CACHE_DIR";
constexpr const char* CACHE_HOME_VARIABLE = "XDG_CACHE_HOME";
constexpr const char* CACHE_OFF_VARIABLE = "MESA_SHADER_CACHE_DISABLE";
// The helper draws in three fresh starts of the engine; an empty cache under a busy sanitized
// run takes the longest.
constexpr milliseconds HELPER_DEADLINE(180000);
// What the game's log says when the renderer's cache folder cannot be used.
constexpr const char* CACHE_OFF_LINE = "Renderer: the shader cache is off, its folder '";
constexpr const char* PLAYER_FILE = "player.cfg";
constexpr const char* DAMAGED_PLAYER_FILE = "this is no player's file\n";
// The one line the engine writes when it starts: the helper writes no log of its own.
constexpr const char* ENGINE_START_LINE = "*-*-* OGRE Initialising";
// How the game starts its helper: itself, with this first argument and then the passes left.
constexpr const char* HELPER_ARGUMENT = "--prepare-renderer";
constexpr std::size_t HELPER_PASSES_AT = 2;
constexpr int PASSES = 3;
// Where everything the helper prints must go.
constexpr const char* NOWHERE = "/dev/null";
// Between the fork and the helper's own start its descriptors are still being set.
constexpr milliseconds HELPER_START_DEADLINE(10000);
// What the game's log says of how its helper ended.
constexpr const char* HELPER_DONE_LINE = "Renderer preparation: the helper ended with status 0.";
constexpr const char* HELPER_ENDED_LINE = "Renderer preparation: the helper was ended as the dialog closed.";
// After a killed game its helper must be gone within this.
constexpr milliseconds ORPHAN_DEADLINE(10000);
// The sanitizers' options, and the file name their reports take (with the process's id) when
// they are kept.
constexpr const char* SANITIZER_OPTIONS[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS"};
constexpr const char* SANITIZER_REPORT = "sanitizer-report";

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

std::size_t filesIn(const std::string& folder)
{
    std::size_t count = 0;
    std::error_code ignored;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored))
        if (entry->is_regular_file()) ++count;
    return count;
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// True once the game has no child left, false at the deadline.
bool helperEnded(const GameSession& session, milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!childrenOf(session.pid()).empty()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        sleepFor(milliseconds(100));
    }
    return true;
}

std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The environment with the sanitizers' reports kept in the test's output (the options the
// harness was given still hold); a build without sanitizers reads none of it.
std::map<std::string, std::string> keepingSanitizerReports(const RunFolder& folder,
                                                           std::map<std::string, std::string> setEnv)
{
    for (const char* variable : SANITIZER_OPTIONS) {
        const char* inherited = std::getenv(variable);
        const std::string options = inherited && *inherited ? std::string(inherited) + ":" : "";
        setEnv[variable] = options + "log_path=" + folder.outputDir() + "/" + SANITIZER_REPORT;
    }
    return setEnv;
}

// Every report a sanitizer wrote for the game or its helper, each a failure.
void expectNoSanitizerReport(const RunFolder& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder.outputDir()))
        if (entry.path().filename().string().rfind(SANITIZER_REPORT, 0) == 0)
            ADD_FAILURE() << entry.path().filename().string() << ":\n" << contentsOf(entry.path());
}

void launchWith(GameSession& session, const RunFolder& folder, const std::map<std::string, std::string>& setEnv,
                const std::vector<std::string>& unsetEnv)
{
    session.launchCommand({folder.file("korvane")}, keepingSanitizerReports(folder, setEnv), unsetEnv, folder.path());
}

// True once the process runs as the preparation helper (its descriptors set), false if it
// ends or the deadline comes first.
bool runsAsHelper(pid_t helper)
{
    const auto deadline = std::chrono::steady_clock::now() + HELPER_START_DEADLINE;
    for (;;) {
        const std::vector<std::string> arguments = argumentsOf(helper);
        if (arguments.size() > HELPER_PASSES_AT && arguments[1] == HELPER_ARGUMENT) return true;
        if (arguments.empty() || std::chrono::steady_clock::now() >= deadline) return false;
        sleepFor(milliseconds(20));
    }
}

// The harness's variables the process was not given: unset for a start like its own.
std::vector<std::string> variablesBesides(const std::map<std::string, std::string>& environment)
{
    std::vector<std::string> others;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!environment.count(name)) others.push_back(name);
    }
    return others;
}

}  // namespace

TEST(PreparationWindow, HelperDrawsIntoTheCacheUnseenEndsByItselfAndLeavesNothing)
{
    RunFolder folder(currentTestName());
    const std::string cache = folder.outputDir() + "/shader-cache";
    // A damaged player's file is the game's to set aside, once the dialog is accepted: the
    // helper reads no file of the player's.
    folder.write(PLAYER_FILE, DAMAGED_PLAYER_FILE);
    const std::set<std::string> before = namesIn(folder.path());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    launchWith(session, folder, {{CACHE_FOLDER_VARIABLE, cache}}, {CACHE_OFF_VARIABLE});
    ASSERT_NE(session.waitForDialog(), 0u) << session.ogreLogTail();
    // With an empty cache the helper is still drawing when the dialog is ready.
    EXPECT_EQ(childrenOf(session.pid()).size(), 1u) << "no preparation helper beside the dialog";
    ASSERT_TRUE(helperEnded(session, HELPER_DEADLINE)) << "the helper still runs";
    EXPECT_GT(filesIn(cache), 0u) << "the helper left the renderer's cache empty";
    // Nothing of its own in the run folder: the game's log is the only new file, from one engine.
    std::set<std::string> after = namesIn(folder.path());
    EXPECT_EQ(after.erase("Ogre.log"), 1u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(folder.read(PLAYER_FILE), DAMAGED_PLAYER_FILE);
    EXPECT_EQ(occurrences(session.ogreLog(), ENGINE_START_LINE), 1u) << session.ogreLogTail();
    ASSERT_NE(session.waitForDialog(milliseconds(0)), 0u) << "the dialog went away";
    ASSERT_TRUE(session.cancelDialog());
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    expectNoSanitizerReport(folder);
}

// Whatever the helper or the libraries it draws with print never reaches the game's streams,
// a player's terminal: its descriptors lead nowhere. Started again as the game started it
// (the same arguments, environment and folder, one pass) but with its streams kept, it has
// nothing to say and ends well.
TEST(PreparationWindow, HelperIsQuietOnBothOutputStreams)
{
    RunFolder folder(currentTestName());
    const std::string cache = folder.outputDir() + "/shader-cache";
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    launchWith(session, folder, {{CACHE_FOLDER_VARIABLE, cache}}, {CACHE_OFF_VARIABLE});
    ASSERT_NE(session.waitForDialog(), 0u) << session.ogreLogTail();
    const std::vector<pid_t> helpers = childrenOf(session.pid());
    ASSERT_EQ(helpers.size(), 1u) << "no preparation helper beside the dialog";
    const pid_t helper = helpers.front();
    ASSERT_TRUE(runsAsHelper(helper)) << "the game's child never ran as the helper";
    std::vector<std::string> arguments = argumentsOf(helper);
    const std::map<std::string, std::string> environment = environmentOf(helper);
    const std::string workingFolder = workingFolderOf(helper);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        EXPECT_EQ(descriptorTarget(helper, stream), NOWHERE) << "the helper's descriptor " << stream;
    ASSERT_TRUE(session.cancelDialog());
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));

    // The helper names its program by the kernel's link to the running one: here, this test.
    arguments.front() = folder.file("korvane");
    arguments[HELPER_PASSES_AT] = "1";
    Launch again;
    again.argv = arguments;
    again.workingDirectory = workingFolder;
    again.setEnv = environment;
    again.unsetEnv = variablesBesides(environment);
    again.stdoutPath = folder.outputDir() + "/helper-stdout.txt";
    again.stderrPath = folder.outputDir() + "/helper-stderr.txt";
    Subprocess alone(again);
    const auto status = alone.waitFor(HELPER_DEADLINE);
    ASSERT_TRUE(status.has_value()) << "the helper still runs";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(contentsOf(again.stdoutPath), "");
    EXPECT_EQ(contentsOf(again.stderrPath), "");
    EXPECT_GT(filesIn(cache), 0u) << "the helper left the renderer's cache empty";
    expectNoSanitizerReport(folder);
}

// The dialog closed while the helper still draws: the game ends it, whichever way it closes.
TEST(PreparationWindow, CancelWhileTheHelperDrawsEndsItToo)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    launchWith(session, folder, {{CACHE_FOLDER_VARIABLE, folder.outputDir() + "/shader-cache"}}, {CACHE_OFF_VARIABLE});
    ASSERT_NE(session.waitForDialog(), 0u) << session.ogreLogTail();
    const std::vector<pid_t> helpers = childrenOf(session.pid());
    ASSERT_EQ(helpers.size(), 1u) << "no preparation helper beside the dialog";
    ASSERT_TRUE(session.cancelDialog());
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    EXPECT_NE(kill(helpers.front(), 0), 0) << "the helper outlived the game";
    // Ended by the game itself as the dialog closed, not by the kernel once the game had gone.
    EXPECT_EQ(occurrences(session.ogreLog(), HELPER_ENDED_LINE), 1u) << session.ogreLogTail();
    expectNoSanitizerReport(folder);
}

// Gone or only waiting to be reaped.
bool gone(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string pid, name, state;
    return !(stat >> pid >> name >> state) || state == "Z" || state == "X";
}

// The game killed while its helper draws its first pass: the helper goes with it, never
// reaching its next pass (which it would, left to itself).
TEST(PreparationWindow, HelperDiesWithAKilledGame)
{
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    launchWith(session, folder, {{CACHE_FOLDER_VARIABLE, folder.outputDir() + "/shader-cache"}}, {CACHE_OFF_VARIABLE});
    ASSERT_NE(session.waitForDialog(), 0u) << session.ogreLogTail();
    const std::vector<pid_t> helpers = childrenOf(session.pid());
    ASSERT_EQ(helpers.size(), 1u) << "no preparation helper beside the dialog";
    const pid_t helper = helpers.front();
    ASSERT_TRUE(runsAsHelper(helper)) << "the game's child never ran as the helper";
    const std::string firstPass = argumentsOf(helper).at(HELPER_PASSES_AT);
    ASSERT_EQ(kill(session.pid(), SIGKILL), 0);
    EXPECT_EQ(session.waitExit(EXIT_TIMEOUT), std::optional<int>(-SIGKILL));
    const auto deadline = std::chrono::steady_clock::now() + ORPHAN_DEADLINE;
    bool nextPass = false;
    while (!gone(helper) && !nextPass && std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> arguments = argumentsOf(helper);
        nextPass = arguments.size() > HELPER_PASSES_AT && arguments[HELPER_PASSES_AT] != firstPass;
        sleepFor(milliseconds(10));
    }
    const bool outlived = !gone(helper);
    // Left behind, it is ended here: this test started it.
    if (outlived) kill(helper, SIGKILL);
    EXPECT_FALSE(nextPass) << "the helper went on to its next pass after the game was killed";
    EXPECT_FALSE(outlived) << "the helper outlived the killed game";
}

// Every start of the helper, the game's own and each pass's anew, begins as a fresh process's
// would: nothing open but the three streams, the broken-pipe signal at its default, no signal
// blocked. A helper that ends by itself leaves its exit status in the game's log.
TEST(PreparationWindow, HelperStartsAfreshAndItsEndIsLogged)
{
    RunFolder folder(currentTestName());
    const std::string starts = folder.outputDir() + "/starts.txt";
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    launchWith(session, folder,
               {{CACHE_FOLDER_VARIABLE, folder.outputDir() + "/shader-cache"},
                {"LD_PRELOAD", KORVANE_START_WITNESS},
                {"STARTS_WITNESS_FILE", starts}},
               {CACHE_OFF_VARIABLE});
    ASSERT_NE(session.waitForDialog(), 0u) << session.ogreLogTail();
    ASSERT_TRUE(helperEnded(session, HELPER_DEADLINE)) << "the helper still runs";
    ASSERT_TRUE(session.cancelDialog());
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    EXPECT_EQ(occurrences(session.ogreLog(), HELPER_DONE_LINE), 1u) << session.ogreLogTail();

    std::ifstream lines(starts);
    int helperStarts = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string argument, ignored, blocked, descriptor;
        fields >> argument >> ignored >> blocked;
        if (argument != HELPER_ARGUMENT) continue;
        ++helperStarts;
        SCOPED_TRACE(line);
        EXPECT_EQ((std::stoull(ignored, nullptr, 16) >> (SIGPIPE - 1)) & 1, 0u) << "the broken-pipe signal ignored";
        EXPECT_EQ(std::stoull(blocked, nullptr, 16), 0u) << "signals blocked";
        std::vector<std::string> inherited;
        while (fields >> descriptor) inherited.push_back(descriptor);
        EXPECT_TRUE(inherited.empty()) << "descriptors kept open: " << ::testing::PrintToString(inherited);
    }
    EXPECT_EQ(helperStarts, PASSES) << "not every pass of the helper started";
    expectNoSanitizerReport(folder);
}

struct CacheCase {
    const char* name;
    // How the renderer's cache is set for the game.
    std::map<std::string, std::string> setEnv;
    std::vector<std::string> unsetEnv;
    // The variable that names a cache folder made for the case below the test's output, if any.
    const char* folderVariable;
    // Root may write anywhere: a folder the game cannot write needs an unprivileged game.
    bool unwritableFolder;
    // Accept is clicked as soon as the dialog is ready, with the helper still drawing;
    // otherwise once the helper has ended by itself.
    bool acceptAtOnce;
};

void PrintTo(const CacheCase& c, std::ostream* out)
{
    *out << c.name;
}

class PreparedStart : public ::testing::TestWithParam<CacheCase> {};

TEST_P(PreparedStart, PlaysNormally)
{
    const CacheCase& c = GetParam();
    RunFolder folder(currentTestName(), c.unwritableFolder ? RunFolder::Reach::AnyUser : RunFolder::Reach::Harness);
    std::map<std::string, std::string> setEnv = c.setEnv;
    if (c.folderVariable) {
        const std::string cache = folder.outputDir() + "/cache";
        std::filesystem::create_directories(cache);
        if (c.unwritableFolder) chmod(cache.c_str(), 0555);
        setEnv[c.folderVariable] = cache;
    }
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    if (c.unwritableFolder) session.launchUnprivileged();
    launchWith(session, folder, setEnv, c.unsetEnv);
    ASSERT_NE(session.waitForDialog(), 0u) << session.ogreLogTail();
    if (c.acceptAtOnce) {
        EXPECT_EQ(childrenOf(session.pid()).size(), 1u) << "the helper was no longer drawing at the click";
    } else {
        ASSERT_TRUE(helperEnded(session, HELPER_DEADLINE)) << "the helper still runs";
    }
    ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
    ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail();
    // The game ends its helper as the dialog closes, before it makes its window; the click
    // itself returns before the game has seen the dialog close.
    EXPECT_TRUE(childrenOf(session.pid()).empty()) << "the helper outlived the dialog";
    ASSERT_TRUE(session.enterPlayFromTitle()) << session.ogreLogTail();
    session.holdEscapeUntilExit();
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    // A cache folder the game cannot write: the renderer is told before it starts, so it says
    // nothing, and Ogre.log says once that the cache is off.
    EXPECT_EQ(occurrences(session.ogreLog(), CACHE_OFF_LINE), c.unwritableFolder ? 1u : 0u) << session.ogreLogTail();
    expectNoSanitizerReport(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cache, PreparedStart,
    ::testing::Values(CacheCase{"switched_off", {{CACHE_OFF_VARIABLE, "true"}}, {}, nullptr, false, false},
                      CacheCase{"cache_home_not_writable", {}, {CACHE_FOLDER_VARIABLE, CACHE_OFF_VARIABLE},
                                CACHE_HOME_VARIABLE, true, false},
                      CacheCase{"accepted_while_the_helper_draws", {}, {CACHE_OFF_VARIABLE}, CACHE_FOLDER_VARIABLE,
                                false, true}),
    [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });
