// File checks in the non-throwing forms: an unusable file is an answer here, not a failure.
#include "app/ConfigFile.h"

#include <OgreException.h>

#include <filesystem>
#include <unistd.h>

bool isReadableFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || error) return false;
    return access(path.c_str(), R_OK) == 0;
}

void requireReadableFile(const std::string& path)
{
    if (!isReadableFile(path)) {
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                    "Cannot open file '" + path + "': a configuration file must be a regular, readable file.",
                    "requireReadableFile");
    }
}

bool pathTaken(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::exists(status);
}
