// Gamepads, through SDL's game-controller interface and its database of pad mappings (every
// common pad in one layout), opened for controllers only: no SDL window, no SDL sound, and SDL
// leaves the process's signals alone. The keyboard and the mouse stay the input library's. A
// pad may come or go at any moment; no pad, or no pad support on the machine, is no error.
#pragma once

#include "common/ActionState.h"

#include <map>

typedef struct _SDL_GameController SDL_GameController;

// The player's pad choices, as the player's file keeps them.
struct PadSettings {
    // A stick or trigger moved less than this share of its travel counts as at rest; past it,
    // the action grows from nothing to full at the end of the travel.
    float deadZone = 0.15f;
    // Pushing the stick forward lifts the nose instead of lowering it.
    bool invertPitch = false;
};

class GamePads {
public:
    // Starts SDL's controller support (one Ogre.log line if the machine has none) and opens
    // every pad already there.
    GamePads();
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // Once a frame, after the keyboard and the mouse: takes the pads that came and went, then
    // adds what every pad holds to `actions`.
    void read(ActionState& actions, const PadSettings& settings);
    // A pad went away in the last read.
    bool lostOne() const { return lost; }
    std::size_t count() const { return open.size(); }

private:
    void take(int deviceIndex);
    void readPad(SDL_GameController* pad, ActionState& actions, const PadSettings& settings) const;

    bool started = false;
    bool lost = false;
    // By SDL's instance id, which a pad keeps while it stays connected.
    std::map<int, SDL_GameController*> open;
};
