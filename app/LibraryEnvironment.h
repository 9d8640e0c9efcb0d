// What the libraries the game brings up read from the environment, settled at the program's
// start, before any thread exists: their own console logs, and the folders they would write in.
#pragma once

#include <string>
#include <vector>

// setenv is unsafe once another thread may read the environment, and the renderer and the
// sound start threads of their own: everything here is read and set before the engine starts.
// A library that cannot make its folder says so on standard error (and a shader cache on a
// file system without room kills the process): each folder is looked at first, and when it
// cannot be used the game gives that library a place of its own or switches that part off.
// A player's own settings stay wherever they can be used.
class LibraryEnvironment {
public:
    LibraryEnvironment();
    // Removes the folder it made, if nothing was left in it.
    ~LibraryEnvironment();
    LibraryEnvironment(const LibraryEnvironment&) = delete;
    LibraryEnvironment& operator=(const LibraryEnvironment&) = delete;

    // One line for each thing changed and why, for Ogre.log once it exists.
    const std::vector<std::string>& logLines() const { return lines; }

    // Why a library could not make or use this folder, creating at most `creatable` missing
    // levels of it and needing `roomBytes` free below it; empty when it can.
    static std::string problemWithFolder(const std::string& folder, int creatable, unsigned long long roomBytes);

private:
    void quietSoundLog();
    void checkShaderCache();
    void checkSoundServerFolder();

    std::vector<std::string> lines;
    // The sound server's folder the game made itself, when it had to.
    std::string ownFolder;
};
