// The safe write's promises: its steps in the order that makes a rename last (the file flushed,
// renamed, then its folder flushed), two processes writing one file at once, and a folder that
// cannot be locked. The system calls are watched by this program's own fsync, rename and flock,
// which pass every call on to the C library's.
#include "common/SafeFileWrite.h"
#include "tests/SafeWriteContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Defines fsync, rename and flock in the test program itself, so that calls made by the safe write
// land here first. Each finds the C library's function with dlsym, and the shared watch decides
// whether fsync and rename are noted and whether flock refuses folders. The first two tests set
// the watch around a write, and the fixture clears it afterwards. The last test leaves it alone:
// it spawns two writer processes, starts them by closing their pipes, and checks the file while
// they replace it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// What the watched calls saw while a test listens, one line a call.
struct Watch {
    // Noting is switched on only around the write under test, which keeps calls made by the setup
    // out of steps.
    bool listening = false;
    bool refuseFolderLocks = false;
    std::vector<std::string> steps;
};
// Global because the C functions below have no other way to reach a test's settings. Nothing
// guards steps, so a watched write must stay on one thread.
Watch watch;

std::string pathOf(int descriptor)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string("?");
}

bool isFolder(int descriptor)
{
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

// RTLD_NEXT looks past this program to the next definition of the name. An ordinary lookup could
// find the wrapper itself, which would then call itself without end.
template <typename Function>
Function realOne(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

// C linkage gives the function the plain name that callers link against. The step is noted before
// the real call, so a flush that fails is listed too.
extern "C" int fsync(int descriptor)
{
    static const auto real = realOne<int (*)(int)>("fsync");
    if (watch.listening)
        watch.steps.push_back((isFolder(descriptor) ? "flush folder " : "flush file ") + pathOf(descriptor));
    return real(descriptor);
}

extern "C" int rename(const char* from, const char* to)
{
    static const auto real = realOne<int (*)(const char*, const char*)>("rename");
    if (watch.listening) watch.steps.push_back(std::string("rename ") + from + " to " + to);
    return real(from, to);
}

// A file system that locks no folders answers as NFS does for a folder opened to read.
extern "C" int flock(int descriptor, int operation)
{
    static const auto real = realOne<int (*)(int, int)>("flock");
    // Only folders are refused, whatever the operation; a lock on a plain file still reaches the C
    // library.
    if (watch.refuseFolderLocks && isFolder(descriptor)) {
        errno = EBADF;
        return -1;
    }
    return real(descriptor, operation);
}

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SafeFileWriteSteps : public ::testing::Test {
protected:
    SafeFileWriteSteps()
    {
        scratch = fs::temp_directory_path() / ("korvane-safe-write-" + std::to_string(::getpid()));
        // entries() is compared with an exact list, so leftovers of an earlier process with the
        // same id must go first.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        target = (scratch / "some.cfg").string();
    }
    ~SafeFileWriteSteps() override
    {
        // Done here because a failed ASSERT leaves the test body early, and the flags would
        // otherwise carry over into the next test.
        watch = Watch();
        fs::remove_all(scratch);
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch)) names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path scratch;
    std::string target;
};

TEST_F(SafeFileWriteSteps, FlushesTheFileThenRenamesItThenFlushesTheFolder)
{
    std::ofstream(target) << "old\n";
    SafeFileWrite write(target);
    watch.listening = true;
    ASSERT_TRUE(write.write("new\n")) << write.reason();
    watch.listening = false;
    const std::string temporary = write.temporaryPath();
    // Renaming before the file is flushed could leave the target name on missing or partial data
    // after a crash; without the folder flush the rename itself might be lost.
    EXPECT_EQ(watch.steps, (std::vector<std::string>{"flush file " + temporary,
                                                      "rename " + temporary + " to " + target,
                                                      "flush folder " + scratch.string()}));
    EXPECT_EQ(bytesOf(target), "new\n");
}

TEST_F(SafeFileWriteSteps, WithoutTheFolderLockWritesUnderANameOfItsOwnAndLeavesOthersAlone)
{
    std::ofstream(target) << "old\n";
    // What holds the shared temporary name may be another writer's file, half-way through.
    std::ofstream(target + ".tmp") << "another writer's half";
    watch.refuseFolderLocks = true;
    SafeFileWrite write(target);
    ASSERT_TRUE(write.write("new\n")) << write.reason();
    // The thread's id, not the process's, so two threads of one process would get different names
    // too.
    EXPECT_EQ(write.temporaryPath(), target + ".tmp." + std::to_string(::gettid()));
    EXPECT_EQ(bytesOf(target), "new\n");
    EXPECT_EQ(bytesOf(target + ".tmp"), "another writer's half");
    EXPECT_EQ(entries(), (std::vector<std::string>{"some.cfg", "some.cfg.tmp"}));
}

// ---- two processes writing one file at once ----------------------------------------------

constexpr unsigned WRITES_EACH = 150;
// Two writers making 150 writes of 64 KiB each replace the file 300 times, nearly 19 MiB in all.
constexpr std::size_t BYTES_A_WRITE = 64 * 1024;
constexpr auto WRITERS_LIMIT = std::chrono::seconds(120);

// A pid of -1 means the process did not start.
struct Writer {
    pid_t pid = -1;
    int startPipe = -1;  // closed to let it start
};

Writer startWriter(const std::string& file, unsigned number, const std::string& errors)
{
    int ends[2];
    // Without O_CLOEXEC a child would inherit the writing end of its own pipe and never see its
    // input close, so it would wait forever. The dup2 action below gives it the reading end as
    // standard input, and that copy stays open.
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string writer = std::to_string(number), writes = std::to_string(WRITES_EACH),
                      bytes = std::to_string(BYTES_A_WRITE);
    char* const argv[] = {const_cast<char*>(KORVANE_SAFE_WRITER), const_cast<char*>(file.c_str()),
                          const_cast<char*>(writer.c_str()), const_cast<char*>(writes.c_str()),
                          const_cast<char*>(bytes.c_str()), nullptr};
    Writer started;
    // posix_spawn returns an error number and may leave pid unspecified when it fails, so pid is
    // set back to -1.
    if (::posix_spawn(&started.pid, KORVANE_SAFE_WRITER, &actions, nullptr, argv, environ) != 0) started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    // The caller now owns the writing end and must close it to let the writer go.
    started.startPipe = ends[1];
    return started;
}

TEST_F(SafeFileWriteSteps, TwoProcessesAtOnceLeaveOneWritersWholeFileAndReportTruly)
{
    // Kept outside scratch, where the writers' error files would upset the final check of
    // entries().
    const fs::path errors = fs::temp_directory_path() / ("korvane-safe-writers-" + std::to_string(::getpid()));
    fs::create_directories(errors);
    std::vector<Writer> writers;
    for (unsigned number : {1u, 2u})
        writers.push_back(startWriter(target, number, (errors / ("writer" + std::to_string(number))).string()));
    for (const Writer& writer : writers) ASSERT_GT(writer.pid, 0) << "cannot start " << KORVANE_SAFE_WRITER;
    // Closed only after both processes exist, so that their writes overlap.
    for (Writer& writer : writers) ::close(writer.startPipe);

    // Read the file over and over while they write: every look finds one write's whole file.
    const auto deadline = std::chrono::steady_clock::now() + WRITERS_LIMIT;
    // -1 stands for a writer not yet waited for.
    std::vector<int> statuses(writers.size(), -1);
    std::size_t running = writers.size(), looks = 0, broken = 0;
    std::string firstBroken;
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
        for (std::size_t i = 0; i < writers.size(); ++i) {
            int status = 0;
            // WNOHANG returns 0 while the writer runs. One already collected is skipped, since
            // waiting for it again would fail.
            if (statuses[i] == -1 && ::waitpid(writers[i].pid, &status, WNOHANG) == writers[i].pid) {
                statuses[i] = status;
                --running;
            }
        }
        // This test creates no target, so there is nothing to read until the first rename.
        if (!fs::exists(target)) continue;
        // A rename in the middle of this read does no harm: the open stream stays on the file it
        // opened.
        const std::string seen = bytesOf(target);
        ++looks;
        if (!wholeWrite(seen, BYTES_A_WRITE)) {
            if (broken++ == 0) firstBroken = seen.substr(0, 40);
        }
    }
    for (std::size_t i = 0; i < writers.size(); ++i) {
        if (statuses[i] == -1) {
            ::kill(writers[i].pid, SIGKILL);
            ::waitpid(writers[i].pid, &statuses[i], 0);
            ADD_FAILURE() << "writer " << i + 1 << " did not end in time";
        }
    }
    for (std::size_t i = 0; i < writers.size(); ++i) {
        // A writer's exit status is its count of failed writes, capped at 100, so 0 means each one
        // reported success.
        EXPECT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0)
            << "writer " << i + 1 << " reported failures (status " << statuses[i] << "):\n"
            << bytesOf(errors / ("writer" + std::to_string(i + 1))).substr(0, 2000);
    }
    EXPECT_EQ(broken, 0u) << "of " << looks << " looks; the first began: " << firstBroken;
    const std::optional<WriteOfWriter> last = wholeWrite(bytesOf(target), BYTES_A_WRITE);
    ASSERT_TRUE(last) << "the file at the end is no write's whole contents";
    // Writes are numbered from 0, so the last is 149. Whichever writer finished last, the file
    // must hold that writer's final write.
    EXPECT_EQ(last->write, WRITES_EACH - 1) << "the last write of writer " << last->writer;
    EXPECT_EQ(entries(), (std::vector<std::string>{"some.cfg"})) << "no temporary file left";
    fs::remove_all(errors);
}

}  // namespace
