// Preloaded into a game under test: holds the process still at one step of its safe write of
// the player's file, so that the test can kill it there. HOLD_WRITE_AT names the step
// ("half_written": half the new contents in the temporary file; "before_rename": the whole
// temporary file flushed; "after_rename": the new file in place), HOLD_WRITE_SIGNAL a file it
// creates once held. Without HOLD_WRITE_AT it changes nothing.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* PLAYER_FILE = "player.cfg";
constexpr const char* TEMPORARY_FILE = "player.cfg.tmp";

bool endsWith(const char* text, const char* end)
{
    const std::size_t length = std::strlen(text), endLength = std::strlen(end);
    return length >= endLength && std::strcmp(text + length - endLength, end) == 0;
}

bool holdingAt(const char* step)
{
    const char* at = std::getenv("HOLD_WRITE_AT");
    return at && std::strcmp(at, step) == 0;
}

[[noreturn]] void holdForever()
{
    const char* signalPath = std::getenv("HOLD_WRITE_SIGNAL");
    if (signalPath) {
        int marker = open(signalPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (marker >= 0) close(marker);
    }
    for (;;) pause();
}

// Whether the descriptor is open on the temporary file of the player's file.
bool isTemporaryFile(int descriptor)
{
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    return endsWith(target, TEMPORARY_FILE);
}

using Write = ssize_t (*)(int, const void*, size_t);
using Rename = int (*)(const char*, const char*);
}  // namespace

extern "C" ssize_t write(int descriptor, const void* bytes, size_t count)
{
    static const Write realWrite = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (holdingAt("half_written") && count > 1 && isTemporaryFile(descriptor)) {
        realWrite(descriptor, bytes, count / 2);
        holdForever();
    }
    return realWrite(descriptor, bytes, count);
}

extern "C" int rename(const char* from, const char* to)
{
    static const Rename realRename = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const bool ours = endsWith(to, PLAYER_FILE);
    if (ours && holdingAt("before_rename")) holdForever();
    const int result = realRename(from, to);
    if (ours && holdingAt("after_rename")) holdForever();
    return result;
}
