// The fault matrix's rows for the start's surroundings: the libraries the game brings up, the
// player's home, the caches and the display. Each row runs the real game in a scratch run
// folder and holds it to the same contract as the rest of the matrix: a normal start and Esc
// end with status 0 and print nothing.
#include "tests/window/GameSession.h"
#include "tests/window/SmallFileSystem.h"
#include "common/SceneNames.h"
#include "ship/MalusKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace window;

namespace {

// The engine's units the course takes: three a crate and a box, then one a marker until as
// many as may start green are. The witness keeps at most COURSE_UNITS; the course may take
// fewer, and whether the first frames' effects draw the rest before the game ends is timing.
constexpr int COURSE_UNITS = 3 * (CRATE_COUNT + ship::MALUS_BOX_COUNT) + MARKER_COUNT;
constexpr int LEAST_COURSE_UNITS = 3 * (CRATE_COUNT + ship::MALUS_BOX_COUNT) + MAX_GREEN_AT_START;
// What the sound server's client draws in a home it has never seen.
constexpr int LIBRARY_DRAWS = 204;

std::vector<std::string> linesOf(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The units the engine's use of rand() gives when nothing has drawn before it, as the
// witness writes them.
std::vector<std::string> unseededUnits()
{
    std::srand(1);
    std::vector<std::string> units;
    char text[64];
    for (int i = 0; i < COURSE_UNITS; ++i) {
        const float unit = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
        std::snprintf(text, sizeof text, "%a", static_cast<double>(unit));
        units.push_back(text);
    }
    return units;
}

struct CourseStart {
    std::string name;
    // The home the game starts in: a fresh one, the same one a second time, or the harness's.
    enum class Home { Fresh, SameAgain, Harness } home;
    int drawsBefore;
};

std::ostream& operator<<(std::ostream& out, const CourseStart& start)
{
    return out << start.name;
}

// The units the game's course took in one start to the title and out by Esc, which must be a
// normal one.
std::vector<std::string> courseOfOneStart(const RunFolder& folder, const std::string& witnessFile,
                                          const std::string& home, int drawsBefore)
{
    GameSession session(folder);
    EXPECT_TRUE(session.serverReady());
    session.setEnvironment("LD_PRELOAD", KORVANE_START_WITNESS);
    session.setEnvironment("COURSE_WITNESS_FILE", witnessFile);
    session.setEnvironment("COURSE_WITNESS_UNITS", std::to_string(COURSE_UNITS));
    session.setEnvironment("COURSE_WITNESS_DRAWS_BEFORE", std::to_string(drawsBefore));
    if (!home.empty()) session.setEnvironment("HOME", home);
    EXPECT_TRUE(session.startToTitle()) << session.ogreLogTail();
    session.holdEscapeUntilExit();
    expectQuietNormalEnd(session);
    return linesOf(witnessFile);
}

// Every unit the witness saw is the sequence's, in its order, and the course's own are all there.
void expectTheSequencesUnits(const std::vector<std::string>& seen, const std::vector<std::string>& expected,
                             const char* what)
{
    ASSERT_GE(seen.size(), std::size_t(LEAST_COURSE_UNITS)) << what;
    ASSERT_LE(seen.size(), expected.size()) << what;
    EXPECT_EQ(seen, std::vector<std::string>(expected.begin(), expected.begin() + seen.size())) << what;
}

class SameCourse : public ::testing::TestWithParam<CourseStart> {};

// The course is the one the unseeded sequence scatters, whatever the libraries brought up
// before it draw from the C library's sequence: a first start in a home the sound server's
// client has never seen, the next start there, and a library that draws as it loads.
TEST_P(SameCourse, IsTheUnseededSequencesCourse)
{
    const CourseStart& start = GetParam();
    RunFolder folder(currentTestName());
    std::string home;
    if (start.home != CourseStart::Home::Harness) {
        home = folder.outputDir() + "/home";
        std::filesystem::create_directories(home);
    }
    const std::vector<std::string> expected = unseededUnits();
    if (start.home == CourseStart::Home::SameAgain) {
        const auto first = courseOfOneStart(folder, folder.outputDir() + "/first-course.txt", home, start.drawsBefore);
        ASSERT_FALSE(HasFailure());
        expectTheSequencesUnits(first, expected, "the first start's course");
    }
    const auto course = courseOfOneStart(folder, folder.outputDir() + "/course.txt", home, start.drawsBefore);
    expectTheSequencesUnits(course, expected, "the course");
}

INSTANTIATE_TEST_SUITE_P(Course, SameCourse,
                         ::testing::Values(CourseStart{"first_start_in_a_new_home", CourseStart::Home::Fresh, 0},
                                           CourseStart{"second_start_in_that_home", CourseStart::Home::SameAgain, 0},
                                           CourseStart{"numbers_drawn_before_start_up", CourseStart::Home::Harness,
                                                       LIBRARY_DRAWS}),
                         [](const ::testing::TestParamInfo<CourseStart>& info) { return info.param.name; });

// A normal start in surroundings the libraries cannot use: no home, a home that is a file or
// that the player may not write, a cache folder that is a file, immutable, unwritable or on a
// full disk. Each library would say so on standard error (the shader cache on a full disk
// would end the game with SIGBUS): the game prints nothing, ends with 0, says in Ogre.log what
// it did instead, and leaves the player's files as they were. A player's own cache folder that
// works stays in use.
using Variables = std::map<std::string, std::string>;

// Every variable that names a folder those libraries use: a row sets what it needs.
const std::vector<std::string> LIBRARY_FOLDER_VARIABLES = {
    "HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
    "MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"};
constexpr const char* CACHE_OFF_LINE = "Renderer: the shader cache is off, its folder '";
constexpr const char* CACHE_MOVED_LINE = "Renderer: the shader cache is in '";
constexpr const char* SOUND_FOLDER_LINE = "Sound: the sound server's folder '";

struct QuietCase {
    std::string name;
    // Makes what the row needs in the scratch folder and names the variables the game gets;
    // nothing when this machine cannot make it.
    std::function<std::optional<Variables>(const std::string& scratch)> prepare;
    // The start-of-line texts Ogre.log must hold, once each; no other such line may appear.
    std::vector<std::string> logged;
    bool unprivileged = false;
    // A small tmpfs mounted at <scratch>/cache and filled once the row is prepared.
    bool fullCacheDisk = false;
    // A folder under the scratch folder the renderer's cache must have filled.
    std::string cacheKept = "";
};

std::ostream& operator<<(std::ostream& out, const QuietCase& c)
{
    return out << c.name;
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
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

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string folderAt(const std::string& path, mode_t mode = 0755)
{
    std::filesystem::create_directories(path);
    chmod(path.c_str(), mode);
    return path;
}

class QuietStart : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietStart, PrintsNothingAndSaysInTheLogWhatItDid)
{
    const QuietCase& c = GetParam();
    if ((c.unprivileged || c.fullCacheDisk) && geteuid() != 0)
        GTEST_SKIP() << "needs root to run the game as another user or to mount a file system";
    RunFolder folder(currentTestName(), c.unprivileged ? RunFolder::Reach::AnyUser : RunFolder::Reach::Harness);
    const std::string scratch = folderAt(folder.outputDir() + "/scratch");
    // An immutable folder would outlive the run folder.
    struct Mutable {
        std::string path;
        ~Mutable() { runTool({"chattr", "-R", "-i", path}, {}); }
    } mutableAgain{scratch};
    std::optional<SmallFileSystem> disk;
    if (c.fullCacheDisk) {
        disk.emplace(scratch + "/cache");
        if (!disk->mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << disk->failure;
    }
    const std::optional<Variables> prepared = c.prepare(scratch);
    if (!prepared) GTEST_SKIP() << "this machine cannot make the row's surroundings";
    const Variables& variables = *prepared;
    if (disk) {
        ASSERT_NO_FATAL_FAILURE(disk->fill());
    }
    const std::string settings = folder.read("ogre.cfg");
    std::vector<std::string> unset;
    for (const std::string& variable : LIBRARY_FOLDER_VARIABLES)
        if (!variables.count(variable)) unset.push_back(variable);

    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    if (c.unprivileged) session.launchUnprivileged();
    session.launchCommand({folder.file("korvane")}, variables, unset, folder.path());
    ASSERT_TRUE(session.acceptDialog()) << "stderr: " << session.standardError() << "\n" << session.ogreLogTail();
    ASSERT_NE(session.waitForGameWindow(), 0u) << "status " << ::testing::PrintToString(session.waitExit(milliseconds(0)))
                                               << "\nstderr: " << session.standardError() << "\n"
                                               << session.ogreLogTail();
    session.holdEscapeUntilExit();
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    const std::string log = session.ogreLog();
    for (const char* line : {CACHE_OFF_LINE, CACHE_MOVED_LINE, SOUND_FOLDER_LINE}) {
        const bool expected = std::find(c.logged.begin(), c.logged.end(), line) != c.logged.end();
        EXPECT_EQ(occurrences(log, line), expected ? 1u : 0u) << line << "\n" << session.ogreLogTail(60);
    }
    EXPECT_EQ(folder.read("ogre.cfg"), settings) << "the player's settings changed";
    if (!c.cacheKept.empty()) {
        EXPECT_GT(filesIn(scratch + "/" + c.cacheKept), 0u) << "the player's cache folder was not used";
    }
}

std::vector<QuietCase> quietCases()
{
    return {
        // The account's home does not exist and nothing names another.
        {"no_home", [](const std::string&) -> std::optional<Variables> { return Variables{}; }, {CACHE_OFF_LINE, SOUND_FOLDER_LINE}, true},
        // A home the player may read but not write, without a .config.
        {"home_without_config_it_may_not_make",
         [](const std::string& scratch) -> std::optional<Variables> { return Variables{{"HOME", folderAt(scratch + "/home")}}; },
         {CACHE_OFF_LINE, SOUND_FOLDER_LINE}, true},
        {"home_a_file",
         [](const std::string& scratch) -> std::optional<Variables> {
             writeText(scratch + "/home", "not a folder\n");
             return Variables{{"HOME", scratch + "/home"}, {"XDG_CACHE_HOME", folderAt(scratch + "/cache")}};
         },
         {SOUND_FOLDER_LINE}},
        // An unprivileged player whose account's home is missing but whose HOME works: the
        // cache goes where the cache home lies by default.
        {"unprivileged_player_with_a_home",
         [](const std::string& scratch) -> std::optional<Variables> { return Variables{{"HOME", folderAt(scratch + "/home", 0777)}}; },
         {CACHE_MOVED_LINE}, true},
        {"cache_home_a_file",
         [](const std::string& scratch) -> std::optional<Variables> {
             writeText(scratch + "/cache", "not a folder\n");
             return Variables{{"HOME", folderAt(scratch + "/home")}, {"XDG_CACHE_HOME", scratch + "/cache"}};
         },
         {CACHE_OFF_LINE}},
        {"cache_folder_setting_a_file",
         [](const std::string& scratch) -> std::optional<Variables> {
             writeText(scratch + "/cache", "not a folder\n");
             return Variables{{"HOME", folderAt(scratch + "/home")}, {"MESA_SHADER_CACHE_DIR", scratch + "/cache"}};
         },
         {CACHE_OFF_LINE}},
        {"cache_folder_immutable",
         [](const std::string& scratch) -> std::optional<Variables> {
             const std::string cache = folderAt(scratch + "/cache");
             if (runTool({"chattr", "+i", cache}, {}) != 0) return std::nullopt;
             return Variables{{"HOME", folderAt(scratch + "/home")}, {"MESA_SHADER_CACHE_DIR", cache}};
         },
         {CACHE_OFF_LINE}},
        {"cache_folder_unwritable",
         [](const std::string& scratch) -> std::optional<Variables> {
             return Variables{{"HOME", folderAt(scratch + "/home", 0777)},
                              {"XDG_CACHE_HOME", folderAt(scratch + "/cache", 0555)}};
         },
         {CACHE_OFF_LINE}, true},
        {"cache_on_a_full_disk",
         [](const std::string& scratch) -> std::optional<Variables> {
             return Variables{{"HOME", folderAt(scratch + "/home")}, {"XDG_CACHE_HOME", scratch + "/cache"}};
         },
         {CACHE_OFF_LINE}, false, true},
        // What works stays the player's choice.
        {"players_own_cache_folder",
         [](const std::string& scratch) -> std::optional<Variables> {
             return Variables{{"HOME", folderAt(scratch + "/home")},
                              {"MESA_SHADER_CACHE_DIR", folderAt(scratch + "/own-cache")}};
         },
         {}, false, false, "own-cache"},
    };
}

INSTANTIATE_TEST_SUITE_P(Libraries, QuietStart, ::testing::ValuesIn(quietCases()),
                         [](const ::testing::TestParamInfo<QuietCase>& info) { return info.param.name; });

// The environment is not safe to change beside threads that read it, and the renderer and the
// sound start threads of their own: every change the game makes (the sound library's log, the
// renderer's cache switched off, the sound server's folder) comes while it has one thread.
TEST(StartEnvironment, EveryChangeComesBeforeAnyThread)
{
    RunFolder folder(currentTestName());
    const std::string scratch = folderAt(folder.outputDir() + "/scratch");
    writeText(scratch + "/file", "not a folder\n");
    const std::string witness = folder.outputDir() + "/setenv.txt";
    Variables variables = {{"LD_PRELOAD", KORVANE_START_WITNESS},
                           {"SETENV_WITNESS_FILE", witness},
                           {"HOME", scratch + "/file"},
                           {"XDG_CACHE_HOME", scratch + "/file"}};
    std::vector<std::string> unset;
    for (const std::string& variable : LIBRARY_FOLDER_VARIABLES)
        if (!variables.count(variable)) unset.push_back(variable);
    unset.push_back("ALSOFT_LOGLEVEL");
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    session.launchCommand({folder.file("korvane")}, variables, unset, folder.path());
    ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
    ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail();
    session.holdEscapeUntilExit();
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));

    std::map<std::string, int> mostThreads;
    for (const std::string& line : linesOf(witness)) {
        std::istringstream fields(line);
        std::string name;
        int threads = 0;
        fields >> name >> threads;
        mostThreads[name] = std::max(mostThreads[name], threads);
    }
    for (const char* name : {"ALSOFT_LOGLEVEL", "MESA_SHADER_CACHE_DISABLE", "PULSE_RUNTIME_PATH"})
        EXPECT_TRUE(mostThreads.count(name)) << name << " was never set";
    for (const auto& [name, threads] : mostThreads) EXPECT_EQ(threads, 1) << name << " was set beside other threads";
}

// Arguments a player may type: the game ignores each and starts as usual, the argument by
// which the game starts its own renderer's preparation helper among them.
class TypedArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(TypedArguments, StartTheGameAsUsual)
{
    RunFolder folder(currentTestName());
    std::vector<std::string> argv = {folder.file("korvane")};
    for (const std::string& argument : GetParam()) argv.push_back(argument);
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    session.launchCommand(argv, {}, {}, folder.path());
    ASSERT_NE(session.waitForDialog(), 0u) << "status " << ::testing::PrintToString(session.waitExit(milliseconds(0)))
                                           << "\nstderr: " << session.standardError();
    ASSERT_TRUE(session.cancelDialog());
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
}

INSTANTIATE_TEST_SUITE_P(Player, TypedArguments,
                         ::testing::Values(std::vector<std::string>{"--prepare-renderer"},
                                           std::vector<std::string>{"--prepare-renderer", "1"},
                                           std::vector<std::string>{"--prepare-renderer", "99999999999999999999"},
                                           std::vector<std::string>{"--help"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             std::string name;
                             for (const std::string& argument : info.param)
                                 for (char c : argument) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The dialog's logo is a PNG image, which only the codec plug-in reads: a plugins.cfg without
// it leaves the dialog without its logo, and Ogre.log says so once (the dialog still works).
TEST(DialogLogo, WithoutItsCodecIsOneLogLine)
{
    constexpr const char* CODEC_LINE = "Plugin=Codec_STBI\n";
    constexpr const char* NO_LOGO_LINE = "Can not load backdrop for config dialog";
    RunFolder folder(currentTestName());
    std::string plugins = folder.read("plugins.cfg");
    const std::size_t codec = plugins.find(CODEC_LINE);
    ASSERT_NE(codec, std::string::npos) << plugins;
    folder.write("plugins.cfg", plugins.erase(codec, std::strlen(CODEC_LINE)));
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    session.launch();
    ASSERT_NE(session.waitForDialog(), 0u) << "stderr: " << session.standardError();
    ASSERT_TRUE(session.cancelDialog());
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    const std::string log = session.ogreLog();
    EXPECT_EQ(occurrences(log, NO_LOGO_LINE), 1u) << session.ogreLogTail(40);
    const std::size_t line = log.find(NO_LOGO_LINE);
    if (line != std::string::npos) {
        EXPECT_NE(log.substr(line, log.find('\n', line) - line).find("png"), std::string::npos) << "the line names no format";
    }
}

// The moments a process ends while the engine's threads may still run: a fatal error in the
// media right after the dialog (a mesh cut to 16 bytes, the instruments' overlay cut in half),
// and Esc at the very first frame. Each is run many times with core dumps on: every start
// ends as its row says, and neither the game nor its helper leaves a core file or any other
// file of its own in the player's folder. The crash these moments met was the engine's
// work-queue threads writing to its log, which takes no lock in this engine's build, beside the
// game's own lines: no such thread may write there.
struct EndingCase {
    std::string name;
    // Damages the run folder; nothing for a normal start.
    std::function<void(const RunFolder&)> damage;
    bool fatal;
};

std::ostream& operator<<(std::ostream& out, const EndingCase& c)
{
    return out << c.name;
}

constexpr int ENDINGS_PER_ROW = 12;
// What each thread of the engine's work queue writes in the log as it starts and stops.
constexpr const char* ENGINE_WORKER_LINE = "::WorkerFunc - thread";

// Every name in the folder, the files the game writes there by design left out.
std::vector<std::string> ownFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "Ogre.log" && name != "ogre.cfg") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void cutMediaFile(const RunFolder& folder, const std::string& relative, std::size_t keep)
{
    std::string bytes = folder.read(relative);
    ASSERT_GT(bytes.size(), keep) << relative;
    // The media are links into the build in some run folders: the copy is replaced, not written through.
    folder.remove(relative);
    folder.write(relative, bytes.substr(0, keep == 0 ? bytes.size() / 2 : keep));
}

class EndingRace : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EndingRace, NoCoreAndNoFileLeftBehind)
{
    const EndingCase& c = GetParam();
    RunFolder folder(currentTestName());
    if (c.damage) {
        ASSERT_NO_FATAL_FAILURE(c.damage(folder));
    }
    // Core files are written into the folder the process works in, the player's.
    rlimit core{RLIM_INFINITY, RLIM_INFINITY};
    rlimit before{};
    getrlimit(RLIMIT_CORE, &before);
    if (setrlimit(RLIMIT_CORE, &core) != 0) {
        core.rlim_cur = before.rlim_max;
        setrlimit(RLIMIT_CORE, &core);
    }
    struct RestoreLimit {
        rlimit limit;
        ~RestoreLimit() { setrlimit(RLIMIT_CORE, &limit); }
    } restore{before};
    const std::vector<std::string> filesBefore = ownFilesIn(folder.path());
    for (int start = 0; start < ENDINGS_PER_ROW && !HasFailure(); ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        GameSession session(folder);
        ASSERT_TRUE(session.serverReady());
        session.launch();
        ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
        if (c.fatal) {
            const auto status = session.waitExit(EXIT_TIMEOUT);
            ASSERT_TRUE(status.has_value()) << session.ogreLogTail();
            const std::string errors = session.standardError();
            EXPECT_EQ(*status, 1) << "stderr: " << errors << "\n" << session.ogreLogTail();
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        } else {
            ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail();
            session.holdEscapeUntilExit();
            ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
        }
        EXPECT_TRUE(processesWorkingIn(folder.path()).empty()) << "a process was left behind";
        EXPECT_EQ(ownFilesIn(folder.path()), filesBefore) << "a file was left in the player's folder";
        // The engine's log takes no lock: no thread of the engine's may write to it beside the game's.
        EXPECT_EQ(occurrences(session.ogreLog(), ENGINE_WORKER_LINE), 0u) << session.ogreLogTail(40);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shutdown, EndingRace,
    ::testing::Values(
        EndingCase{"mesh_cut_to_16_bytes",
                   [](const RunFolder& f) { cutMediaFile(f, "media/models/cassa.mesh", 16); }, true},
        EndingCase{"instruments_overlay_cut_in_half",
                   [](const RunFolder& f) { cutMediaFile(f, "media/scripts/KorvaneInstruments.overlay", 0); }, true},
        EndingCase{"escape_at_the_first_frame", nullptr, false}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// Many starts in a row on a bare X server that resets whenever its last client leaves, with
// no other client holding it: every start opens the display (the renderer's connection comes
// after the game's short ones, the dialog's and the helper's have closed), reaches its window
// and ends by Esc as a normal start does. Run beside the other tests, the machine is loaded.
constexpr int STRESS_STARTS = 50;
constexpr milliseconds STRESS_STEP_DEADLINE(30000);

TEST(DisplayStress, EveryStartOpensTheDisplay)
{
    RunFolder folder(currentTestName());
    XServer server(folder.outputDir() + "/xvfb.log", XServer::WhenIdle::Resets);
    ASSERT_TRUE(server.ready());
    for (int start = 0; start < STRESS_STARTS && !HasFailure(); ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Launch launch;
        launch.argv = {folder.file("korvane")};
        launch.workingDirectory = folder.path();
        launch.setEnv = {{"DISPLAY", server.name()}};
        launch.unsetEnv = {"WAYLAND_DISPLAY"};
        launch.stdoutPath = folder.outputDir() + "/stdout.txt";
        launch.stderrPath = folder.outputDir() + "/stderr.txt";
        Subprocess game(launch);
        // Accept, clicked until the game's window is there.
        auto deadline = std::chrono::steady_clock::now() + STRESS_STEP_DEADLINE;
        bool window = false;
        while (!window && game.running() && std::chrono::steady_clock::now() < deadline) {
            window = server.xdotool({"search", "--name", GAME_WINDOW_TITLE}) == 0;
            if (!window) {
                server.xdotool({"search", "--name", DIALOG_TITLE, "mousemove", "--window", "%1", "446", "353", "click", "1"});
                sleepFor(milliseconds(100));
            }
        }
        EXPECT_TRUE(window) << "no game window; stderr: " << folder.read("../stderr.txt");
        // Esc held and let go until the game ends.
        deadline = std::chrono::steady_clock::now() + STRESS_STEP_DEADLINE;
        while (game.running() && std::chrono::steady_clock::now() < deadline)
            server.xdotool({"search", "--name", GAME_WINDOW_TITLE, "windowfocus", "%1", "keydown", "Escape", "sleep",
                            "0.3", "keyup", "Escape"});
        const auto status = game.waitFor(EXIT_TIMEOUT);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(folder.read("../stdout.txt"), "");
        EXPECT_EQ(folder.read("../stderr.txt"), "");
    }
}

}  // namespace
