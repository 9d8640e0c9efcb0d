// P pauses and resumes play: while paused the frame listener moves nothing of the game, the
// engine's controllers (particles, texture animations) stand still and a panel says so. The
// paused time is kept so that the play clock can leave it out.
#pragma once

#include <string>

namespace Ogre {
class Overlay;
}

class GamePause {
public:
    // Finds the pause panel; media without it stop start-up naming it.
    GamePause();
    ~GamePause();
    GamePause(const GamePause&) = delete;
    GamePause& operator=(const GamePause&) = delete;

    // Once a frame on every screen, so that a P held from an earlier screen does not count as
    // a press in play. A press toggles only in play; the clock reads the play clock now.
    void readKey(bool keyDown, bool inPlay, unsigned long clockMilliseconds);
    bool paused() const { return isPaused; }
    // Pauses play now, if it is not paused already (a pad was removed), the panel saying why.
    void pauseFor(const char* reason, unsigned long clockMilliseconds);
    // The key the panel names to play on, as the player's keyboard prints it.
    void nameKey(const std::string& keyName) { this->keyName = keyName; }
    // The play-clock time spent in pauses that have ended.
    unsigned long pausedMilliseconds() const { return pausedTotal; }

private:
    void setPaused(bool on, unsigned long clockMilliseconds, const char* reason = "");

    Ogre::Overlay* panel;
    bool isPaused;
    bool keyWasDown;
    unsigned long pausedTotal;
    unsigned long pausedSince;
    float timeFactorBefore;
    std::string keyName = "P";
};
