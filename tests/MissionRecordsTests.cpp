// The player's records through the real frame listener: a finished mission is counted in the
// player's file at the play clock's time of the frame its last marker is served (paused time
// left out), the best is kept until a faster mission, and both HUD lines say so.
#include "tests/MonotonicClock.h"
#include "tests/RulesTestKit.h"

#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/PlayerFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using rulestest::FRAME;

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One game from the title to the frame after the mission is reported, in a world of its own
// that starts with the given player's file (none when empty); the file as the game left it.
struct FinishedGame {
    std::string titleLine;
    std::string finaleLine;
    PlayerValues values;
    std::string file;
};

void pressP(World& world)
{
    world.keyboard.hold(OIS::KC_P);
    ASSERT_TRUE(world.frame(FRAME));
    world.keyboard.release(OIS::KC_P);
    ASSERT_TRUE(world.frame(FRAME));
}

// Plays `playSeconds` of the clock (with `pausedSeconds` in a pause in the middle), then the
// test kit's last delivery.
FinishedGame finishGame(const std::string& fileBefore, double playSeconds, double pausedSeconds = 0)
{
    FinishedGame game;
    World world;
    if (!fileBefore.empty()) {
        std::ofstream(world.playerFilePath(), std::ios::binary) << fileBefore;
        world.reloadPlayerFile();
    }
    PFrameListener& listener = world.startListener();
    game.titleLine = captionOf(media::BEST_TIME_ELEMENT);
    EXPECT_TRUE(world.enterPlay());
    monotonic_clock::advance(playSeconds / 2);
    EXPECT_TRUE(world.frame(FRAME));
    if (pausedSeconds > 0) {
        pressP(world);
        EXPECT_TRUE(listener.pause.paused());
        monotonic_clock::advance(pausedSeconds);
        EXPECT_TRUE(world.frame(FRAME));
        pressP(world);
        EXPECT_FALSE(listener.pause.paused());
    }
    monotonic_clock::advance(playSeconds / 2);
    EXPECT_TRUE(world.frame(FRAME));
    EXPECT_EQ(captionOf(media::MISSION_TIME_ELEMENT), "") << "no mission time before the mission ends";
    world.endLastDelivery();
    EXPECT_TRUE(world.frame(FRAME));
    EXPECT_TRUE(listener.missionAccomplished);
    // Later frames of the finale count nothing more.
    monotonic_clock::advance(50);
    EXPECT_TRUE(world.frame(FRAME));
    game.finaleLine = captionOf(media::MISSION_TIME_ELEMENT);
    world.finishWrites();
    game.file = bytesOf(world.playerFilePath());
    game.values = world.reloadPlayerFile().values();
    return game;
}

TEST(MissionRecords, ANewPlayersFirstMissionIsTheBestAndTheNextStartShowsIt)
{
    const FinishedGame first = finishGame("", 100.4);
    EXPECT_EQ(first.titleLine, "No best time yet");
    EXPECT_EQ(first.finaleLine, "New best time: 100 s");
    EXPECT_EQ(first.values.bestSeconds, std::optional<unsigned>(100));
    EXPECT_EQ(first.values.bestDate, PlayerFile::today());
    EXPECT_EQ(first.values.finishedMissions, 1u);

    const FinishedGame slower = finishGame(first.file, 150.2);
    EXPECT_EQ(slower.titleLine, "Best time: 100 s");
    EXPECT_EQ(slower.finaleLine, "Time: 150 s (best 100 s)");
    EXPECT_EQ(slower.values.bestSeconds, std::optional<unsigned>(100)) << "a slower mission keeps the old best";
    EXPECT_EQ(slower.values.finishedMissions, 2u);

    const FinishedGame faster = finishGame(slower.file, 80.9);
    EXPECT_EQ(faster.titleLine, "Best time: 100 s");
    EXPECT_EQ(faster.finaleLine, "New best time: 80 s");
    EXPECT_EQ(faster.values.bestSeconds, std::optional<unsigned>(80)) << "a faster mission replaces it";
    EXPECT_EQ(faster.values.finishedMissions, 3u);
}

TEST(MissionRecords, PausedTimeIsNotCounted)
{
    const FinishedGame game = finishGame("", 40.5, 500);
    EXPECT_EQ(game.values.bestSeconds, std::optional<unsigned>(40));
    EXPECT_EQ(game.finaleLine, "New best time: 40 s");
}

TEST(MissionRecords, ADamagedFileStartsWithNoRecordAndTheMissionIsStillKept)
{
    const FinishedGame game = finishGame("[Records]\nBestTimeSeconds = soon\n", 30.5);
    EXPECT_EQ(game.titleLine, "No best time yet");
    EXPECT_EQ(game.finaleLine, "New best time: 30 s");
    EXPECT_EQ(game.values.finishedMissions, 1u);
}

// A real last delivery through the listener: the time is the clock's in the frame the marker
// is served, not in the later frame the delivery animation ends and the finale begins.
class LastDeliveryRecordTest : public rulestest::RulesTest {};

TEST_F(LastDeliveryRecordTest, TheTimeIsTakenInTheFrameTheLastMarkerIsServed)
{
    PFrameListener& listener = world.startListener();
    ASSERT_TRUE(world.enterPlay());
    carryCrate();
    constexpr int LAST = 0;
    leaveOnlyMarkerOpen(LAST);
    monotonic_clock::advance(61.5);
    aimAt(LAST, 500);
    world.mouse.hold(OIS::MB_Right);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(world.frame(FRAME));
    testing::internal::GetCapturedStdout();
    world.mouse.release(OIS::MB_Right);
    ASSERT_TRUE(ship.missionAccomplished) << "the last marker was not served";
    ASSERT_FALSE(listener.missionAccomplished);
    // The delivery animation takes its frames; the clock runs on meanwhile.
    for (int i = 0; i < 100 && !listener.missionAccomplished; ++i) {
        monotonic_clock::advance(1.0);
        ASSERT_TRUE(world.frame(FRAME));
    }
    ASSERT_TRUE(listener.missionAccomplished);
    EXPECT_EQ(world.reloadPlayerFile().values().bestSeconds, std::optional<unsigned>(61));
    EXPECT_EQ(captionOf(media::MISSION_TIME_ELEMENT), "New best time: 61 s");
}

}  // namespace
