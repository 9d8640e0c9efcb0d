// Reading one of the player's files whole, strictly: a file that is not plain, or larger than
// any the game writes, is not read as one.
#pragma once

#include <cstddef>
#include <string>

// Appends the file's bytes to `bytes`; empty when it could, else why not in a few words. Opened
// without blocking, so that a named pipe in its place cannot stall the start; read only if it
// is a plain file; never more than one byte past `maxBytes`.
std::string readPlainFile(const std::string& path, std::size_t maxBytes, std::string& bytes);
