// P pauses and resumes play: while paused the frame listener moves nothing of the game, the
// engine's controllers (particles, texture animations) stand still and a panel says so. The
// paused time is kept so that the play clock can leave it out.
#pragma once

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
    // The play-clock time spent in pauses that have ended.
    unsigned long pausedMilliseconds() const { return pausedTotal; }

private:
    void setPaused(bool on, unsigned long clockMilliseconds);

    Ogre::Overlay* panel;
    bool isPaused;
    bool keyWasDown;
    unsigned long pausedTotal;
    unsigned long pausedSince;
    float timeFactorBefore;
};
