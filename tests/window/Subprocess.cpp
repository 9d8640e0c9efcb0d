// fork and exec with the harness's guarantees: no terminal on stdin, output to files,
// killed with the test program, reaped on every path.
#include "tests/window/Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace window {
namespace {

// The loader's list of libraries loaded before the program's own.
constexpr const char* PRELOAD_VARIABLE = "LD_PRELOAD";

// Runs in the child between fork and exec, so failure ends the process with _exit: a plain exit
// would flush stdio buffers and run exit handlers copied from the test program. The mode 0644
// matters only when the flags create the file.
void redirect(const std::string& path, int fd, int flags)
{
    const int opened = open(path.c_str(), flags, 0644);
    if (opened < 0) _exit(126);
    dup2(opened, fd);
    if (opened != fd) close(opened);
}

[[noreturn]] void execChild(const Launch& launch, pid_t parent)
{
    if (launch.user && (setgroups(0, nullptr) != 0 || setgid(launch.user->second) != 0 ||
                        setuid(launch.user->first) != 0))
        _exit(123);
    // Die with the test program: a killed test must not leave an Xvfb or a game running.
    // Set after the change of user, which clears it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(125);
    setpgid(0, 0);
    if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) != 0) _exit(124);
    redirect(launch.stdinPath, STDIN_FILENO, O_RDONLY);
    redirect(launch.stdoutPath, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    redirect(launch.stderrPath, STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    for (const auto& name : launch.unsetEnv) unsetenv(name.c_str());
    for (const auto& [name, value] : launch.setEnv) {
        // A test's own preload goes before the run's (the sanitized run keeps the GL driver
        // mapped through one, so that its blocks are not reported), never in its place.
        std::string set = value;
        const char* inherited = std::getenv(PRELOAD_VARIABLE);
        if (name == PRELOAD_VARIABLE && inherited && *inherited) set += std::string(":") + inherited;
        setenv(name.c_str(), set.c_str(), 1);
    }
    // Only the descriptors the child is meant to have.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != launch.extraFd) close(fd);
    std::vector<char*> args;
    for (const auto& arg : launch.argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Folds both endings into one number: exit(3) gives 3, death by SIGKILL gives -9.
std::optional<int> decode(int raw)
{
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return -WTERMSIG(raw);
    return std::nullopt;
}

}  // namespace

void sleepFor(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

Subprocess::Subprocess(const Launch& launch)
{
    // Taken before the fork, so that the child has a fixed pid to compare with getppid. If fork
    // fails, childPid is -1 and the other methods act as if there were no child.
    const pid_t parent = getpid();
    childPid = fork();
    if (childPid == 0) execChild(launch, parent);
}

Subprocess::~Subprocess()
{
    stop();
}

// Not a pure query: if the child has ended, the zero-length wait reaps it and stores its status
// for later calls.
bool Subprocess::running()
{
    return childPid > 0 && !waitFor(std::chrono::milliseconds(0));
}

std::optional<int> Subprocess::waitFor(std::chrono::milliseconds timeout)
{
    // A child can be reaped only once, and its pid may then be reused, so the stored status
    // answers every later call.
    if (status || childPid <= 0) return status;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(childPid, &raw, WNOHANG);
        if (done == childPid) {
            status = decode(raw);
            return status;
        }
        // With nothing left to wait for, -1 is stored so that callers stop polling. An interrupted
        // call is simply tried again.
        if (done < 0 && errno != EINTR) {
            status = -1;
            return status;
        }
        // Checked after waitpid, so even a zero timeout looks once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        sleepFor(std::chrono::milliseconds(20));
    }
}

void Subprocess::stop(std::chrono::milliseconds grace)
{
    // A reaped child's pid may belong to another process by now and must not be signalled.
    if (childPid <= 0 || status) return;
    kill(childPid, SIGTERM);
    if (waitFor(grace)) return;
    kill(childPid, SIGKILL);
    waitFor(std::chrono::milliseconds(5000));
}

// A tool that cannot be found gives 127 from the child, not -1. After a timeout it has 200 ms to
// obey SIGTERM before SIGKILL.
int runTool(const std::vector<std::string>& argv, const std::map<std::string, std::string>& setEnv,
            std::chrono::milliseconds timeout)
{
    Launch launch;
    launch.argv = argv;
    launch.setEnv = setEnv;
    Subprocess tool(launch);
    const auto result = tool.waitFor(timeout);
    if (!result) {
        tool.stop(std::chrono::milliseconds(200));
        return -1;
    }
    return *result;
}

namespace {

// Every process of the machine that passes the test, by its folder under /proc.
std::vector<pid_t> processesWhere(const std::function<bool(const std::string& procFolder)>& passes)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Keeps purely numeric names: "self" parses to 0 and "12x" leaves a rest, so both are
        // skipped.
        if (pid <= 0 || *end != '\0') continue;
        if (passes(std::string("/proc/") + entry->d_name)) found.push_back(pid_t(pid));
    }
    closedir(proc);
    return found;
}

// A /proc file of NUL-ended strings (arguments, environment), one string each.
std::vector<std::string> nulSeparated(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> items;
    // "a", NUL, "b", NUL gives two items with no empty one at the end, while an empty argument in
    // the middle is kept. A file that cannot be opened gives an empty list.
    for (std::string item; std::getline(in, item, '\0');) items.push_back(item);
    return items;
}

std::string linkTarget(const std::string& path)
{
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    // readlink adds no closing NUL, so the string is built from the returned length.
    return length > 0 ? std::string(target, std::size_t(length)) : std::string();
}

}  // namespace

std::vector<std::string> argumentsOf(pid_t pid)
{
    return nulSeparated("/proc/" + std::to_string(pid) + "/cmdline");
}

std::map<std::string, std::string> environmentOf(pid_t pid)
{
    std::map<std::string, std::string> environment;
    for (const std::string& entry : nulSeparated("/proc/" + std::to_string(pid) + "/environ")) {
        const std::size_t equals = entry.find('=');
        // Splits at the first equals sign only: "A=b=c" gives A the value "b=c".
        if (equals != std::string::npos) environment[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    return environment;
}

std::string workingFolderOf(pid_t pid)
{
    return linkTarget("/proc/" + std::to_string(pid) + "/cwd");
}

std::string descriptorTarget(pid_t pid, int fd)
{
    return linkTarget("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd));
}

std::vector<pid_t> processesWorkingIn(const std::string& folder)
{
    std::error_code ignored;
    // The kernel reports working folders with symbolic links resolved, so the wanted path must be
    // resolved too before comparing.
    const std::string wanted = std::filesystem::weakly_canonical(folder, ignored).string();
    return processesWhere([&](const std::string& procFolder) {
        const std::string cwd = linkTarget(procFolder + "/cwd");
        if (cwd.empty()) return false;
        // The added slash keeps a sibling out: "/t/game" matches "/t/game/media" but not
        // "/t/game2".
        return cwd == wanted || cwd.rfind(wanted + "/", 0) == 0;
    });
}

std::vector<pid_t> childrenOf(pid_t parent)
{
    return processesWhere([&](const std::string& procFolder) {
        std::ifstream stat(procFolder + "/stat");
        std::string text;
        // For "42 (a) b) S 7" the last parenthesis leaves " S 7", read as state S and parent 7. A
        // process that vanished meanwhile gives an empty line and is passed over.
        std::getline(stat, text);
        // "pid (name) state ppid ...": the name may hold spaces and parentheses, the last ')' ends it.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) return false;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        long ppid = 0;
        return rest >> state >> ppid && ppid == parent && state != 'Z';
    });
}

}  // namespace window
