// Which paths count as configuration files the engine may read: only regular, readable files.
// Anything else (a folder, a device, a link loop) would make the engine's reader spin for ever.
#include "app/ConfigFile.h"

#include <OgreException.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each case puts one kind of entry at the same path, then asks isReadableFile, pathTaken and
// requireReadableFile about it. GoogleTest builds a new fixture for each case, so the scratch
// folder is made before the entry and removed after it, and no case meets another's leftovers.
struct PathCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool readable;
    // True when an entry holds the name, even one that can't be read: a dangling link is taken, a
    // missing path is not.
    bool taken;
};

class ConfigFileTest : public ::testing::TestWithParam<PathCase> {
protected:
    ConfigFileTest()
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        scratch = fs::temp_directory_path() / ("korvane-config-" + std::to_string(::getpid()));
        fs::create_directories(scratch);
    }
    // remove_all deletes symbolic links themselves, not their targets, so /dev/zero is untouched.
    ~ConfigFileTest() override { fs::remove_all(scratch); }

    fs::path scratch;
};

TEST_P(ConfigFileTest, OnlyRegularReadableFilesAreRead)
{
    const PathCase& c = GetParam();
    const fs::path path = scratch / "some.cfg";
    c.make(path);
    EXPECT_EQ(isReadableFile(path.string()), c.readable);
    EXPECT_EQ(pathTaken(path.string()), c.taken);
    if (c.readable) {
        EXPECT_NO_THROW(requireReadableFile(path.string()));
    } else {
        try {
            requireReadableFile(path.string());
            ADD_FAILURE() << "accepted";
        } catch (const Ogre::FileNotFoundException& error) {
            // The error must name the path refused.
            EXPECT_NE(error.getDescription().find(path.string()), std::string::npos) << error.getDescription();
        }
    }
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigFileTest,
    ::testing::Values(
        PathCase{"file", [](const fs::path& p) { std::ofstream(p) << "Plugin=X\n"; }, true, true},
        PathCase{"empty_file", [](const fs::path& p) { std::ofstream{p}; }, true, true},
        PathCase{"link_to_a_file",
                 [](const fs::path& p) {
                     // A relative link target resolves from the link's own folder, so some.cfg
                     // finds some.cfg.real beside it.
                     std::ofstream(p.string() + ".real") << "x\n";
                     fs::create_symlink(p.filename().string() + ".real", p);
                 },
                 true, true},
        PathCase{"missing", [](const fs::path&) {}, false, false},
        PathCase{"folder", [](const fs::path& p) { fs::create_directory(p); }, false, true},
        PathCase{"character_device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false, true},
        PathCase{"link_to_itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, false, true},
        PathCase{"dangling_link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, false, true}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(ConfigFile, ANameLongerThanTheSystemAllowsIsNoFile)
{
    // 300 characters exceed the usual 255-byte limit for one name, so the lookup itself fails;
    // both queries must answer false, not throw.
    const std::string path = fs::temp_directory_path().string() + "/" + std::string(300, 'n');
    EXPECT_FALSE(isReadableFile(path));
    EXPECT_FALSE(pathTaken(path));
    EXPECT_THROW(requireReadableFile(path), Ogre::FileNotFoundException);
}

}  // namespace
