// A refused file of the player's moved aside whole, never deleted or written over: to
// <path>.bad, or, when that name holds something that must not be replaced, under the first
// free name <path>.bad.1, <path>.bad.2, ... beside it.
#pragma once

#include <string>

// The first name a refused file is kept under, after its own.
constexpr const char* REFUSED_FILE_SUFFIX = ".bad";

struct KeptAside {
    bool kept = false;
    std::string path;    // where the file now is, once kept
    std::string reason;  // why it could not be kept, in one line
};

// An older refused copy at <path>.bad is replaced only when it is a plain file its owner may
// write; a folder, a read-only or immutable file, or anything else there stays as it is.
// Works for any kind of file at the path (a folder, a link, one nobody may read): it is moved,
// never read. Never throws, logs nothing.
KeptAside keepAside(const std::string& path);
