// A scratch copy of the game's run folder for one test, under the test output with everything
// the test wrote and captured; tests break its files to make faults. A failing test's folder
// stays for a look; a passing test's goes, since each holds a whole copy of the media.
#pragma once

#include <string>

namespace window {

class RunFolder {
public:
    // Who must be able to reach the folder: the harness's own user, or any user (a case that
    // runs the game as an unprivileged user, which cannot pass a build tree kept in a private
    // home such as root's).
    enum class Reach { Harness, AnyUser };

    // Fresh folder <test output>/<testName>/game with the game and its media; for AnyUser,
    // under the system's scratch folder when the test output cannot be reached by others.
    explicit RunFolder(const std::string& testName, Reach reach = Reach::Harness);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Where the test keeps its screenshots and captured output.
    const std::string& outputDir() const { return output; }
    const std::string& path() const { return game; }
    std::string file(const std::string& relative) const { return game + "/" + relative; }

    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool remove(const std::string& relative) const;
    // The whole folder, and the folder for captured output above it, handed to this user.
    void giveTo(unsigned uid, unsigned gid) const;

    // Deletes the media file of this name wherever it lies under media/; false if none.
    bool removeMediaFile(const std::string& fileName) const;
    // Cuts the definition "<keyword> <name> ... { ... }" out of the media scripts, braces
    // matched; false if no script defines it.
    bool removeScriptDefinition(const std::string& keyword, const std::string& name) const;

private:
    std::string output;
    std::string game;
};

}  // namespace window
