// A child process the harness starts and always ends: by its own pid, and by the kernel
// (parent-death signal) if the test program itself is killed, for instance on a timeout.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace window {

struct Launch {
    std::vector<std::string> argv;
    std::string workingDirectory;          // empty: the test's own
    std::map<std::string, std::string> setEnv;
    std::vector<std::string> unsetEnv;
    std::string stdinPath = "/dev/null";   // never a terminal: nothing may wait for a key
    std::string stdoutPath = "/dev/null";
    std::string stderrPath = "/dev/null";
    int extraFd = -1;                      // passed on as the same number (Xvfb's -displayfd)
    // Run under this user and group instead of the harness's own (the harness must be root).
    std::optional<std::pair<uid_t, gid_t>> user;
};

class Subprocess {
public:
    explicit Subprocess(const Launch& launch);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    pid_t pid() const { return childPid; }
    bool running();
    // The exit status, or -signal if it died of one; nothing if still running at the deadline.
    std::optional<int> waitFor(std::chrono::milliseconds timeout);
    // SIGTERM, a grace period, then SIGKILL; reaps the child.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

private:
    pid_t childPid = -1;
    std::optional<int> status;
};

// Runs a short helper program (xdotool, xwd) to its end; its exit status, or -1 on a timeout.
int runTool(const std::vector<std::string>& argv, const std::map<std::string, std::string>& setEnv,
            std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// Processes whose working directory is inside the folder: what a finished game must not leave.
std::vector<pid_t> processesWorkingIn(const std::string& folder);
// The living children of a process (the game's helpers), zombies left out.
std::vector<pid_t> childrenOf(pid_t parent);
// What a living process was started with, as the kernel shows it: its arguments, its
// environment and its working folder; empty once it has gone.
std::vector<std::string> argumentsOf(pid_t pid);
std::map<std::string, std::string> environmentOf(pid_t pid);
std::string workingFolderOf(pid_t pid);
// Where one of its descriptors leads: a file's path, "/dev/null", "pipe:[...]"; empty if the
// descriptor is closed or the process has gone.
std::string descriptorTarget(pid_t pid, int fd);

void sleepFor(std::chrono::milliseconds duration);

}  // namespace window
