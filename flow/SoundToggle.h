// M turns all sound off and on, on every screen, from the next frame on; a panel says which
// for a moment. The choice is the player's and outlives the game.
#pragma once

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

    // Once a frame: a press (not a hold) toggles; the panel runs down by the frame's time.
    void readKey(bool keyDown, float elapsedSeconds);
    bool muted() const { return isMuted; }
    // The choice kept from an earlier game, set before the first frame; no panel.
    void restore(bool muted) { isMuted = muted; }

private:
    Ogre::Overlay* panel;
    bool isMuted;
    bool keyWasDown;
    float panelSecondsLeft;
};
