// Replaces a file whole or not at all: the new contents go to a temporary file in the same
// folder, are flushed to the disk, then renamed over the old one, and the folder is flushed.
// Whatever fails (a full disk, a read-only folder, a kill half-way), the old file is left as
// it was. Writers of one folder, in this process or any other, take turns.
#pragma once

#include <string>

class SafeFileWrite {
public:
    // The file to replace; its folder must exist.
    explicit SafeFileWrite(std::string path);

    // True once the file holds exactly `contents`. False if it could not be written: the old
    // file (or its absence) stands unchanged, no temporary file is left, and reason() says
    // what failed in one line. Never throws, logs nothing: the caller knows what the file is.
    // Any number of writers at once, in any processes: each waits for the folder's lock, so
    // the file is always one writer's whole contents and each report is true.
    bool write(const std::string& contents);
    const std::string& reason() const { return failure; }

    const std::string& path() const { return target; }
    // The temporary file of the last write: `<path>.tmp`, which only the holder of the folder's
    // lock ever makes or removes; where the folder cannot be locked (a file system without
    // locks on folders, a folder the writer may not read), a name of the writing thread's own,
    // `<path>.tmp.<thread id>`.
    const std::string& temporaryPath() const { return temporary; }

private:
    bool fail(const std::string& step);

    std::string target;
    std::string temporary;
    std::string failure;
};
