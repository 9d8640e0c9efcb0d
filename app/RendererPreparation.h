// The renderer's preparation helper: started by the game while its configuration dialog waits,
// ended when the dialog closes. docs/performance.md says what it gains and how.
#pragma once

#include <OgreConfigOptionMap.h>

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The renderer builds a program for every drawing state the first time it meets it and keeps
// it in its disk cache; without that cache the first title frame waits for the compiling.
// While the player reads the dialog, the helper (this same program, started with
// PREPARE_RENDERER_ARGUMENT) draws the game's views into a window that is never shown and so
// fills the cache. The helper is quiet (no output, no sound, no log, no file of the game's
// written), ends by itself when done, is ended by the game when the dialog closes, and dies
// with the game whatever ends it. It draws in PREPARATION_PASSES fresh processes one after
// the other (the same process, started anew): the renderer files some programs it read back
// from its cache under other names than those it compiled them under, so only a later start
// finds every name it asks for.
constexpr const char* PREPARE_RENDERER_ARGUMENT = "--prepare-renderer";
// Only the game's own start of its helper has this variable: a player who types the argument
// starts the game as with any other argument.
constexpr const char* PREPARATION_VARIABLE = "KORVANE_RENDERER_PREPARATION";
constexpr int PREPARATION_PASSES = 3;

// The helper's exit statuses: every pass drawn; the engine failed in a pass; its arguments
// were not the game's; it could not start itself anew.
constexpr int PREPARATION_DONE = 0;
constexpr int PREPARATION_FAILED = 1;
constexpr int PREPARATION_REFUSED = 2;
constexpr int PREPARATION_NOT_STARTED = 127;

class RendererPreparation {
public:
    // Starts the helper with the render system's current settings, those the dialog opens
    // with; when it cannot be started the game goes on without it (one Ogre.log line).
    explicit RendererPreparation(const Ogre::ConfigOptionMap& settings);
    // Ends the helper if it still runs, and says in Ogre.log how it ended.
    ~RendererPreparation();
    RendererPreparation(const RendererPreparation&) = delete;
    RendererPreparation& operator=(const RendererPreparation&) = delete;

    // Whether this process is the helper the game started, given its arguments.
    static bool startedAsHelper(int argc, char** argv);
    static bool parseSettingArgument(const std::string& argument, std::string& name, std::string& value);
    // The passes left, from their argument: a whole number from 1 to PREPARATION_PASSES.
    static std::optional<int> parsePasses(const std::string& argument);

private:
    pid_t helper = -1;
};

// The helper's whole life, given the arguments after PREPARE_RENDERER_ARGUMENT (the passes
// left, then the settings as "name=value"): one pass, then the next in the process started
// anew. One of the exit statuses above.
int runRendererPreparation(const std::vector<std::string>& arguments);

// Ends every child of this process at once and reaps it: for the ways out of the process that
// run no destructors (the X fault handlers end it with _Exit), where the helper's owner cannot.
void endChildProcesses();
