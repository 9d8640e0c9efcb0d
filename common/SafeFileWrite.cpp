// The write-then-rename sequence with every system call checked; a failure undoes the
// temporary file and reports the step and the system's own words for the error.
#include "common/SafeFileWrite.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* TEMPORARY_SUFFIX = ".tmp";
// As any file the player's programs make: read and write for all, less the umask.
constexpr mode_t NEW_FILE_MODE = 0666;

std::string folderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int descriptor, const std::string& contents)
{
    const char* next = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}
}  // namespace

SafeFileWrite::SafeFileWrite(std::string path)
    : target(std::move(path)), temporary(target + TEMPORARY_SUFFIX)
{
}

// The first failure is the one reported: what fails after it follows from it.
bool SafeFileWrite::fail(const std::string& step)
{
    if (failure.empty()) failure = step + " " + temporary + ": " + std::strerror(errno);
    return false;
}

bool SafeFileWrite::write(const std::string& contents)
{
    failure.clear();
    // Whatever holds the temporary name (what a killed write left, a link to another file) is
    // taken away, never written through: the new contents always go to a file of their own.
    ::unlink(temporary.c_str());
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE);
    if (descriptor < 0) return fail("cannot create");
    bool done = writeAll(descriptor, contents) || fail("cannot write");
    // Flushed before the rename, so that no crash can leave the new name on empty blocks.
    done = done && (::fsync(descriptor) == 0 || fail("cannot flush"));
    // A network file system may only report a lost write when the file is closed.
    done = (::close(descriptor) == 0 || fail("cannot close")) && done;
    if (done && ::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = "cannot rename " + temporary + " to " + target + ": " + std::strerror(errno);
        done = false;
    }
    if (!done) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lasts once the folder is flushed; the file is whole either way, so a
    // folder that cannot be opened or flushed does not undo the write.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
