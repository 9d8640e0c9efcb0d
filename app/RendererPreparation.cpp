// Starting and ending the preparation helper; see RendererPreparation.h for why it exists.
#include "app/RendererPreparation.h"

#include <OgreLogManager.h>

#include <cerrno>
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
}  // namespace

RendererPreparation::RendererPreparation(const Ogre::ConfigOptionMap& settings)
{
    endRendererPreparation();
    // Everything the child needs is made before the fork: between fork and exec a process
    // with threads may only make plain system calls.
    std::vector<std::string> arguments = {OWN_EXECUTABLE, PREPARE_RENDERER_ARGUMENT};
    for (const std::string& setting : settingsArguments(settings)) arguments.push_back(setting);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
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

std::vector<std::string> RendererPreparation::settingsArguments(const Ogre::ConfigOptionMap& settings)
{
    std::vector<std::string> arguments;
    for (const auto& option : settings) arguments.push_back(option.first + "=" + option.second.currentValue);
    return arguments;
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
