// The installed game: the Debian package's control data and contents, and the launcher of an
// install tree starting the game from the player's own folder, which keeps their settings and
// leaves the install tree untouched.
#include "tests/window/GameSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace window;
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds INSTALL_TIMEOUT(180000);

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A tool's standard output, or a failure naming the command.
std::string toolOutput(const std::vector<std::string>& argv, const std::string& outputFile)
{
    std::string command;
    for (const std::string& arg : argv) command += "'" + arg + "' ";
    const int status = runTool({"sh", "-c", command + "> '" + outputFile + "' 2>&1"}, {}, INSTALL_TIMEOUT);
    EXPECT_EQ(status, 0) << command << "\n" << slurp(outputFile);
    return slurp(outputFile);
}

// Every file under the folder with its size and modification time: what must not change.
std::map<std::string, std::string> treeSnapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        std::error_code fileError;
        const auto size = it->is_regular_file(fileError) ? it->file_size(fileError) : 0;
        const auto stamp = fs::last_write_time(it->path(), fileError).time_since_epoch().count();
        files[it->path().string()] = std::to_string(size) + "@" + std::to_string(stamp);
    }
    return files;
}

class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = folder.outputDir() + "/root";
        home = folder.outputDir() + "/home";
        fs::remove_all(root);
        fs::remove_all(home);
        fs::create_directories(home);
        toolOutput({"cmake", "--install", KORVANE_BUILD_DIR, "--prefix", root + "/usr"},
                   folder.outputDir() + "/install.txt");
        launcher = root + "/usr/games/korvane";
        data = root + "/usr/share/games/korvane";
    }

    RunFolder folder{currentTestName()};
    std::string root, home, launcher, data;
};

}  // namespace

TEST_F(InstalledGame, LauncherPlaysFromThePlayersFolderAndKeepsTheirSettings)
{
    ASSERT_TRUE(fs::is_regular_file(launcher));
    const auto installed = treeSnapshot(root);
    // Without XDG_CONFIG_HOME the player's folder is ~/.config/korvane.
    const std::string playerFolder = home + "/.config/korvane";

    {
        GameSession session(folder);
        ASSERT_TRUE(session.serverReady());
        session.launchCommand({launcher}, {{"HOME", home}}, {"XDG_CONFIG_HOME"}, playerFolder);
        ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
        ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail() << session.standardError();
        session.shot("title");
        session.holdKey("Escape");
        ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    }
    for (const char* file : {"ogre.cfg", "Ogre.log", "plugins.cfg", "resources.cfg"})
        EXPECT_TRUE(fs::is_regular_file(playerFolder + "/" + file)) << file;
    EXPECT_NE(slurp(playerFolder + "/Ogre.log").find("*** OIS: Working ***"), std::string::npos);
    EXPECT_EQ(treeSnapshot(root), installed) << "the game wrote into its install tree";

    // The player's own settings survive the next start; the engine's lists are the installed
    // ones again (as after an upgrade that brought new ones).
    std::string settings = slurp(playerFolder + "/ogre.cfg");
    const std::string mode = "Video Mode=1024 x 768";
    ASSERT_NE(settings.find(mode), std::string::npos) << settings;
    settings.replace(settings.find(mode), mode.size(), "Video Mode=800 x 600");
    std::ofstream(playerFolder + "/ogre.cfg", std::ios::trunc) << settings;
    std::ofstream(playerFolder + "/resources.cfg", std::ios::trunc) << "[General]\nFileSystem=stale\n";
    {
        GameSession session(folder);
        ASSERT_TRUE(session.serverReady());
        session.launchCommand({launcher}, {{"HOME", home}}, {"XDG_CONFIG_HOME"}, playerFolder);
        ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
        ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail() << session.standardError();
        int width = 0, height = 0;
        ASSERT_TRUE(session.windowSize(width, height));
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        session.holdKey("Escape");
        ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    }
    EXPECT_NE(slurp(playerFolder + "/ogre.cfg").find("Video Mode=800 x 600"), std::string::npos);
    EXPECT_EQ(slurp(playerFolder + "/resources.cfg"), slurp(data + "/resources.cfg"));
    EXPECT_EQ(treeSnapshot(root), installed) << "the game wrote into its install tree";
}

TEST_F(InstalledGame, LauncherUsesXdgConfigHomeWhenSet)
{
    const std::string config = folder.outputDir() + "/xdg";
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    session.launchCommand({launcher}, {{"HOME", home}, {"XDG_CONFIG_HOME", config}}, {},
                          config + "/korvane");
    ASSERT_NE(session.waitForDialog(), 0u) << session.standardError();
    ASSERT_TRUE(session.cancelDialog());
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    EXPECT_TRUE(fs::is_regular_file(config + "/korvane/ogre.cfg"));
    EXPECT_TRUE(fs::is_regular_file(config + "/korvane/Ogre.log"));
    EXPECT_FALSE(fs::exists(home + "/.config/korvane"));
}

TEST(DebianPackage, DependsOnRunTimePackagesAndHoldsTheWholeGame)
{
    RunFolder folder(currentTestName());
    const std::string packages = folder.outputDir() + "/package";
    fs::remove_all(packages);
    toolOutput({"cpack", "-G", "DEB", "-B", packages, "--config",
                std::string(KORVANE_BUILD_DIR) + "/CPackConfig.cmake"},
               folder.outputDir() + "/cpack.txt");
    std::string deb;
    for (const auto& entry : fs::directory_iterator(packages))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << slurp(folder.outputDir() + "/cpack.txt");

    const std::string depends = toolOutput({"dpkg-deb", "-f", deb, "Depends"}, folder.outputDir() + "/depends.txt");
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
    for (const char* package : {"libogre1.12.10", "libois-1.3.0v5", "libgl1-mesa-dri", "fonts-dejavu-core"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in: " << depends;
    EXPECT_EQ(toolOutput({"dpkg-deb", "-f", deb, "Section"}, folder.outputDir() + "/section.txt"), "games\n");

    const std::string contents = toolOutput({"dpkg-deb", "--contents", deb}, folder.outputDir() + "/contents.txt");
    for (const char* path : {"./usr/games/korvane", "./usr/lib/games/korvane/korvane",
                             "./usr/share/games/korvane/plugins.cfg", "./usr/share/games/korvane/resources.cfg",
                             "./usr/share/games/korvane/ogre.cfg.default",
                             "./usr/share/games/korvane/media/models/SFighter.mesh",
                             "./usr/share/games/korvane/media/scripts/Korvane.material",
                             "./usr/share/games/korvane/media/textures/",
                             "./usr/share/applications/korvane.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/korvane.svg"})
        EXPECT_NE(contents.find(std::string(path) + "\n"), std::string::npos) << path;

    // The package names its own media by where they are installed.
    const std::string unpacked = folder.outputDir() + "/unpacked";
    toolOutput({"dpkg-deb", "-x", deb, unpacked}, folder.outputDir() + "/extract.txt");
    const std::string resources = slurp(unpacked + "/usr/share/games/korvane/resources.cfg");
    EXPECT_NE(resources.find("FileSystem=/usr/share/games/korvane/media/models\n"), std::string::npos) << resources;
    const std::string desktop = slurp(unpacked + "/usr/share/applications/korvane.desktop");
    EXPECT_NE(desktop.find("\nExec=korvane\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=korvane\n"), std::string::npos) << desktop;
}
