// One open, one fstat, reads until the end or the limit; the descriptor always closed.
#include "common/PlainFileRead.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks the opened file, then copies it in pieces of up to 4096 bytes; whatever stops it becomes
// the returned text. Bytes gathered before a failure stay in `bytes`, so a caller must go by the
// return value.
std::string readPlainFile(const std::string& path, std::size_t maxBytes, std::string& bytes)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return std::string("it cannot be opened: ") + std::strerror(errno);
    struct stat status {};
    std::string problem;
    // Asked of the descriptor, not the path, so the file checked is the very one read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = "it is not a regular file";
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                problem = std::string("it cannot be read: ") + std::strerror(errno);
                break;
            }
            if (got == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            // Tested after appending: exactly `maxBytes` passes, one byte more does not.
            if (bytes.size() > maxBytes) {
                problem = "it is too large";
                break;
            }
        }
    }
    ::close(descriptor);
    return problem;
}
