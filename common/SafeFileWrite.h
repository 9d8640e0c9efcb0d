// Replaces a file whole or not at all: the new contents go to a temporary file in the same
// folder, are flushed to the disk, then renamed over the old one. Whatever fails (a full disk,
// a read-only folder, a kill half-way), the old file is left as it was.
#pragma once

#include <string>

class SafeFileWrite {
public:
    // The file to replace; its folder must exist. The temporary file is `<path>.tmp`, made
    // anew for every write (two writers at once: one fails, neither breaks the file).
    explicit SafeFileWrite(std::string path);

    // True once the file holds exactly `contents`. False if it could not be written: the old
    // file (or its absence) stands unchanged, no temporary file is left, and reason() says
    // what failed in one line. Never throws, logs nothing: the caller knows what the file is.
    bool write(const std::string& contents);
    const std::string& reason() const { return failure; }

    const std::string& path() const { return target; }
    const std::string& temporaryPath() const { return temporary; }

private:
    bool fail(const std::string& step);

    std::string target;
    std::string temporary;
    std::string failure;
};
