// The game's heartbeat: owns the input devices and, every frame, runs the screens, the
// ship, the chase camera, the stargate spin, the play clock, the finale and the sound in a fixed order.
#pragma once

#include "flow/ClearView.h"
#include "flow/FrameSounds.h"
#include "flow/GamePause.h"
#include "flow/HudLayout.h"
#include "flow/MalusTag.h"
#include "flow/MissionRecords.h"
#include "flow/SpaceCompass.h"
#include "flow/StillScreenPace.h"
#include "flow/StepLine.h"
#include "flow/FocusAwareKeyboard.h"
#include "flow/GamePads.h"
#include "common/ActionBindings.h"
#include "common/ActionState.h"
#include "ghost/GhostRace.h"

#include <Bites/OgreWindowEventUtilities.h>
#include <OgreFrameListener.h>
#include <OgrePrerequisites.h>

#include <memory>

namespace OIS {
class InputManager;
class Keyboard;
class Mouse;
class Object;
}  // namespace OIS

namespace Ogre {
class Overlay;
class Timer;
}  // namespace Ogre

class SceneObject;
class ExtendedCamera;
class FileWriter;

constexpr int SCREEN_TITLE = 0;
constexpr int SCREEN_CONTROLS = 1;
constexpr int SCREEN_PLAY = 2;

class PFrameListener : public Ogre::FrameListener, public OgreBites::WindowEventListener {
public:
    // Opens the keyboard and the mouse from the window's native handle, once everything that
    // can fail has been found.
    PFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, Ogre::SceneManager* sceneMgr);
    // Test seam: drives the game with devices made by the caller, which keeps them.
    PFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, Ogre::SceneManager* sceneMgr,
                   OIS::Keyboard* keyboard, OIS::Mouse* mouse);
    ~PFrameListener() override;
    PFrameListener(const PFrameListener&) = delete;
    PFrameListener& operator=(const PFrameListener&) = delete;

    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;
    void windowResized(Ogre::RenderWindow* rw) override;
    void windowClosed(Ogre::RenderWindow* rw) override;
    // Either way the focus went, keys and buttons held until now count as let go.
    void windowFocusChange(Ogre::RenderWindow* rw) override;

    // The ship the frames run, and that the compass and the sound follow; it outlives this.
    // The other instruments hear of it only through its facts of each frame.
    void watchShip(SceneObject* watched);

private:
    // OIS gives its objects back through the input system that made them, and the input
    // system through a call of its own.
    struct InputObjectRelease {
        OIS::InputManager* inputSystem;
        void operator()(OIS::Object* object) const;
    };
    struct InputSystemRelease {
        void operator()(OIS::InputManager* inputSystem) const;
    };

    void setUp(Ogre::RenderWindow* window, Ogre::Camera* camera, Ogre::SceneManager* sceneMgr);
    void openInputDevices();
    void finishSetUp();
    void destroyInputDevices();
    void handleScreenKeys();
    void runPlay(float elapsedSeconds);
    void refreshPlayClock();
    // Play time so far, whole seconds or milliseconds, paused time left out.
    unsigned long playedSeconds() const;
    unsigned long playedMilliseconds() const;
    void runFinale(float elapsedSeconds);
    void setUpFinale(Ogre::AnimationState* finale);

public:
    Ogre::Camera* camera;
    Ogre::RenderWindow* window;
    Ogre::SceneManager* sceneMgr;
    OIS::Mouse* mouse;
    OIS::Keyboard* keyboard;
    OIS::InputManager* inputSystem;
    bool keepRunning;
    bool finaleStarted;
    // The mission reported: the ship's update returned true, at the end of the last delivery's
    // animation (later than the ship's own missionAccomplished, set as that delivery began).
    bool missionAccomplished;
    SceneObject* ship;
    ExtendedCamera* chaseCamera;
    int screen;
    float enterDelay;
    Ogre::Overlay* screenOverlay;
    std::unique_ptr<Ogre::Timer> playClock;
    // Set once the window has closed: the devices are gone and must never be read again.
    bool devicesClosed;
    // Where every text and plate of the HUD goes, for the window's size; before the compass,
    // which places its parts in the spots it leaves free.
    HudLayout layout;
    // Beside the HUD: the compass and its cues, the step line, the pause key with its panel, and
    // the player's records.
    SpaceCompass compass;
    StepLine stepLine;
    MalusTag malusTag;
    ClearView clearView;
    GamePause pause;
    MissionRecords records;
    // The best run's ghost beside the ship, and this run recorded to become the next one.
    GhostRace ghost;
    // The keyboard as the bindings read it.
    FocusAwareKeyboard keys;
    // Which key does what, and what the player holds in this frame: the screens, the pause,
    // the mute and the ship read these actions, never the devices.
    ActionBindings bindings;
    ActionState actions;
    // The pads beside the keyboard and the mouse, with the player's choices for them.
    GamePads pads;
    PadSettings padSettings;
    // Last in every frame: the music, the loops and the cues, and the mute key.
    FrameSounds sounds;
    // First in every frame on the title and controls screens.
    StillScreenPace stillPace;
    // Where the game's files are written off the frame; its reports are told at the frame's end.
    FileWriter* fileWriter = nullptr;

private:
    // The devices the listener opened itself (none when a test lends its own), in the order
    // they are closed in reverse: the mouse, the keyboard, then their input system.
    std::unique_ptr<OIS::InputManager, InputSystemRelease> ownInputSystem;
    std::unique_ptr<OIS::Keyboard, InputObjectRelease> ownKeyboard;
    std::unique_ptr<OIS::Mouse, InputObjectRelease> ownMouse;
};
