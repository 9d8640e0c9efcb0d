// How the game reads resources.cfg: sections are groups, every entry is a location of its
// own (even under a repeated key), and listed folders are not searched below themselves.
#include "tests/HeadlessEngine.h"

#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
class ResourceConfigTest : public ::testing::Test {
protected:
    ResourceConfigTest()
    {
        HeadlessEngine::instance();
        home = fs::current_path();
        scratch = fs::temp_directory_path() / ("korvane-resources-" + std::to_string(::getpid()));
        fs::create_directories(scratch / "one" / "nested");
        fs::create_directories(scratch / "two");
        std::ofstream(scratch / "one" / "top.txt") << "top";
        std::ofstream(scratch / "one" / "nested" / "deep.txt") << "deep";
        std::ofstream(scratch / "two" / "other.txt") << "other";
        fs::current_path(scratch);
    }
    ~ResourceConfigTest() override
    {
        fs::current_path(home);
        fs::remove_all(scratch);
    }

    // The game's own reader, on the shared engine lent to it: a reader that throws leaves
    // the engine up for the next case.
    static void registerLocations()
    {
        PApplication app;
        PApplicationTestAccess::lend(app, HeadlessEngine::instance().root, nullptr, nullptr);
        PApplicationTestAccess::addResourceLocations(app);
    }

    void readConfig(const std::string& text)
    {
        std::ofstream(scratch / "resources.cfg") << text;
        registerLocations();
    }

    static std::vector<std::string> locations(const std::string& group)
    {
        std::vector<std::string> names;
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceGroupExists(group)) return names;
        for (const auto& location : groups.getResourceLocationList(group)) {
            names.push_back(location.archive->getName());
        }
        return names;
    }

    fs::path home;
    fs::path scratch;
};
}  // namespace

TEST_F(ResourceConfigTest, SectionsAreGroupsAndEveryEntryALocation)
{
    readConfig("[TestEmpty]\n"
               "[TestTwice]\n"
               "FileSystem=one\n"
               "FileSystem = two\n"
               "[TestSeparators]\n"
               "FileSystem:one\n"
               "FileSystem\ttwo\n");
    EXPECT_TRUE(locations("TestEmpty").empty());
    EXPECT_EQ(locations("TestTwice"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(locations("TestSeparators"), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ResourceConfigTest, ListedFoldersAreNotSearchedBelowThemselves)
{
    readConfig("[TestFlat]\nFileSystem=one\n");
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    EXPECT_TRUE(groups.resourceExists("TestFlat", "top.txt"));
    EXPECT_FALSE(groups.resourceExists("TestFlat", "deep.txt"));
    EXPECT_FALSE(groups.resourceExists("TestFlat", "nested/deep.txt"));
}

TEST_F(ResourceConfigTest, EngineRefusalsReachTheCaller)
{
    struct Case {
        const char* config;
        const char* expected;
    };
    // The unknown type names a folder no other case opens: the engine hands back an archive
    // already open under the same name, whatever type is asked for.
    // Locations the system cannot even look at must be refused, not thrown past the engine.
    fs::create_symlink("loop", scratch / "loop");
    const std::string tooLong = "[TestTooLong]\nFileSystem=" + std::string(300, 'n') + "\n";
    const Case cases[] = {
        {nullptr, "Cannot open file"},
        {"[TestUnknown]\nNoSuchArchive=one/nested\n", "Cannot find an archive factory"},
        {"[TestMissing]\nFileSystem=no-such-folder\n", "no-such-folder"},
        {"[TestLoop]\nFileSystem=loop\n", "Cannot find resource location 'loop'"},
        {tooLong.c_str(), "Cannot find resource location 'nnn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fs::remove(scratch / "resources.cfg");
        try {
            if (c.config) {
                readConfig(c.config);
            } else {
                registerLocations();
            }
            ADD_FAILURE() << "accepted";
        } catch (const Ogre::Exception& error) {
            EXPECT_NE(error.getFullDescription().find(c.expected), std::string::npos) << error.getFullDescription();
        }
    }
}
