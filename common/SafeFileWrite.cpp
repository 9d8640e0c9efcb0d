// The write-then-rename sequence under the folder's lock, with every system call checked; a
// failure undoes the temporary file and reports the step and the system's own words for it.
#include "common/SafeFileWrite.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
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

// The folder, open and locked for this write: the lock is the folder's own (flock), so it is
// taken by every writer of any file in it and let go when the descriptor closes, a killed
// writer's too. Not locked when the folder cannot be opened or its file system locks no
// folders: the write then goes on under a temporary name of its own.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (descriptor < 0) return;
        int result;
        do result = ::flock(descriptor, LOCK_EX);
        while (result != 0 && errno == EINTR);
        held = result == 0;
    }
    ~FolderLock()
    {
        if (descriptor >= 0) ::close(descriptor);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool locked() const { return held; }
    // The rename itself lasts once the folder is flushed; the file is whole either way, so a
    // folder that cannot be opened or flushed does not undo the write.
    void flush() const
    {
        if (descriptor >= 0) ::fsync(descriptor);
    }

private:
    int descriptor;
    bool held = false;
};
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
    const FolderLock folder(folderOf(target));
    temporary = target + TEMPORARY_SUFFIX;
    if (!folder.locked()) temporary += "." + std::to_string(::gettid());
    // Whatever holds the temporary name is no live writer's (under the lock nobody else writes;
    // a name of this thread's own is no other thread's), but what a killed write left or a
    // link to another file: it is taken away, never written through.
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
    folder.flush();
    return true;
}
