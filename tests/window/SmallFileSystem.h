// A tmpfs of a few hundred KiB mounted for one test over a folder, and unmounted when the test
// ends: the way to a full or a read-only disk under the game's files. Mounting needs root.
#pragma once

#include <string>

namespace window {

class SmallFileSystem {
public:
    // Mounts over the folder, which is made if missing (what it held is hidden meanwhile).
    explicit SmallFileSystem(std::string mountPoint);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Fills every free block with one file.
    void fill() const;
    void makeReadOnly() const;

    std::string path;
    bool mounted = false;
    // Why it could not be mounted.
    std::string failure;
};

}  // namespace window
