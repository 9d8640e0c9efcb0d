// The saved settings' rules without the engine's window: which values an option may take on a
// screen (the windowed video mode exactly the screen's size, and one pixel over), how a saved
// text is read and compared with what the engine holds, and how ogre.cfg is kept aside and
// replaced through the safe write in a scratch folder.
#include "tests/HeadlessEngine.h"

#include "app/SavedSettings.h"
#include "app/SettingsRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The screen the window rows are judged against. It equals one listed mode, and the list goes on
// to 1600 x 1200, so a full screen row can name a listed mode larger than the screen.
constexpr ScreenSize SCREEN{1280, 1024};

// Fills in an engine option by hand, so the rules can be tried without a render system. The name
// has to match the key it is stored under in the map, since the rules under test get only the map.
Ogre::ConfigOption option(const std::string& name, const std::string& current, Ogre::StringVector possible)
{
    Ogre::ConfigOption made;
    made.name = name;
    made.currentValue = current;
    made.possibleValues = std::move(possible);
    made.immutable = false;
    return made;
}

// Options as the GL render system offers them, full screen or not.
Ogre::ConfigOptionMap glOptions(const std::string& fullScreen)
{
    Ogre::ConfigOptionMap options;
    options["Video Mode"] = option("Video Mode", "1024 x 768",
                                   {"640 x 480", "800 x 600", "1024 x 768", "1280 x 1024", "1600 x 1200"});
    // This current value decides how a video mode is judged: 1152 x 864, which is not in the list
    // above, is usable with "No" and refused with "Yes".
    options["Full Screen"] = option("Full Screen", fullScreen, {"No", "Yes"});
    options["FSAA"] = option("FSAA", "0", {"0", "2", "4"});
    // An empty list of possible values stands for an option that takes any value: "75 Hz" is
    // expected to pass although nothing offers it.
    options["Display Frequency"] = option("Display Frequency", "N/A", {});
    return options;
}

// One setting put to the rule. The full screen text becomes the current value in the option map,
// while the option may be a name the map does not hold, such as "Colour Depth", which has to be
// refused.
struct UsableCase {
    const char* name;
    const char* fullScreen;
    const char* option;
    const char* value;
    bool usable;
};

// GoogleTest finds this operator through the type's namespace and prints a failing row by its name
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const UsableCase& c)
{
    return out << c.name;
}

class SettingRule : public ::testing::TestWithParam<UsableCase> {};

TEST_P(SettingRule, TakesOnlyValuesUsableOnTheScreen)
{
    const UsableCase& c = GetParam();
    EXPECT_EQ(usableSetting(glOptions(c.fullScreen), c.option, c.value, SCREEN), c.usable);
}

// The window rows step one pixel across each limit: width runs from 640 to 1280 and height from
// 480 to 1024, both ends included, so 639 and 1281 fail. The row names become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    VideoMode, SettingRule,
    ::testing::Values(
        UsableCase{"window_exactly_the_screen", "No", "Video Mode", "1280 x 1024", true},
        UsableCase{"window_one_pixel_wider_than_the_screen", "No", "Video Mode", "1281 x 1024", false},
        UsableCase{"window_one_pixel_taller_than_the_screen", "No", "Video Mode", "1280 x 1025", false},
        UsableCase{"window_at_the_smallest_size", "No", "Video Mode", "640 x 480", true},
        UsableCase{"window_one_pixel_narrower_than_the_smallest", "No", "Video Mode", "639 x 480", false},
        UsableCase{"window_one_pixel_lower_than_the_smallest", "No", "Video Mode", "640 x 479", false},
        UsableCase{"window_of_a_size_not_listed", "No", "Video Mode", "1152 x 864", true},
        UsableCase{"window_with_the_old_colour_depth", "No", "Video Mode", "1024 x 768 @ 32-bit colour", true},
        UsableCase{"window_without_spaces", "No", "Video Mode", "800x600", false},
        UsableCase{"full_screen_a_listed_mode_larger_than_the_screen", "Yes", "Video Mode", "1600 x 1200", true},
        UsableCase{"full_screen_a_mode_not_listed", "Yes", "Video Mode", "1152 x 864", false},
        UsableCase{"an_offered_value", "No", "FSAA", "2", true},
        UsableCase{"a_value_not_offered", "No", "FSAA", "64", false},
        UsableCase{"an_option_with_any_value", "No", "Display Frequency", "75 Hz", true},
        UsableCase{"an_option_the_engine_lacks", "No", "Colour Depth", "32", false}),
    [](const ::testing::TestParamInfo<UsableCase>& info) { return info.param.name; });

// A saved text and the differences expected from it. The text is a std::string because one row
// carries a NUL byte in its middle, where a plain C string would end.
struct ReadCase {
    const char* name;
    std::string text;
    // What the engine holds differently from the text, option by option.
    SettingValues otherwise;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c)
{
    return out << c.name;
}

class SavedText : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SavedText, DiffersFromTheEngineWhereTheEngineTookItOtherwise)
{
    const ReadCase& c = GetParam();
    // The engine's side is the same in each row: 1024 x 768, full screen "No", FSAA 0. The text's
    // section is read first and then compared with it, so an option the text leaves out is no
    // difference.
    Ogre::ConfigOptionMap held = glOptions("No");
    EXPECT_EQ(heldOtherwise(settingsIn(c.text, "OpenGL Rendering Subsystem"), held), c.otherwise);
}

// Ends right after the section's heading, so a row adds its option lines directly behind it.
const std::string SECTION = "Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\n";

// The expected pairs give the engine's value, not the text's: FSAA=4 against a held 0 yields FSAA
// with "0". A name the engine does not hold yields an empty value, which is also why "FSAA = 0" is
// reported under "FSAA " with its trailing space.
INSTANTIATE_TEST_SUITE_P(
    Restore, SavedText,
    ::testing::Values(
        ReadCase{"as_held", SECTION + "FSAA=0\nFull Screen=No\nVideo Mode=1024 x 768\n", {}},
        ReadCase{"windows_line_ends", SECTION + "FSAA=0\r\nVideo Mode=1024 x 768\r\n", {}},
        ReadCase{"a_value_changed", SECTION + "FSAA=4\nVideo Mode=1024 x 768\n", {{"FSAA", "0"}}},
        ReadCase{"cut_at_a_nul_byte", SECTION + "Video Mode=1024 x" + std::string(1, '\0') + " 768\n",
                 {{"Video Mode" , "1024 x 768"}}},
        ReadCase{"an_option_the_engine_lacks", SECTION + "Colour Depth=32\n", {{"Colour Depth", ""}}},
        ReadCase{"the_last_of_two_lines_counts", SECTION + "FSAA=4\nFSAA=0\n", {}},
        ReadCase{"another_render_systems_section_left_out",
                 SECTION + "FSAA=0\n\n[Direct3D9 Rendering Subsystem]\nFSAA=8\n", {}},
        ReadCase{"spaces_kept_as_the_engine_keeps_them", SECTION + "FSAA = 0\n", {{"FSAA ", ""}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(SettingsText, ReadsBackAsTheOptionsItWasWrittenFrom)
{
    const Ogre::ConfigOptionMap options = glOptions("No");
    const std::string text = settingsText("OpenGL Rendering Subsystem", options);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this heading.
    EXPECT_EQ(text.rfind("Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\n", 0), 0u) << text;
    EXPECT_TRUE(heldOtherwise(settingsIn(text, "OpenGL Rendering Subsystem"), options).empty()) << text;
    // The comparison above looks only at options found in the text, so one dropped in writing
    // would pass it; the equal count rules that out.
    EXPECT_EQ(settingsIn(text, "OpenGL Rendering Subsystem").size(), options.size());
}

// ogre.cfg in a scratch folder, kept aside and replaced: the player's original bytes must be
// somewhere after every row, and nothing that stood beside it before may change unless it is
// an older refused copy that may be replaced.
struct KeepCase {
    // One state of the folder and what must come of it. The preparation runs once ogre.cfg is
    // written and before the settings object exists.
    const char* name;
    std::function<void(const fs::path& folder)> prepare;
    const char* keptAs;  // where ogre.cfg must be once kept; empty: it stays where it is
    bool replaced;       // whether the new settings then stand in ogre.cfg
    // Paths beside it whose contents must be as they were.
    std::vector<std::string> untouched;
};

std::ostream& operator<<(std::ostream& out, const KeepCase& c)
{
    return out << c.name;
}

// Reads in binary so that bytes compare exactly. A file that cannot be opened reads as empty,
// which equals none of the contents used here.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before the next step reads or moves the file.
void spit(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class KeptAndReplaced : public ::testing::TestWithParam<KeepCase> {
protected:
    void SetUp() override
    {
        HeadlessEngine::instance();  // the log the lines go to
        // The process id keeps test programs running side by side out of each other's folder. Rows
        // in one process share the name, so leftovers are removed before each.
        folder = fs::temp_directory_path() / ("korvane-saved-settings-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Gives the owner full rights on each entry before the iterator steps into it, so that a
        // row's changed permissions do not stop the removal. Errors go into the ignored code, and
        // cleaning up does not throw.
        for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
};

// The three contents differ, so a comparison tells which file ended up under which name.
const std::string PLAYERS_OWN = "Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\nFSAA=64\n";
const std::string OLDER_REFUSED = "an older refused copy\n";
const std::string CHOSEN = "Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\nFSAA=0\n";

TEST_P(KeptAndReplaced, ThePlayersBytesAreNeverLost)
{
    const KeepCase& c = GetParam();
    spit(folder / "ogre.cfg", PLAYERS_OWN);
    c.prepare(folder);
    std::map<std::string, std::string> before;
    // Taken after the preparation and before anything is moved. The marker for a non-file also
    // exposes a file that turned into a folder or vanished.
    for (const std::string& name : c.untouched) before[name] = fs::is_regular_file(folder / name) ? slurp(folder / name) : "<not a file>";

    SavedSettings saved((folder / "ogre.cfg").string());
    saved.keepRefused("a test refusal");
    if (*c.keptAs) {
        EXPECT_EQ(slurp(folder / c.keptAs), PLAYERS_OWN) << "not kept as " << c.keptAs;
    } else {
        EXPECT_EQ(slurp(folder / "ogre.cfg"), PLAYERS_OWN) << "moved although it could not be kept";
    }
    // With no name left to keep the original under, ogre.cfg holds its only copy, so the
    // replacement must be refused and the bytes stay.
    EXPECT_EQ(saved.replace(CHOSEN), c.replaced);
    if (c.replaced) {
        EXPECT_EQ(slurp(folder / "ogre.cfg"), CHOSEN);
    } else if (!*c.keptAs) {
        EXPECT_EQ(slurp(folder / "ogre.cfg"), PLAYERS_OWN) << "written over";
    }
    // Only a regular file counts as left over, because one row puts a folder of this name there
    // itself and expects it to remain.
    EXPECT_FALSE(fs::exists(folder / "ogre.cfg.tmp") && fs::is_regular_file(folder / "ogre.cfg.tmp"))
        << "a temporary file was left";
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(fs::is_regular_file(folder / name) ? slurp(folder / name) : "<not a file>", bytes) << name;
}

// The file inside gives the row contents to compare; the folder's own name would only read as not
// a file.
void makeFolder(const fs::path& path)
{
    fs::create_directories(path);
    spit(path / "inside", "kept\n");
}

INSTANTIATE_TEST_SUITE_P(
    OgreCfg, KeptAndReplaced,
    ::testing::Values(
        KeepCase{"nothing_beside_it", [](const fs::path&) {}, "ogre.cfg.bad", true, {}},
        KeepCase{"an_older_refused_copy_is_replaced", [](const fs::path& f) { spit(f / "ogre.cfg.bad", OLDER_REFUSED); },
                 "ogre.cfg.bad", true, {}},
        KeepCase{"a_read_only_refused_copy_stays",
                 [](const fs::path& f) {
                     spit(f / "ogre.cfg.bad", OLDER_REFUSED);
                     // This replaces the whole mode, leaving no write permission, so the copy may
                     // not be overwritten and the next name, ogre.cfg.bad.1, is expected. It has
                     // to follow the write, which the mode could otherwise block.
                     fs::permissions(f / "ogre.cfg.bad", fs::perms::owner_read | fs::perms::others_read);
                 },
                 "ogre.cfg.bad.1", true, {"ogre.cfg.bad"}},
        KeepCase{"a_folder_in_the_way", [](const fs::path& f) { makeFolder(f / "ogre.cfg.bad"); }, "ogre.cfg.bad.1",
                 true, {"ogre.cfg.bad/inside"}},
        KeepCase{"the_first_free_name",
                 [](const fs::path& f) {
                     makeFolder(f / "ogre.cfg.bad");
                     makeFolder(f / "ogre.cfg.bad.1");
                 },
                 "ogre.cfg.bad.2", true, {"ogre.cfg.bad/inside", "ogre.cfg.bad.1/inside"}},
        KeepCase{"no_free_name_left",
                 [](const fs::path& f) {
                     makeFolder(f / "ogre.cfg.bad");
                     // Together with the plain name this takes all 100 names, up to
                     // ogre.cfg.bad.99. The row then checks the first and the last of them.
                     for (int n = 1; n <= 99; ++n) makeFolder(f / ("ogre.cfg.bad." + std::to_string(n)));
                 },
                 "", false, {"ogre.cfg.bad/inside", "ogre.cfg.bad.99/inside"}},
        KeepCase{"the_temporary_files_name_taken_by_a_folder",
                 [](const fs::path& f) { makeFolder(f / "ogre.cfg.tmp"); }, "ogre.cfg.bad", false,
                 {"ogre.cfg.tmp/inside"}}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

}  // namespace
