// The installed game: the Debian package's control data and contents, and the launcher of an
// install tree starting the game from the player's own folder, which keeps their settings and
// leaves the install tree untouched.
#include "tests/window/GameSession.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

using namespace window;
namespace fs = std::filesystem;

namespace {

// Three minutes for each single tool run, not for a whole test; it has to cover the slowest ones,
// the CMake install and the cpack build.
constexpr std::chrono::milliseconds INSTALL_TIMEOUT(180000);

// A file that is missing or cannot be opened gives an empty string instead of an error, so callers
// notice it when the text they look for is not found. Binary mode keeps the bytes exact, which the
// PNG header check needs.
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
    // Each argument is put in single quotes, so the shell passes spaces, $ and > on unchanged:
    // {"man", "-w"} becomes 'man' '-w' followed by the redirection.
    std::string command;
    for (const std::string& arg : argv) command += "'" + arg + "' ";
    // The redirection takes standard error as well, so the returned text holds warnings too, and a
    // test can expect it to be empty.
    const int status = runTool({"sh", "-c", command + "> '" + outputFile + "' 2>&1"}, {}, INSTALL_TIMEOUT);
    // A non-fatal check, as googletest's fatal ones need a function returning void. The caller
    // runs on after a failed tool, with whatever it printed.
    EXPECT_EQ(status, 0) << command << "\n" << slurp(outputFile);
    return slurp(outputFile);
}

// The packages a control field such as Depends names, each alternative on its own, without
// their versions and architectures.
std::set<std::string> packageNames(const std::string& field)
{
    std::set<std::string> names;
    std::string name;
    bool inVersion = false;
    const auto take = [&] {
        const std::size_t at = name.find(':');
        if (at != std::string::npos) name.erase(at);
        if (!name.empty()) names.insert(name);
        name.clear();
    };
    for (const char c : field) {
        if (c == '(') inVersion = true;
        else if (c == ')') inVersion = false;
        else if (c == ',' || c == '|') take();
        else if (!inVersion && !std::isspace(static_cast<unsigned char>(c))) name += c;
    }
    take();
    return names;
}

// The four bytes at the offset as a big-endian number, as PNG headers hold them.
unsigned bigEndian32(const std::string& bytes, std::size_t at)
{
    // The caller must make sure that four bytes exist at the offset. The cast stops bytes from
    // 0x80 up being sign-extended over the higher bits where char is signed. Bytes 0, 0, 1, 0 give
    // 0, 0, 1 and then 256.
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Every file under the folder with its size and modification time: what must not change.
std::map<std::string, std::string> treeSnapshot(const std::string& folder)
{
    // Errors go into codes, not exceptions: a folder that cannot be opened gives an empty map, and
    // an error while walking ends the walk with the entries found so far.
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        std::error_code fileError;
        // Directories are recorded too, with size 0 and their own time, so a file created and
        // deleted again still shows through its parent's changed stamp.
        const auto size = it->is_regular_file(fileError) ? it->file_size(fileError) : 0;
        const auto stamp = fs::last_write_time(it->path(), fileError).time_since_epoch().count();
        // Keys are full paths, so two snapshots compare equal only when taken of the same root.
        files[it->path().string()] = std::to_string(size) + "@" + std::to_string(stamp);
    }
    return files;
}

// Gives each test a fresh install tree under root and an empty player's home beside it, both
// inside the test's own output folder.
class InstalledGame : public ::testing::Test {
protected:
    // Old trees are removed first, so nothing left by an earlier run can satisfy a check or be
    // read as a player's settings. A failed install is only a non-fatal failure here, and the test
    // body still runs.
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

// Starts the installed launcher twice with the same home: the first start must create the player's
// files, the second must respect an edited ogre.cfg and replace an edited resources.cfg.
TEST_F(InstalledGame, LauncherPlaysFromThePlayersFolderAndKeepsTheirSettings)
{
    ASSERT_TRUE(fs::is_regular_file(launcher));
    // Taken after the install and before the first start; both later comparisons use this one
    // snapshot, so a change made by either start is caught.
    const auto installed = treeSnapshot(root);
    // Without XDG_CONFIG_HOME the player's folder is ~/.config/korvane.
    const std::string playerFolder = home + "/.config/korvane";

    {
        // The inner scope ends this session before its files are checked and before a second
        // session uses the same run folder.
        GameSession session(folder);
        ASSERT_TRUE(session.serverReady());
        // XDG_CONFIG_HOME is named for removal because a value from the tester's own environment
        // would lead the launcher away from the temporary home.
        session.launchCommand({launcher}, {{"HOME", home}}, {"XDG_CONFIG_HOME"}, playerFolder);
        ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
        ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail() << session.standardError();
        session.shot("title");
        session.holdEscapeUntilExit();
        // A fatal failure inside a helper only returns from that helper; this wrapper makes it
        // stop the test as well.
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
    // Must come before the replacement, since replace throws when given npos as its position. It
    // also shows that the first start wrote the 1024 x 768 mode.
    ASSERT_NE(settings.find(mode), std::string::npos) << settings;
    settings.replace(settings.find(mode), mode.size(), "Video Mode=800 x 600");
    // The temporary stream is closed at the end of the statement, so the edited file is complete
    // on disk before the launcher starts again.
    std::ofstream(playerFolder + "/ogre.cfg", std::ios::trunc) << settings;
    std::ofstream(playerFolder + "/resources.cfg", std::ios::trunc) << "[General]\nFileSystem=stale\n";
    {
        GameSession session(folder);
        ASSERT_TRUE(session.serverReady());
        session.launchCommand({launcher}, {{"HOME", home}}, {"XDG_CONFIG_HOME"}, playerFolder);
        ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
        ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail() << session.standardError();
        // The real window's size shows that the edited mode was applied, not merely left standing
        // in the file.
        int width = 0, height = 0;
        ASSERT_TRUE(session.windowSize(width, height));
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        session.holdEscapeUntilExit();
        ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    }
    EXPECT_NE(slurp(playerFolder + "/ogre.cfg").find("Video Mode=800 x 600"), std::string::npos);
    EXPECT_EQ(slurp(playerFolder + "/resources.cfg"), slurp(data + "/resources.cfg"));
    EXPECT_EQ(treeSnapshot(root), installed) << "the game wrote into its install tree";
}

// With both variables set, the XDG folder must win. Cancelling the dialog is enough, as the
// configuration and log are expected even when no game window opens.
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
    // SetUp made the home empty, so a folder found here could only come from this start.
    EXPECT_FALSE(fs::exists(home + "/.config/korvane"));
}

TEST_F(InstalledGame, ManualDesktopEntryAndListingPassDebiansChecks)
{
    const std::string usr = root + "/usr";
    const std::string out = folder.outputDir();

    // `man korvane` finds the page among the installed ones, and it renders without a warning
    // (lintian's own check of a manual page).
    const std::string manual = usr + "/share/man/man6/korvane.6.gz";
    // The -w option prints the page's path instead of the page, so the match proves which file man
    // picks under the installed tree.
    EXPECT_EQ(toolOutput({"man", "-M", usr + "/share/man", "-w", "korvane"}, out + "/man-where.txt"),
              manual + "\n");
    // The inner shell receives the manual's path as $0 and throws the rendered page away, leaving
    // just the warnings from standard error in the output file.
    const std::string warnings = toolOutput(
        {"sh", "-c", "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \"$0\" "
                     ">/dev/null", manual},
        out + "/man-warnings.txt");
    EXPECT_EQ(warnings, "");
    const std::string page = toolOutput({"man", "-P", "cat", "-l", manual}, out + "/man.txt");
    for (const char* text : {"ogre.cfg.bad", "Ogre.log", "player.cfg.bad", "XDG_CONFIG_HOME",
                             "EXIT STATUS", "An exception has occured:", "Precision mode", "--prepare-renderer"})
        EXPECT_NE(page.find(text), std::string::npos) << text;

    toolOutput({"desktop-file-validate", usr + "/share/applications/korvane.desktop"}, out + "/desktop.txt");
    fs::path listing;
    // Keeps the last entry seen; an empty folder leaves the path empty, and the extension check
    // below then fails.
    for (const auto& entry : fs::directory_iterator(usr + "/share/metainfo")) listing = entry.path();
    EXPECT_EQ(listing.extension(), ".xml");
    EXPECT_NE(listing.filename().string().find(".metainfo.xml"), std::string::npos) << listing;
    toolOutput({"appstreamcli", "validate", "--no-net", "--pedantic", listing.string()},
               out + "/appstream.txt");
    const std::string metainfo = slurp(listing.string());
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">korvane.desktop</launchable>"), std::string::npos);

    // Each PNG rendering is the size its folder names (the width and height of its header).
    for (unsigned size : {16u, 32u, 48u, 64u, 128u, 256u}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::string png = slurp(usr + "/share/icons/hicolor/" + name + "/apps/korvane.png");
        // A PNG starts with an 8-byte signature, then a 4-byte chunk length and a 4-byte type, so
        // width sits at 16 and height at 20. Both end within 24 bytes, which must exist before
        // they are read.
        ASSERT_GE(png.size(), 24u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG") << name;
        EXPECT_EQ(bigEndian32(png, 16), size) << name;
        EXPECT_EQ(bigEndian32(png, 20), size) << name;
    }

    // The changelog of the native package leads with the installed version.
    const std::string changelog =
        toolOutput({"gzip", "-dc", usr + "/share/doc/korvane/changelog.gz"}, out + "/changelog.txt");
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')),
              std::string("korvane (") + KORVANE_VERSION + ") unstable; urgency=medium");
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(slurp(usr + "/share/doc/korvane/copyright").rfind(
                  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
}

TEST(DebianPackage, DependsOnRunTimePackagesAndHoldsTheWholeGame)
{
    RunFolder folder(currentTestName());
    const std::string out = folder.outputDir();
    const std::string packages = out + "/package";
    fs::remove_all(packages);
    toolOutput({"cpack", "-G", "DEB", "-B", packages, "--config",
                std::string(KORVANE_BUILD_DIR) + "/CPackConfig.cmake"},
               out + "/cpack.txt");
    std::map<std::string, std::string> debs;  // package name: file
    for (const auto& entry : fs::directory_iterator(packages)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".deb") debs[name.substr(0, name.find('_'))] = entry.path().string();
    }
    ASSERT_EQ(debs.size(), 2u) << slurp(out + "/cpack.txt");
    ASSERT_EQ(debs.count("korvane"), 1u);
    ASSERT_EQ(debs.count("korvane-data"), 1u);
    const std::string game = debs["korvane"], media = debs["korvane-data"];
    auto field = [&out](const std::string& deb, const std::string& name) {
        return toolOutput({"dpkg-deb", "-f", deb, name}, out + "/field.txt");
    };

    // The program is built for this machine; its media are the same on every architecture, and
    // the game takes them only in its own version.
    const std::string architecture = toolOutput({"dpkg", "--print-architecture"}, out + "/arch.txt");
    EXPECT_EQ(field(game, "Architecture"), architecture);
    EXPECT_EQ(field(media, "Architecture"), "all\n");
    // Depends, by the packages' names: a run-time library's package on one release may be
    // another's name with a suffix (Debian 13's t64 libraries), so no name may pass as part of
    // another. Every library the program needs is named by the package that holds it here, in
    // this machine's own library folder; the GL driver and the font no linker sees; the media
    // only in the game's own version.
    const std::string depends = field(game, "Depends");
    const std::set<std::string> dependsOn = packageNames(depends);
    for (const std::string& package : dependsOn)
        EXPECT_FALSE(package.size() > 4 && package.compare(package.size() - 4, 4, "-dev") == 0)
            << package << " in: " << depends;
    EXPECT_NE(depends.find(std::string("korvane-data (= ") + KORVANE_VERSION + ")"), std::string::npos) << depends;
    for (const char* package : {"korvane-data", "libgl1-mesa-dri", "fonts-dejavu-core"})
        EXPECT_EQ(dependsOn.count(package), 1u) << package << " in: " << depends;
    const std::string multiarch =
        toolOutput({"dpkg-architecture", "-qDEB_HOST_MULTIARCH"}, out + "/multiarch.txt");
    const std::string dynamic = toolOutput({"objdump", "-p", KORVANE_GAME_DIR "/korvane"}, out + "/dynamic.txt");
    std::vector<std::string> libraries;
    std::istringstream dynamicLines(dynamic);
    for (std::string line; std::getline(dynamicLines, line);) {
        std::istringstream words(line);
        std::string tag, library;
        if (words >> tag >> library && tag == "NEEDED") libraries.push_back(library);
    }
    EXPECT_FALSE(libraries.empty()) << dynamic;
    for (const std::string& library : libraries) {
        const std::string path = "*/" + multiarch.substr(0, multiarch.find('\n')) + "/" + library;
        // One line a path: "name[:arch][, name[:arch]...]: path".
        std::istringstream found(toolOutput({"dpkg-query", "-S", path}, out + "/owner.txt"));
        for (std::string line; std::getline(found, line);)
            for (const std::string& owner : packageNames(line.substr(0, line.find(": "))))
                EXPECT_EQ(dependsOn.count(owner), 1u) << library << " is in " << owner << ", not in: " << depends;
    }
    EXPECT_EQ(field(media, "Depends"), "\n");
    for (const std::string& deb : {game, media}) {
        EXPECT_EQ(field(deb, "Section"), "games\n") << deb;
        EXPECT_EQ(field(deb, "Version"), std::string(KORVANE_VERSION) + "\n") << deb;
        // The maintainer's address is a real-looking one, and the description's lines fit.
        const std::string maintainer = field(deb, "Maintainer");
        EXPECT_EQ(maintainer.find("localhost"), std::string::npos) << maintainer;
        EXPECT_EQ(maintainer.find("example."), std::string::npos) << maintainer;
        std::istringstream description(field(deb, "Description"));
        for (std::string line; std::getline(description, line);)
            EXPECT_LT(line.size(), 80u) << line;
    }

    const std::string contents = toolOutput({"dpkg-deb", "--contents", game}, out + "/contents.txt");
    for (const char* path : {"./usr/games/korvane", "./usr/lib/games/korvane/korvane",
                             "./usr/share/games/korvane/plugins.cfg", "./usr/share/games/korvane/resources.cfg",
                             "./usr/share/games/korvane/ogre.cfg.default",
                             "./usr/share/applications/korvane.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/korvane.svg",
                             "./usr/share/icons/hicolor/16x16/apps/korvane.png",
                             "./usr/share/icons/hicolor/256x256/apps/korvane.png",
                             "./usr/share/man/man6/korvane.6.gz",
                             "./usr/share/doc/korvane/copyright", "./usr/share/doc/korvane/changelog.gz",
                             "./usr/share/lintian/overrides/korvane"})
        EXPECT_NE(contents.find(std::string(path) + "\n"), std::string::npos) << path;
    EXPECT_EQ(contents.find("/media/"), std::string::npos) << "media in the game's own package";
    EXPECT_NE(contents.find("./usr/share/metainfo/"), std::string::npos);

    // The media package holds the media and its own papers, all under /usr/share, and no log.
    const std::string mediaContents =
        toolOutput({"dpkg-deb", "--contents", media}, out + "/media-contents.txt");
    for (const char* path : {"./usr/share/games/korvane/media/models/SFighter.mesh",
                             "./usr/share/games/korvane/media/scripts/Korvane.material",
                             "./usr/share/games/korvane/media/textures/",
                             "./usr/share/games/korvane/media/sounds/music.wav",
                             "./usr/share/doc/korvane-data/copyright", "./usr/share/doc/korvane-data/changelog.gz"})
        EXPECT_NE(mediaContents.find(std::string(path) + "\n"), std::string::npos) << path;
    std::istringstream listing(mediaContents);
    for (std::string line; std::getline(listing, line);) {
        const std::string path = line.substr(line.find("./"));
        EXPECT_TRUE(path.rfind("./usr/share/", 0) == 0 || path == "./usr/") << path;
        EXPECT_EQ(path.find(".log"), std::string::npos) << path;
    }

    // The package names its own media by where they are installed.
    const std::string unpacked = out + "/unpacked";
    toolOutput({"dpkg-deb", "-x", game, unpacked}, out + "/extract.txt");
    const std::string resources = slurp(unpacked + "/usr/share/games/korvane/resources.cfg");
    EXPECT_NE(resources.find("FileSystem=/usr/share/games/korvane/media/models\n"), std::string::npos) << resources;
    const std::string desktop = slurp(unpacked + "/usr/share/applications/korvane.desktop");
    EXPECT_NE(desktop.find("\nExec=korvane\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=korvane\n"), std::string::npos) << desktop;
    // Stripped as Debian strips: no compiler notes left in the program.
    const std::string sections =
        toolOutput({"objdump", "-h", unpacked + "/usr/lib/games/korvane/korvane"}, out + "/sections.txt");
    EXPECT_EQ(sections.find(" .comment "), std::string::npos);
    EXPECT_EQ(sections.find(" .note "), std::string::npos);
}
