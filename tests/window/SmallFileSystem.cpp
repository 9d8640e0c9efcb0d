// The mount and the filling through the system calls, so that a failure has the system's words.
#include "tests/window/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace window {
namespace {
// Room for the game's small configuration files, the log's first lines and the player's file.
constexpr const char* SMALL_FILE_SYSTEM_OPTIONS = "size=256k,mode=0755";
}  // namespace

SmallFileSystem::SmallFileSystem(std::string mountPoint) : path(std::move(mountPoint))
{
    fs::create_directories(path);
    if (::mount("tmpfs", path.c_str(), "tmpfs", 0, SMALL_FILE_SYSTEM_OPTIONS) == 0) {
        mounted = true;
    } else {
        failure = std::strerror(errno);
    }
}

SmallFileSystem::~SmallFileSystem()
{
    // Lazily: a process the harness failed to end must not keep the mount for ever.
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove(path, ignored);
}

void SmallFileSystem::fill() const
{
    const int filler = ::open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(filler, 0) << std::strerror(errno);
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    // A last partial block, to the byte.
    const int last = ::open((path + "/filler").c_str(), O_WRONLY | O_APPEND);
    while (::write(last, "f", 1) > 0) {
    }
    ::close(last);
}

void SmallFileSystem::makeReadOnly() const
{
    ASSERT_EQ(::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, SMALL_FILE_SYSTEM_OPTIONS), 0)
        << std::strerror(errno);
}

}  // namespace window
