// Starting and ending the preparation helper; see RendererPreparation.h for why it exists.
#include "app/RendererPreparation.h"

#include "app/PApplication.h"

#include <OgreLogManager.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// This program itself, whatever folder or link it was started through.
constexpr const char* OWN_EXECUTABLE = "/proc/self/exe";
constexpr const char* QUIET_STREAM = "/dev/null";

pid_t runningHelper = -1;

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
}  // namespace

RendererPreparation::RendererPreparation(const Ogre::ConfigOptionMap& settings)
{
    endRendererPreparation();
    // Everything the child needs is made before the fork: between fork and exec a process
    // with threads may only make plain system calls.
    std::vector<std::string> values;
    for (const auto& option : settings) values.push_back(option.first + "=" + option.second.currentValue);
    std::vector<std::string> arguments = helperArguments(PREPARATION_PASSES, values);
    const std::vector<char*> argv = pointersTo(arguments);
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
        // Nothing of the game's open files (its log, its X connections) is kept open by the helper.
        close_range(STDERR_FILENO + 1, ~0U, 0);
        execv(OWN_EXECUTABLE, argv.data());
        _exit(127);
    }
    if (child < 0) {
        Ogre::LogManager::getSingleton().logMessage(std::string("Renderer preparation not started: ") +
                                                    std::strerror(errno) + ".");
        return;
    }
    runningHelper = child;
}

RendererPreparation::~RendererPreparation()
{
    endRendererPreparation();
}

bool RendererPreparation::parseSettingArgument(const std::string& argument, std::string& name, std::string& value)
{
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    name = argument.substr(0, equals);
    value = argument.substr(equals + 1);
    return true;
}

void endRendererPreparation()
{
    if (runningHelper <= 0) return;
    // What the helper has written is whole: the cache writes each entry aside and renames it.
    kill(runningHelper, SIGKILL);
    while (waitpid(runningHelper, nullptr, 0) < 0 && errno == EINTR) {
    }
    runningHelper = -1;
}

int runRendererPreparation(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) return 1;
    const int passes = std::atoi(arguments.front().c_str());
    if (passes < 1 || passes > PREPARATION_PASSES) return 1;
    const std::vector<std::string> settings(arguments.begin() + 1, arguments.end());
    // The helper has no one to tell of a failure: the game never waits for it, and the worst a
    // failed pass does is leave the renderer's cache as cold as it found it.
    try {
        PApplication app;
        app.prepareRenderer(settings);
    } catch (...) {
        return 1;
    }
    // The engine is shut down and the cache written: the next pass in this process anew, so
    // the game still knows it by its number and it still dies with the game.
    if (passes == 1) return 0;
    std::vector<std::string> next = helperArguments(passes - 1, settings);
    execv(OWN_EXECUTABLE, pointersTo(next).data());
    return 1;
}
