// Faults and bad input, one scratch run folder each: a media name removed, broken
// configuration files, no display. Every fatal case must end with exactly the error line
// on stderr (naming what is missing), nothing on stdout, status 1, within 10 s and with no
// process left; ogre.cfg that is missing or refused must still lead to the dialog.
#include "tests/window/GameSession.h"
#include "common/MediaNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

using namespace window;

namespace {

constexpr auto FATAL_EXIT_LIMIT = milliseconds(10000);

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What a broken start-up did, watched from launch until it ended or ran out of time.
struct Outcome {
    std::optional<int> status;
    double seconds = 0;
    bool dialogAccepted = false;
    bool gameWindowSeen = false;
};

Outcome runUntilExit(GameSession& session, milliseconds limit)
{
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limit;
    session.launch();
    while (std::chrono::steady_clock::now() < deadline) {
        outcome.status = session.waitExit(milliseconds(0));
        if (outcome.status) break;
        // Some faults only show once the media load, after the dialog.
        if (!outcome.dialogAccepted && session.waitForDialog(milliseconds(0))) {
            outcome.dialogAccepted = session.acceptDialog();
            continue;
        }
        if (!outcome.gameWindowSeen && outcome.dialogAccepted && session.waitForGameWindow(milliseconds(0)))
            outcome.gameWindowSeen = true;
        sleepFor(milliseconds(50));
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.status) {
        // Evidence of where it got stuck before the session kills it.
        session.screenShot("stuck");
    }
    return outcome;
}

struct FaultCase {
    std::string name;
    // Breaks the scratch folder; false if the thing to break was not found there.
    std::function<bool(const RunFolder&)> breakFolder;
    // The description must name at least one of these (case-insensitive); empty: any.
    std::vector<std::string> named;
    GameSession::Display display = GameSession::Display::Private;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& fault)
{
    return out << fault.name;
}

std::string caseName(const ::testing::TestParamInfo<FaultCase>& info)
{
    std::string name;
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

FaultCase removedMediaFile(const std::string& file)
{
    return {"mesh " + file, [file](const RunFolder& f) { return f.removeMediaFile(file); }, {file}};
}

FaultCase removedDefinition(const std::string& keyword, const std::string& name)
{
    return {keyword + " " + name,
            [keyword, name](const RunFolder& f) { return f.removeScriptDefinition(keyword, name); },
            {name}};
}

std::vector<FaultCase> mediaFaults()
{
    std::vector<FaultCase> cases;
    for (const char* mesh : media::MESHES) cases.push_back(removedMediaFile(mesh));
    for (const char* material : media::MATERIALS) cases.push_back(removedDefinition("material", material));
    for (const char* material : media::OWN_MATERIALS) cases.push_back(removedDefinition("material", material));
    for (const char* particles : media::PARTICLE_TEMPLATES)
        cases.push_back(removedDefinition("particle_system", particles));
    for (const char* overlay : media::OVERLAYS) cases.push_back(removedDefinition("overlay", overlay));
    for (const char* element : media::OVERLAY_ELEMENTS)
        cases.push_back(removedDefinition("overlay_element", element));
    for (const char* font : media::FONTS) cases.push_back(removedDefinition("font", font));
    return cases;
}

// Bytes that no configuration reader can make sense of, the same every run.
std::string binaryGarbage()
{
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += char((state >> 16) & 0xff);
    }
    return bytes;
}

bool appendLine(const RunFolder& folder, const std::string& file, const std::string& line)
{
    const std::string text = folder.read(file);
    if (text.empty()) return false;
    folder.write(file, text + (text.back() == '\n' ? "" : "\n") + line + "\n");
    return true;
}

bool dropLine(const RunFolder& folder, const std::string& file, const std::string& line)
{
    std::string text = folder.read(file);
    const std::size_t at = text.find(line + "\n");
    if (at == std::string::npos) return false;
    text.erase(at, line.size() + 1);
    folder.write(file, text);
    return true;
}

std::vector<FaultCase> configurationFaults()
{
    return {
        {"resources.cfg missing", [](const RunFolder& f) { return f.remove("resources.cfg"); },
         {"resources.cfg"}},
        {"resources.cfg empty", [](const RunFolder& f) { f.write("resources.cfg", ""); return true; }, {}},
        {"resources.cfg binary garbage",
         [](const RunFolder& f) { f.write("resources.cfg", binaryGarbage()); return true; }, {}},
        {"resources.cfg unknown archive type",
         [](const RunFolder& f) { return appendLine(f, "resources.cfg", "Bogus=media/models"); },
         {"Bogus"}},
        {"resources.cfg missing location",
         [](const RunFolder& f) { return appendLine(f, "resources.cfg", "FileSystem=media/no-such-folder"); },
         {"media/no-such-folder"}},
        {"resources.cfg zip that is not a zip",
         [](const RunFolder& f) {
             f.write("media/broken.zip", "this is a text file, not a zip archive\n");
             return appendLine(f, "resources.cfg", "Zip=media/broken.zip");
         },
         {"broken.zip"}},
        {"plugins.cfg missing", [](const RunFolder& f) { return f.remove("plugins.cfg"); },
         {"plugins.cfg", "render system", "RenderSystem"}},
        {"plugins.cfg unknown plugin",
         [](const RunFolder& f) { return appendLine(f, "plugins.cfg", "Plugin=Plugin_DoesNotExist"); },
         {"Plugin_DoesNotExist"}},
        {"plugins.cfg no render system",
         [](const RunFolder& f) { return dropLine(f, "plugins.cfg", "Plugin=RenderSystem_GL"); },
         {"render system", "RenderSystem"}},
        {"no display", [](const RunFolder&) { return true; }, {"display"}, GameSession::Display::None},
    };
}

class FatalFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FatalFault, EndsWithTheErrorLineAndStatusOne)
{
    const FaultCase& fault = GetParam();
    RunFolder folder(currentTestName());
    ASSERT_TRUE(fault.breakFolder(folder)) << "nothing to break for '" << fault.name
                                           << "': the run folder does not have it";
    GameSession session(folder, fault.display);
    ASSERT_TRUE(session.serverReady());

    const Outcome outcome = runUntilExit(session, FATAL_EXIT_LIMIT);
    const std::string out = session.standardOutput();
    const std::string err = session.standardError();
    ASSERT_TRUE(outcome.status.has_value())
        << "still running after 10 s (dialog accepted: " << outcome.dialogAccepted
        << ", game window drawn: " << outcome.gameWindowSeen << ")\nstderr: " << err
        << "\nOgre.log tail:\n" << session.ogreLogTail();

    EXPECT_EQ(*outcome.status, 1) << "stderr: " << err << "\nOgre.log tail:\n" << session.ogreLogTail();
    EXPECT_LE(outcome.seconds, 10.0);
    EXPECT_EQ(out, "");
    // Exactly one line: the prefix, the engine's description, a line end.
    EXPECT_EQ(err.rfind(ERROR_PREFIX, 0), 0u) << "stderr: " << err << "\nOgre.log tail:\n"
                                              << session.ogreLogTail();
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "stderr: " << err;
    EXPECT_GT(err.size(), std::string(ERROR_PREFIX).size() + 1) << "no description";
    if (!fault.named.empty()) {
        const bool named = std::any_of(fault.named.begin(), fault.named.end(), [&](const std::string& n) {
            return lower(err).find(lower(n)) != std::string::npos;
        });
        EXPECT_TRUE(named) << "the line does not name " << ::testing::PrintToString(fault.named)
                           << "\nstderr: " << err;
    }
    EXPECT_TRUE(processesWorkingIn(folder.path()).empty()) << "a process was left behind";
}

INSTANTIATE_TEST_SUITE_P(MediaRemoved, FatalFault, ::testing::ValuesIn(mediaFaults()), caseName);
INSTANTIATE_TEST_SUITE_P(Configuration, FatalFault, ::testing::ValuesIn(configurationFaults()), caseName);

// ogre.cfg faults are not fatal: the player must still reach the dialog, and where the
// saved settings were refused, the defaults must let the game start again.
struct SettingsCase {
    std::string name;
    std::function<void(const RunFolder&)> breakFolder;
    bool acceptAndPlay;  // the defaults pre-select the render system, so Accept works
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c)
{
    return out << c.name;
}

class SettingsFault : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFault, StillOpensTheDialog)
{
    const SettingsCase& fault = GetParam();
    RunFolder folder(currentTestName());
    fault.breakFolder(folder);
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    session.launch();
    ASSERT_NE(session.waitForDialog(), 0u)
        << "no dialog; status " << ::testing::PrintToString(session.waitExit(milliseconds(0)))
        << "\nstderr: " << session.standardError() << "\nOgre.log tail:\n" << session.ogreLogTail();
    session.screenShot("dialog");
    if (fault.acceptAndPlay) {
        ASSERT_TRUE(session.acceptDialog());
        ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail();
        session.holdKey("Escape");
    } else {
        ASSERT_TRUE(session.cancelDialog());
    }
    const auto status = session.waitExit(milliseconds(10000));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(session.standardOutput(), "");
    EXPECT_EQ(session.standardError(), "");
    EXPECT_TRUE(processesWorkingIn(folder.path()).empty()) << "a process was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    OgreCfg, SettingsFault,
    ::testing::Values(
        SettingsCase{"missing", [](const RunFolder& f) { f.remove("ogre.cfg"); }, false},
        SettingsCase{"binary_garbage", [](const RunFolder& f) { f.write("ogre.cfg", binaryGarbage()); }, true},
        SettingsCase{"spaces_around_equals",
                     [](const RunFolder& f) {
                         f.write("ogre.cfg", "Render System = OpenGL Rendering Subsystem\n\n"
                                             "[OpenGL Rendering Subsystem]\nFull Screen = No\n");
                     },
                     true},
        SettingsCase{"unknown_option",
                     [](const RunFolder& f) { appendLine(f, "ogre.cfg", "Colour Depth=32"); }, true}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

}  // namespace
