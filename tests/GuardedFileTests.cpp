// The player's files' one keep-aside policy, as any file of the game's uses it: a refused file
// kept aside is then replaced whole; one that cannot be kept aside is never written over.
#include "common/GuardedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each case writes a file, lets its setup occupy names beside it, then refuses the file and tries
// to replace it. One flag per case sets both the expected answers and the bytes expected on disk,
// so a wrong report and a wrong write each show up.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct GuardCase {
    const char* name;
    // What stands beside the refused file before it is refused.
    std::function<void(const fs::path& file)> beside;
    bool keptAside;
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const GuardCase& c, std::ostream* out)
{
    *out << c.name;
}

class GuardedFileTest : public ::testing::TestWithParam<GuardCase> {
protected:
    // The process id keeps test programs running at once out of each other's folders.
    GuardedFileTest() : scratch(fs::temp_directory_path() / ("korvane-guarded-" + std::to_string(::getpid())))
    {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    ~GuardedFileTest() override { fs::remove_all(scratch); }

    fs::path scratch;
};

TEST_P(GuardedFileTest, ARefusedFileIsKeptAsideOrElseNeverWrittenOver)
{
    const fs::path path = scratch / "any.file";
    // The temporary stream closes at the end of this statement, so the text is written before the
    // file is refused.
    std::ofstream(path) << "the player's own\n";
    GetParam().beside(path);

    GuardedFile file(path.string());
    // Taken names alone do not forbid replacing; the answer may change only after refuse().
    EXPECT_TRUE(file.mayReplace());
    const KeptAside kept = file.refuse();
    EXPECT_EQ(kept.kept, GetParam().keptAside) << kept.reason;
    EXPECT_EQ(file.mayReplace(), GetParam().keptAside);

    const bool replaced = file.replace("new contents\n");
    EXPECT_EQ(replaced, GetParam().keptAside) << file.reason();
    if (GetParam().keptAside) {
        EXPECT_EQ(bytesOf(path), "new contents\n");
        EXPECT_EQ(bytesOf(kept.path), "the player's own\n");
    } else {
        EXPECT_EQ(bytesOf(path), "the player's own\n") << "written over";
        EXPECT_NE(file.reason().find("could not be kept aside"), std::string::npos) << file.reason();
    }
}

void fillFolder(const fs::path& folder)
{
    // A file cannot be renamed onto a folder, and the entry inside stops a plain remove from
    // clearing it.
    fs::create_directory(folder);
    std::ofstream(folder / "inside") << "x";
}

INSTANTIATE_TEST_SUITE_P(
    Beside, GuardedFileTest,
    ::testing::Values(GuardCase{"nothing", [](const fs::path&) {}, true},
                      GuardCase{"every_kept_name_taken",
                                [](const fs::path& file) {
                                    // Takes any.file.bad, then any.file.bad.1 to any.file.bad.99:
                                    // 100 names in all.
                                    fillFolder(file.string() + ".bad");
                                    for (int n = 1; n <= 99; ++n) fillFolder(file.string() + ".bad." + std::to_string(n));
                                },
                                false}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

}  // namespace
