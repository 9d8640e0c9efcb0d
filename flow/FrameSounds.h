// What a frame did, heard: after everything else of the frame has run, the frame listener
// hands over the screen, the pause and the finale, and the rules' facts of the frame come from
// the ship (never the rules themselves). This is the one place that turns them into the music,
// the loops and the cues.
#pragma once

#include "flow/SoundToggle.h"

#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <optional>

class SceneObject;
class SoundStage;
struct FrameFacts;
class PlayerFile;

class FrameSounds {
public:
    FrameSounds() = default;
    FrameSounds(const FrameSounds&) = delete;
    FrameSounds& operator=(const FrameSounds&) = delete;

    // The stage to play on (none: silence, as in the rules' own tests), the camera that
    // carries the ears and the scene with the stargate.
    void attach(SoundStage* stage, Ogre::Camera* camera, Ogre::SceneManager* sceneMgr);
    void watch(const SceneObject* ship) { this->ship = ship; }
    // Where M's choice and the volumes are kept between games.
    void keepIn(PlayerFile* file)
    {
        toggle.keepIn(file);
        this->file = file;
    }

    struct Frame {
        float elapsedSeconds;
        bool inPlay;        // on the play screen (and not the title or the controls)
        bool screenChanged; // an Enter moved the game one screen on this frame
        bool paused;
        bool finaleStarted; // the mission was reported this frame
        bool muteKeyDown;
    };
    // Once a frame, on every screen, last in the frame.
    void hear(const Frame& frame);

    SoundToggle toggle;

private:
    void hearShip(const FrameFacts& facts);
    void runEngine(const FrameFacts& facts, float elapsedSeconds);
    void hearVolumes();

    SoundStage* stage = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* stargate = nullptr;
    const SceneObject* ship = nullptr;
    PlayerFile* file = nullptr;
    // The volumes the stage was last told; none before the first frame.
    std::optional<unsigned> heardMusicVolume;
    std::optional<unsigned> heardEffectsVolume;
    float engineClock = 0;
    // The states whose start is heard once, as they were in the frame before.
    bool wasInReach = false;
    bool wasOnTarget = false;
    int lastTickSecond = 0;
};
