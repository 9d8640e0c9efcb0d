// Looking at the libraries' folders as each library would, and the settings that follow.
#include "app/LibraryEnvironment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// OpenAL Soft's own switch for its console log; a player who set it keeps it.
constexpr const char* OPENAL_LOG_LEVEL_VARIABLE = "ALSOFT_LOGLEVEL";
constexpr const char* OPENAL_LOG_LEVEL_NONE = "0";

// The renderer (Mesa) keeps its shader cache in a folder of this name under the first of its
// own folder setting, the cache home, and the account's home's .cache (the account's, from the
// password database: Mesa does not read HOME). It makes the setting's folder itself if its
// parent exists, and .cache and its own folder under the account's home.
constexpr const char* CACHE_OFF_VARIABLE = "MESA_SHADER_CACHE_DISABLE";
constexpr const char* OLD_CACHE_OFF_VARIABLE = "MESA_GLSL_CACHE_DISABLE";
constexpr const char* CACHE_FOLDER_VARIABLE = "MESA_SHADER_CACHE_DIR";
constexpr const char* OLD_CACHE_FOLDER_VARIABLE = "MESA_GLSL_CACHE_DIR";
constexpr const char* CACHE_HOME_VARIABLE = "XDG_CACHE_HOME";
constexpr const char* CACHE_FOLDER_NAME = "mesa_shader_cache";
constexpr const char* HOME_CACHE_FOLDER = ".cache";
constexpr const char* CACHE_OFF = "true";
// It makes at most the setting's folder and its own, or .cache and its own.
constexpr int CACHE_LEVELS_MADE = 2;
// The renderer maps its cache's index (over a megabyte) and writes a start's programs beside
// it; a mapping over a full file system ends the process with SIGBUS.
constexpr unsigned long long SHADER_CACHE_ROOM_BYTES = 16ull << 20;

// The sound server's client library (PulseAudio's, loaded by OpenAL Soft) makes a runtime
// folder: its own setting, or "pulse" in the session's runtime folder, or else "pulse" under
// the configuration home (the config home setting, or HOME's .config, or the account's home's).
constexpr const char* SOUND_FOLDER_VARIABLE = "PULSE_RUNTIME_PATH";
constexpr const char* RUNTIME_HOME_VARIABLE = "XDG_RUNTIME_DIR";
constexpr const char* CONFIG_HOME_VARIABLE = "XDG_CONFIG_HOME";
constexpr const char* HOME_VARIABLE = "HOME";
constexpr const char* SOUND_FOLDER_NAME = "pulse";
constexpr const char* HOME_CONFIG_FOLDER = ".config";
constexpr const char* TEMPORARY_FOLDER_VARIABLE = "TMPDIR";
constexpr const char* TEMPORARY_FOLDER = "/tmp";
constexpr const char* OWN_SOUND_FOLDER_PATTERN = "/korvane-sound-XXXXXX";
// That library makes every missing level of its folder.
constexpr int ANY_DEPTH = 1 << 16;

const char* setting(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

// As the renderer reads a yes-or-no setting.
bool settingIsTrue(const char* variable)
{
    const char* value = setting(variable);
    if (!value) return false;
    for (const char* yes : {"1", "true", "yes", "y"})
        if (strcasecmp(value, yes) == 0) return true;
    return false;
}

std::string accountHome()
{
    const passwd* account = getpwuid(getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

std::string parentOf(const std::string& folder)
{
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

}  // namespace

std::string LibraryEnvironment::problemWithFolder(const std::string& folder, int creatable,
                                                  unsigned long long roomBytes)
{
    if (folder.empty() || folder.front() != '/') return "no absolute folder";
    // The nearest level that stands, and how many would have to be made below it.
    std::string standing = folder;
    int missing = 0;
    struct stat status {};
    while (stat(standing.c_str(), &status) != 0) {
        if (errno != ENOENT) return std::strerror(errno);
        if (++missing > creatable) return std::strerror(ENOENT);
        standing = parentOf(standing);
    }
    if (!S_ISDIR(status.st_mode)) return "not a folder";
    if (access(standing.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    if (roomBytes > 0) {
        struct statvfs room {};
        if (statvfs(standing.c_str(), &room) != 0) return std::strerror(errno);
        if (static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < roomBytes || room.f_favail == 0)
            return "no room";
    }
    return "";
}

LibraryEnvironment::LibraryEnvironment()
{
    quietSoundLog();
    checkShaderCache();
    checkSoundServerFolder();
}

LibraryEnvironment::~LibraryEnvironment()
{
    if (!ownFolder.empty()) rmdir(ownFolder.c_str());
}

void LibraryEnvironment::quietSoundLog()
{
    setenv(OPENAL_LOG_LEVEL_VARIABLE, OPENAL_LOG_LEVEL_NONE, 0);
}

void LibraryEnvironment::checkShaderCache()
{
    if (settingIsTrue(CACHE_OFF_VARIABLE) || settingIsTrue(OLD_CACHE_OFF_VARIABLE)) return;
    std::string root;
    if (const char* chosen = setting(CACHE_FOLDER_VARIABLE)) root = chosen;
    else if (const char* old = setting(OLD_CACHE_FOLDER_VARIABLE)) root = old;
    else if (const char* home = setting(CACHE_HOME_VARIABLE)) root = home;
    else root = accountHome() + "/" + HOME_CACHE_FOLDER;
    const std::string folder = root + "/" + CACHE_FOLDER_NAME;
    const std::string problem = problemWithFolder(folder, CACHE_LEVELS_MADE, SHADER_CACHE_ROOM_BYTES);
    if (problem.empty()) return;
    // Where the account's home will not do, the player's HOME may: its .cache, where the cache
    // home lies when nothing sets it.
    const char* home = setting(HOME_VARIABLE);
    const bool fromAccount = !setting(CACHE_FOLDER_VARIABLE) && !setting(OLD_CACHE_FOLDER_VARIABLE) &&
                             !setting(CACHE_HOME_VARIABLE);
    if (fromAccount && home) {
        const std::string homeCache = std::string(home) + "/" + HOME_CACHE_FOLDER;
        if (problemWithFolder(homeCache + "/" + CACHE_FOLDER_NAME, CACHE_LEVELS_MADE, SHADER_CACHE_ROOM_BYTES).empty()) {
            setenv(CACHE_FOLDER_VARIABLE, homeCache.c_str(), 1);
            lines.push_back("Renderer: the shader cache is in '" + homeCache + "', its folder '" + folder +
                            "' cannot be used (" + problem + ").");
            return;
        }
    }
    setenv(CACHE_OFF_VARIABLE, CACHE_OFF, 1);
    lines.push_back("Renderer: the shader cache is off, its folder '" + folder + "' cannot be used (" + problem + ").");
}

void LibraryEnvironment::checkSoundServerFolder()
{
    std::string folder;
    if (const char* chosen = setting(SOUND_FOLDER_VARIABLE)) folder = chosen;
    else if (const char* runtime = setting(RUNTIME_HOME_VARIABLE)) folder = std::string(runtime) + "/" + SOUND_FOLDER_NAME;
    else if (const char* config = setting(CONFIG_HOME_VARIABLE)) folder = std::string(config) + "/" + SOUND_FOLDER_NAME;
    else {
        const char* home = setting(HOME_VARIABLE);
        folder = (home ? std::string(home) : accountHome()) + "/" + HOME_CONFIG_FOLDER + "/" + SOUND_FOLDER_NAME;
    }
    const std::string problem = problemWithFolder(folder, ANY_DEPTH, 0);
    if (problem.empty()) return;
    const char* temporary = setting(TEMPORARY_FOLDER_VARIABLE);
    std::string own = std::string(temporary ? temporary : TEMPORARY_FOLDER) + OWN_SOUND_FOLDER_PATTERN;
    if (!mkdtemp(own.data())) {
        lines.push_back("Sound: the sound server's folder '" + folder + "' cannot be made (" + problem +
                        "), nor one of the game's own (" + std::strerror(errno) + ").");
        return;
    }
    ownFolder = own;
    setenv(SOUND_FOLDER_VARIABLE, own.c_str(), 1);
    lines.push_back("Sound: the sound server's folder '" + folder + "' cannot be made (" + problem +
                    "): the game's own '" + own + "' is used instead.");
}
