// Renames only: a rename within one folder needs no room on the disk and leaves the file's
// bytes exactly as they were.
#include "common/KeepAside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Enough for every refusal a player could meet; past it the file stays where it is.
constexpr int MAX_FREE_NAMES = 99;

bool replaceable(const struct stat& status)
{
    return S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR);
}

// Moves the file to a name nothing holds, never over one that appeared meanwhile.
int renameToFreeName(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the no-replace rename: the name was free a moment ago.
    return ::rename(from.c_str(), to.c_str());
}

// What a failed rename onto the first name says about that name rather than the folder.
bool nameNotReplaceable(int error)
{
    return error == EISDIR || error == ENOTEMPTY || error == EEXIST || error == EPERM || error == EBUSY ||
           error == ENOTDIR;
}
}  // namespace

KeptAside keepAside(const std::string& path)
{
    const std::string first = path + REFUSED_FILE_SUFFIX;
    KeptAside result;
    for (int n = 0; n <= MAX_FREE_NAMES; ++n) {
        const std::string name = n == 0 ? first : first + "." + std::to_string(n);
        struct stat status;
        const bool taken = ::lstat(name.c_str(), &status) == 0;
        if (taken && (n > 0 || !replaceable(status))) continue;
        const int renamed = taken ? ::rename(path.c_str(), name.c_str()) : renameToFreeName(path, name);
        if (renamed == 0) {
            result.kept = true;
            result.path = name;
            return result;
        }
        result.reason = std::strerror(errno);
        // The first name turned out to hold something that cannot be replaced (an immutable
        // file, say), or a free one was taken meanwhile: the next name. Anything else is the
        // folder's or the file's own, and no other name would do better.
        if (errno == EEXIST || (n == 0 && nameNotReplaceable(errno))) continue;
        return result;
    }
    if (result.reason.empty()) result.reason = "every name from " + first + " to " + first + "." +
                                               std::to_string(MAX_FREE_NAMES) + " is taken";
    return result;
}
