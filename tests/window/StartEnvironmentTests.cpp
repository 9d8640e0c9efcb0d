// The fault matrix's rows for the start's surroundings: the libraries the game brings up, the
// player's home, the caches and the display. Each row runs the real game in a scratch run
// folder and holds it to the same contract as the rest of the matrix: a normal start and Esc
// end with status 0 and print nothing.
#include "tests/window/GameSession.h"
#include "common/SceneNames.h"
#include "ship/MalusKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace window;

namespace {

// The engine's units the course takes: three a crate and a box, then at most one a marker.
constexpr int COURSE_UNITS = 3 * (CRATE_COUNT + ship::MALUS_BOX_COUNT) + MARKER_COUNT;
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
    session.setEnvironment("LD_PRELOAD", KORVANE_COURSE_WITNESS);
    session.setEnvironment("COURSE_WITNESS_FILE", witnessFile);
    session.setEnvironment("COURSE_WITNESS_UNITS", std::to_string(COURSE_UNITS));
    session.setEnvironment("COURSE_WITNESS_DRAWS_BEFORE", std::to_string(drawsBefore));
    if (!home.empty()) session.setEnvironment("HOME", home);
    EXPECT_TRUE(session.startToTitle()) << session.ogreLogTail();
    session.holdEscapeUntilExit();
    expectQuietNormalEnd(session);
    return linesOf(witnessFile);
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
        EXPECT_EQ(first, expected) << "the first start's course";
    }
    const auto course = courseOfOneStart(folder, folder.outputDir() + "/course.txt", home, start.drawsBefore);
    EXPECT_EQ(course, expected);
}

INSTANTIATE_TEST_SUITE_P(Course, SameCourse,
                         ::testing::Values(CourseStart{"first_start_in_a_new_home", CourseStart::Home::Fresh, 0},
                                           CourseStart{"second_start_in_that_home", CourseStart::Home::SameAgain, 0},
                                           CourseStart{"numbers_drawn_before_start_up", CourseStart::Home::Harness,
                                                       LIBRARY_DRAWS}),
                         [](const ::testing::TestParamInfo<CourseStart>& info) { return info.param.name; });

}  // namespace
