// Starting and ending the preparation helper; see RendererPreparation.h for why it exists.
#include "app/RendererPreparation.h"

#include "app/PApplication.h"

#include <OgreLogManager.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// This program itself, whatever folder or link it was started through.
constexpr const char* OWN_EXECUTABLE = "/proc/self/exe";
constexpr const char* QUIET_STREAM = "/dev/null";
// Where the kernel lists each thread's children.
constexpr const char* OWN_THREADS = "/proc/self/task";
constexpr const char* LOG_PREFIX = "Renderer preparation: ";

// This program with the helper's argument, the passes left and the settings.
std::vector<std::string> helperArguments(int passes, const std::vector<std::string>& settings)
{
    std::vector<std::string> arguments = {OWN_EXECUTABLE, PREPARE_RENDERER_ARGUMENT, std::to_string(passes)};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    return arguments;
}

std::vector<char*> pointersTo(std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// The game's environment with the helper's mark.
std::vector<std::string> helperEnvironment()
{
    std::vector<std::string> environment;
    const std::string mark = std::string(PREPARATION_VARIABLE) + "=";
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, mark.c_str(), mark.size()) != 0) environment.push_back(*entry);
    environment.push_back(mark + "1");
    return environment;
}

void log(const std::string& line)
{
    Ogre::LogManager::getSingleton().logMessage(LOG_PREFIX + line);
}

std::string howItEnded(int status)
{
    if (WIFEXITED(status)) return "the helper ended with status " + std::to_string(WEXITSTATUS(status)) + ".";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return "the helper was ended as the dialog closed.";
    if (WIFSIGNALED(status)) return "the helper was ended by signal " + std::to_string(WTERMSIG(status)) + ".";
    return "the helper ended.";
}

// The highest descriptor this process may have, found before a fork: the child may only
// make plain system calls.
int lastDescriptor()
{
    rlimit descriptors{};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY) return 1023;
    return static_cast<int>(descriptors.rlim_cur) - 1;
}

// Makes the next program start as any new process would: with no descriptor but the three
// streams, the broken-pipe signal at its default and no signal blocked. The game's and a
// pass's own files (a log, X connections) and choices of signals stay theirs, which exec
// would otherwise hand on. Plain system calls only.
void startAfresh(int last)
{
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (close_range(STDERR_FILENO + 1, ~0U, 0) != 0)
        for (int descriptor = STDERR_FILENO + 1; descriptor <= last; ++descriptor) close(descriptor);
}

// Waits for the child, whatever signal comes meanwhile; its status, or nothing if it is gone.
std::optional<int> reap(pid_t child, int options)
{
    int status = 0;
    pid_t reaped;
    while ((reaped = waitpid(child, &status, options)) < 0 && errno == EINTR) {
    }
    if (reaped != child) return std::nullopt;
    return status;
}
}  // namespace

RendererPreparation::RendererPreparation(const Ogre::ConfigOptionMap& settings)
{
    // Everything the child needs is made before the fork: between fork and exec a process
    // with threads may only make plain system calls.
    std::vector<std::string> values;
    for (const auto& option : settings) values.push_back(option.first + "=" + option.second.currentValue);
    std::vector<std::string> arguments = helperArguments(PREPARATION_PASSES, values);
    const std::vector<char*> argv = pointersTo(arguments);
    std::vector<std::string> environment = helperEnvironment();
    const std::vector<char*> envp = pointersTo(environment);
    const int last = lastDescriptor();
    const pid_t game = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Dies with the game, however the game ends; and if the game has already gone, at once.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != game) _exit(0);
        const int quiet = open(QUIET_STREAM, O_RDWR);
        if (quiet >= 0) {
            dup2(quiet, STDIN_FILENO);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        startAfresh(last);
        execve(OWN_EXECUTABLE, argv.data(), envp.data());
        _exit(PREPARATION_NOT_STARTED);
    }
    if (child < 0) {
        log(std::string("not started: ") + std::strerror(errno) + ".");
        return;
    }
    helper = child;
}

RendererPreparation::~RendererPreparation()
{
    if (helper <= 0) return;
    // What the helper has written is whole: the cache writes each entry aside and renames it.
    std::optional<int> status = reap(helper, WNOHANG);
    if (!status) {
        kill(helper, SIGKILL);
        status = reap(helper, 0);
    }
    if (status) log(howItEnded(*status));
}

bool RendererPreparation::startedAsHelper(int argc, char** argv)
{
    const char* mark = std::getenv(PREPARATION_VARIABLE);
    return argc > 1 && std::strcmp(argv[1], PREPARE_RENDERER_ARGUMENT) == 0 && mark && *mark;
}

bool RendererPreparation::parseSettingArgument(const std::string& argument, std::string& name, std::string& value)
{
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    name = argument.substr(0, equals);
    value = argument.substr(equals + 1);
    return true;
}

std::optional<int> RendererPreparation::parsePasses(const std::string& argument)
{
    int passes = 0;
    const char* end = argument.data() + argument.size();
    const auto [stop, error] = std::from_chars(argument.data(), end, passes);
    if (error != std::errc() || stop != end || passes < 1 || passes > PREPARATION_PASSES) return std::nullopt;
    return passes;
}

void endChildProcesses()
{
    DIR* threads = opendir(OWN_THREADS);
    if (!threads) return;
    while (const dirent* thread = readdir(threads)) {
        if (thread->d_name[0] == '.') continue;
        std::ifstream children(std::string(OWN_THREADS) + "/" + thread->d_name + "/children");
        for (pid_t child = 0; children >> child;) {
            kill(child, SIGKILL);
            reap(child, 0);
        }
    }
    closedir(threads);
}

int runRendererPreparation(const std::vector<std::string>& arguments)
{
    const std::optional<int> passes = arguments.empty() ? std::nullopt : RendererPreparation::parsePasses(arguments.front());
    if (!passes) return PREPARATION_REFUSED;
    const std::vector<std::string> settings(arguments.begin() + 1, arguments.end());
    // The game never waits for its helper, and the worst a failed pass does is leave the
    // renderer's cache as cold as it found it: the exit status is the trace, which the game
    // writes in its Ogre.log.
    try {
        PApplication app;
        app.prepareRenderer(settings);
    } catch (...) {
        return PREPARATION_FAILED;
    }
    // The engine is shut down and the cache written: the next pass in this process anew, so
    // the game still knows it by its number and it still dies with the game.
    if (*passes == 1) return PREPARATION_DONE;
    std::vector<std::string> next = helperArguments(*passes - 1, settings);
    startAfresh(lastDescriptor());
    execv(OWN_EXECUTABLE, pointersTo(next).data());
    return PREPARATION_NOT_STARTED;
}
