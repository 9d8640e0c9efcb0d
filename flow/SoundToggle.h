// M turns all sound off and on, on every screen, from the next frame on; a panel says which
// for a moment. The choice is the player's and outlives the game: it lives in the player's
// file alone, which this reads and changes, and every other part asks this for it.
#pragma once

class PlayerFile;

namespace Ogre {
class Overlay;
}

class SoundToggle {
public:
    // Finds the panel; media without it stop start-up naming it.
    SoundToggle();
    ~SoundToggle();
    SoundToggle(const SoundToggle&) = delete;
    SoundToggle& operator=(const SoundToggle&) = delete;

    // The player's file that holds the choice, kept from an earlier game; it outlives this.
    // Without one (the rules' own tests) the sound stays on.
    void keepIn(PlayerFile* file) { this->file = file; }
    // Once a frame: a press (not a hold) toggles and keeps the new choice at once (the file is
    // small and the write is one of the player's own presses, not every frame); the panel runs
    // down by the frame's time.
    void readKey(bool keyDown, float elapsedSeconds);
    bool muted() const;

private:
    Ogre::Overlay* panel;
    PlayerFile* file = nullptr;
    bool keyWasDown;
    float panelSecondsLeft;
};
