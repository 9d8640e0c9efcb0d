// Which configuration files may be handed to the engine: its reader never returns from a
// folder or a character device, so only a regular file this process can read qualifies.
#pragma once

#include <string>

// Never throws; a path the system cannot even look at (a link loop, a name too long) is no file.
bool isReadableFile(const std::string& path);

// Throws the engine's file-not-found exception naming the path unless isReadableFile holds.
void requireReadableFile(const std::string& path);

// Something, of any kind, stands at the path (a dangling or looping link counts); never throws.
bool pathTaken(const std::string& path);
