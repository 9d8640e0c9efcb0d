// The renderer builds a program for every drawing state the first time it meets it and keeps
// it in its disk cache: without that cache (a player's very first start, or the first after a
// driver upgrade) the first title frame and the effects warm-up behind it take about a second
// of compiling. While the configuration dialog waits for the player, a helper process (this
// same program, started with PREPARE_RENDERER_ARGUMENT) draws the game's views into a window
// that is never shown and so fills that cache; the game then starts as from a warm one.
// The helper is quiet (no output, no sound, no log, no file of the game's written), ends by
// itself when done, is ended by the game when the dialog closes, and dies with the game
// whatever ends it.
// It draws in PREPARATION_PASSES fresh processes one after the other (the same process,
// started anew): the renderer files some programs it read back from its cache under other
// names than those it compiled them under, so only a later start finds every name it asks
// for; docs/performance.md says how many starts that takes.
#pragma once

#include <OgreConfigOptionMap.h>

#include <string>
#include <vector>

constexpr const char* PREPARE_RENDERER_ARGUMENT = "--prepare-renderer";
constexpr int PREPARATION_PASSES = 3;

class RendererPreparation {
public:
    // Starts the helper with the render system's current settings, those the dialog opens
    // with; when it cannot be started the game goes on without it (one Ogre.log line).
    explicit RendererPreparation(const Ogre::ConfigOptionMap& settings);
    // Ends the helper if it still runs.
    ~RendererPreparation();
    RendererPreparation(const RendererPreparation&) = delete;
    RendererPreparation& operator=(const RendererPreparation&) = delete;

    static bool parseSettingArgument(const std::string& argument, std::string& name, std::string& value);
};

// The helper's whole life, given the arguments after PREPARE_RENDERER_ARGUMENT (the passes
// left, then the settings as "name=value"): one pass, then the next in the process started
// anew. The exit status, 0 when every pass has drawn.
int runRendererPreparation(const std::vector<std::string>& arguments);

// Ends the running helper at once and reaps it; nothing if none runs. For the ways out of
// the process that run no destructors (the X fault handlers end it with _Exit).
void endRendererPreparation();
