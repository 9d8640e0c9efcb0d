// The writer that takes the game's files off the frame: a hand-over returns at once and the file
// is written on the writer's own thread, the reports come back on the thread that asks, a newer
// contents of a waiting file takes its place, and nothing handed is lost when the writer ends.
#include "common/FileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Far longer than any write here takes, even on a loaded machine.
constexpr std::chrono::seconds DEADLINE(20);

// A stand-in for the disk: each replace is recorded, and one may be held until let go.
class FakeDisk {
public:
    struct Replaced {
        std::string path;
        std::string contents;
        std::thread::id thread;
    };

    FileWriter::Replace replace()
    {
        return [this](const std::string& path, const std::string& contents, std::string& reason) {
            std::unique_lock<std::mutex> hold(guard);
            done.push_back({path, contents, std::this_thread::get_id()});
            started.notify_all();
            if (path == heldPath) {
                letGo.wait_for(hold, DEADLINE, [this] { return released; });
                heldThrough = released;
            }
            if (path == refusedPath) {
                reason = "refused";
                return false;
            }
            return true;
        };
    }
    bool waitStarted(std::size_t count)
    {
        std::unique_lock<std::mutex> hold(guard);
        return started.wait_for(hold, DEADLINE, [&] { return done.size() >= count; });
    }
    void release()
    {
        std::lock_guard<std::mutex> hold(guard);
        released = true;
        letGo.notify_all();
    }
    std::vector<Replaced> replaced()
    {
        std::lock_guard<std::mutex> hold(guard);
        return done;
    }

    std::string heldPath;
    std::string refusedPath;
    // Whether the held write was let go before its deadline (and not by running out of time).
    bool heldThrough = false;

private:
    std::mutex guard;
    std::condition_variable started;
    std::condition_variable letGo;
    bool released = false;
    std::vector<Replaced> done;
};

struct Told {
    std::string path;
    bool written;
    std::string reason;
    std::thread::id thread;
};

FileWriter::Report recordInto(std::vector<Told>& told, const std::string& path)
{
    return [&told, path](bool written, const std::string& reason) {
        told.push_back({path, written, reason, std::this_thread::get_id()});
    };
}

int threadsOfThisProcess()
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ScratchFolder {
public:
    ScratchFolder()
        : path(fs::temp_directory_path() / ("korvane-writer-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    const fs::path path;
};

}  // namespace

TEST(FileWriter, AHandOverReturnsAtOnceAndTheFileIsWrittenOnTheWritersThread)
{
    FakeDisk disk;
    disk.heldPath = "player.cfg";
    std::vector<Told> told;
    {
        FileWriter writer(disk.replace());
        // The write is held until the hand-over has returned: a writer that wrote on the
        // caller's thread would hold the caller for the whole deadline, and never be let go.
        writer.hand("player.cfg", "Muted = Yes\n", recordInto(told, "player.cfg"));
        disk.release();
        writer.finish();
    }
    ASSERT_EQ(disk.replaced().size(), 1u);
    EXPECT_TRUE(disk.heldThrough) << "the hand-over waited for the disk";
    EXPECT_NE(disk.replaced()[0].thread, std::this_thread::get_id());
    EXPECT_EQ(disk.replaced()[0].contents, "Muted = Yes\n");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].written);
}

TEST(FileWriter, ReportsComeBackOnTheAskingThreadInTheOrderTheFilesWereWritten)
{
    ScratchFolder folder;
    const fs::path first = folder.path / "player.cfg";
    const fs::path second = folder.path / "best.ghost";
    const fs::path nowhere = folder.path / "no-such-folder" / "player.cfg";
    std::vector<Told> told;
    FileWriter writer;
    writer.hand(first.string(), "one\n", recordInto(told, "first"));
    writer.hand(second.string(), "two\n", recordInto(told, "second"));
    writer.hand(nowhere.string(), "three\n", recordInto(told, "nowhere"));
    writer.finish();
    EXPECT_EQ(bytesOf(first), "one\n");
    EXPECT_EQ(bytesOf(second), "two\n");
    ASSERT_EQ(told.size(), 3u);
    const char* order[] = {"first", "second", "nowhere"};
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].path, order[i]);
        EXPECT_EQ(told[i].thread, std::this_thread::get_id()) << told[i].path << " told on the writer's thread";
    }
    EXPECT_TRUE(told[0].written);
    EXPECT_TRUE(told[1].written);
    EXPECT_FALSE(told[2].written);
    EXPECT_NE(told[2].reason.find(nowhere.string()), std::string::npos) << told[2].reason;
    // Once told, a report is not told again.
    writer.tellFinished();
    EXPECT_EQ(told.size(), 3u);
}

TEST(FileWriter, ANewerContentsOfAWaitingFileTakesItsPlace)
{
    FakeDisk disk;
    disk.heldPath = "ghost";
    disk.refusedPath = "refused";
    std::vector<Told> told;
    FileWriter writer(disk.replace());
    writer.hand("ghost", "g", recordInto(told, "ghost"));
    ASSERT_TRUE(disk.waitStarted(1));
    // While the ghost is being written, three versions of the player's file and a refused one.
    writer.hand("player.cfg", "1", recordInto(told, "player.cfg 1"));
    writer.hand("refused", "r", recordInto(told, "refused"));
    writer.hand("player.cfg", "2", recordInto(told, "player.cfg 2"));
    writer.hand("player.cfg", "3", recordInto(told, "player.cfg 3"));
    disk.release();
    writer.finish();
    const std::vector<FakeDisk::Replaced> replaced = disk.replaced();
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_EQ(replaced[0].path + replaced[0].contents, "ghostg");
    EXPECT_EQ(replaced[1].path + replaced[1].contents, "player.cfg3");
    EXPECT_EQ(replaced[2].path + replaced[2].contents, "refusedr");
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[1].path, "player.cfg 3");
    EXPECT_FALSE(told[2].written);
    EXPECT_EQ(told[2].reason, "refused");
}

TEST(FileWriter, NothingHandedIsLostWhenTheWriterEndsRightAfter)
{
    FakeDisk disk;
    disk.heldPath = "first";
    std::vector<Told> told;
    {
        FileWriter writer(disk.replace());
        writer.hand("first", "a", recordInto(told, "first"));
        ASSERT_TRUE(disk.waitStarted(1));
        writer.hand("player.cfg", "Muted = Yes\n", recordInto(told, "player.cfg"));
        writer.hand("ghost", "g", recordInto(told, "ghost"));
        // Let go as the writer ends: what waits behind the held write is written all the same.
        disk.release();
    }
    const std::vector<FakeDisk::Replaced> replaced = disk.replaced();
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_EQ(replaced[1].contents, "Muted = Yes\n");
    EXPECT_EQ(replaced[2].path, "ghost");
    ASSERT_EQ(told.size(), 3u) << "every write's report is told by the end";
    for (const Told& t : told) EXPECT_EQ(t.thread, std::this_thread::get_id());
}

TEST(FileWriter, StartsNoThreadUntilItIsHandedAWrite)
{
    const int before = threadsOfThisProcess();
    FakeDisk disk;
    FileWriter writer(disk.replace());
    writer.tellFinished();
    writer.finish();
    EXPECT_EQ(threadsOfThisProcess(), before) << "a thread before anything was handed";
    writer.hand("player.cfg", "x", {});
    EXPECT_EQ(threadsOfThisProcess(), before + 1);
    writer.finish();
}
