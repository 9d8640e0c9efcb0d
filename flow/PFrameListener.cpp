// The listener's life (devices opened from the window, window events, teardown) and the
// per-frame order of the whole game.
#include "flow/PFrameListener.h"

#include "flow/ExtendedCamera.h"
#include "ship/SceneObject.h"
#include "common/FileWriter.h"
#include "common/MediaNames.h"
#include "common/NodePosition.h"
#include "common/Hud.h"
#include "common/PlayerTexts.h"
#include "common/SceneNames.h"

#include <OIS.h>
#include <OgreCamera.h>
#include <OgreLogManager.h>
#include <OgreOverlay.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTimer.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>

namespace {
constexpr float FIELD_OF_VIEW_DEGREES = 80.0f;
// The stargate group turns this fast about its own Z axis while a game is on.
constexpr float STARGATE_DEGREES_PER_SECOND = 10.0f;
// The input library's own X11 options: by default it grabs the keyboard, confines the pointer
// to the window and hides it.
constexpr const char* KEYBOARD_GRAB_OPTION = "x11_keyboard_grab";
constexpr const char* POINTER_GRAB_OPTION = "x11_mouse_grab";
constexpr const char* POINTER_HIDE_OPTION = "x11_mouse_hide";
}  // namespace

PFrameListener::PFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera,
                               Ogre::SceneManager* sceneMgr)
    : compass(layout)
{
    setUp(window, camera, sceneMgr);
    openInputDevices();
    finishSetUp();
}

PFrameListener::PFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera,
                               Ogre::SceneManager* sceneMgr, OIS::Keyboard* keyboard,
                               OIS::Mouse* mouse)
    : compass(layout)
{
    setUp(window, camera, sceneMgr);
    this->keyboard = keyboard;
    this->mouse = mouse;
    finishSetUp();
}

void PFrameListener::setUp(Ogre::RenderWindow* window, Ogre::Camera* camera,
                           Ogre::SceneManager* sceneMgr)
{
    this->camera = camera;
    this->window = window;
    this->sceneMgr = sceneMgr;
    mouse = nullptr;
    keyboard = nullptr;
    inputSystem = nullptr;
    ship = nullptr;
    chaseCamera = nullptr;
    devicesClosed = false;
    camera->setFOVy(Ogre::Radian(FIELD_OF_VIEW_DEGREES * Ogre::Math::fDeg2Rad));
    keepRunning = true;
    // The controls overlay is looked up again at the first Enter; media without either
    // screen must fail here, before the title shows and before any device is opened.
    screenOverlay = findOverlay(media::TITLE_OVERLAY);
    findOverlay(media::CONTROLS_OVERLAY);
}

void PFrameListener::InputObjectRelease::operator()(OIS::Object* object) const
{
    inputSystem->destroyInputObject(object);
}

void PFrameListener::InputSystemRelease::operator()(OIS::InputManager* inputSystem) const
{
    OIS::InputManager::destroyInputSystem(inputSystem);
}

void PFrameListener::openInputDevices()
{
    Ogre::LogManager::getSingletonPtr()->logMessage("***  OIS: Initializing... ***");
    OIS::ParamList params;
    std::size_t windowHandle = 0;  // unknown attribute names leave it untouched
    window->getCustomAttribute("WINDOW", &windowHandle);
    std::ostringstream handleText;
    handleText << windowHandle;
    params.insert(std::make_pair(std::string("WINDOW"), handleText.str()));
    // A window shares the desktop: the player's other programs keep the keyboard and the
    // pointer, and the pointer stays in sight (the game reads the buttons, never the motion).
    // Full screen there is nothing else to reach, and the library's grabs stay.
    if (!window->isFullScreen()) {
        for (const char* option : {KEYBOARD_GRAB_OPTION, POINTER_GRAB_OPTION, POINTER_HIDE_OPTION})
            params.insert(std::make_pair(std::string(option), std::string("false")));
    }
    ownInputSystem.reset(OIS::InputManager::createInputSystem(params));
    inputSystem = ownInputSystem.get();
    ownKeyboard = {static_cast<OIS::Keyboard*>(inputSystem->createInputObject(OIS::OISKeyboard, false)),
                   {inputSystem}};
    keyboard = ownKeyboard.get();
    ownMouse = {static_cast<OIS::Mouse*>(inputSystem->createInputObject(OIS::OISMouse, false)),
                {inputSystem}};
    mouse = ownMouse.get();
    Ogre::LogManager::getSingletonPtr()->logMessage("*** OIS: Working ***");
}

void PFrameListener::finishSetUp()
{
    // Nothing here throws: a constructor that throws runs no destructor, and a listener
    // left registered for window events would be called after it is gone.
    windowResized(window);
    keys.watch(keyboard);
    OgreBites::WindowEventUtilities::addWindowEventListener(window, this);
    finaleStarted = false;
    missionAccomplished = false;
    playClock = std::make_unique<Ogre::Timer>();
    enterDelay = 0.0f;
    screen = SCREEN_TITLE;
}

// The devices the listener opened close with it, after it has left the window's listeners.
PFrameListener::~PFrameListener()
{
    OgreBites::WindowEventUtilities::removeWindowEventListener(window, this);
    // The keyboard's events come to keys: they stop before the devices close.
    keys.watch(nullptr);
}

void PFrameListener::windowResized(Ogre::RenderWindow* rw)
{
    unsigned int width = 0, height = 0, depth = 0;
    int left = 0, top = 0;
    rw->getMetrics(width, height, depth, left, top);
    if (mouse) {
        const OIS::MouseState& state = mouse->getMouseState();
        state.width = static_cast<int>(width);
        state.height = static_cast<int>(height);
    }
    // Keep the picture unstretched: the viewport follows the window, so must the camera.
    if (height > 0) camera->setAspectRatio(Ogre::Real(width) / Ogre::Real(height));
    // Texts keep their height and change their width with the window's shape.
    layout.arrange(width, height);
}

void PFrameListener::windowClosed(Ogre::RenderWindow*)
{
    if (inputSystem) destroyInputDevices();
    // The loop ends like it does on Esc, and the devices are never read again.
    devicesClosed = true;
    keepRunning = false;
}

void PFrameListener::windowFocusChange(Ogre::RenderWindow*)
{
    if (devicesClosed) return;
    // Whichever way the focus went, a release made in another window never reached the
    // devices. The mouse's state is the device's own, handed out read-only; a new press sets
    // its button again.
    keys.releaseHeldKeys();
    const_cast<OIS::MouseState&>(mouse->getMouseState()).buttons = 0;
}

void PFrameListener::destroyInputDevices()
{
    keys.watch(nullptr);
    ownMouse.reset();
    ownKeyboard.reset();
    ownInputSystem.reset();
    inputSystem = nullptr;
    mouse = nullptr;
    keyboard = nullptr;
}

bool PFrameListener::frameEnded(const Ogre::FrameEvent&)
{
    return keepRunning;
}

bool PFrameListener::frameStarted(const Ogre::FrameEvent& event)
{
    const float dt = event.timeSinceLastFrame;
    if (devicesClosed) return false;
    // 0. The still screens wait out the rest of a display's frame, before the input is read so
    // that what it reads is fresh.
    if (screen == SCREEN_TITLE || screen == SCREEN_CONTROLS) stillPace.wait(dt);
    // 1. Enter's lockout runs down in every state.
    enterDelay -= dt;
    // 2. Input, read once into the actions the player holds.
    mouse->capture();
    keys.capture();
    actions = bindings.read(keys, mouse->getMouseState());
    pads.read(actions, padSettings);
    // A pad pulled out in play leaves its player without controls: the game waits for them.
    if (pads.lostOne() && screen == SCREEN_PLAY) pause.pauseFor(text::PAD_REMOVED_REASON, playClock->getMilliseconds());
    // 3. Quit and confirm.
    const int screenBefore = screen;
    handleScreenKeys();
    // The pause action pauses and resumes play; quit above still ends the game at once.
    pause.readKey(actions.held(Action::PAUSE), screen == SCREEN_PLAY, playClock->getMilliseconds());
    // The ghost's own action shows or hides it, on every screen.
    ghost.readKey(actions.held(Action::SHOW_GHOST));
    // 4. The title and controls screens show every frame.
    if (screen == SCREEN_TITLE || screen == SCREEN_CONTROLS) screenOverlay->show();
    layout.fit();
    // 5.-10. Play, unless paused: nothing else moves before play, and while paused nothing of
    // the game moves, the finale included; the compass makes way for the pause panel.
    const bool missionBefore = missionAccomplished;
    if (screen == SCREEN_PLAY && !pause.paused()) runPlay(dt);
    if (screen == SCREEN_PLAY && pause.paused()) compass.clear();
    // 11. What the frame did, heard, on every screen and paused or not.
    sounds.hear({dt, screen == SCREEN_PLAY, screen != screenBefore, pause.paused(),
                 missionAccomplished && !missionBefore, actions.held(Action::MUTE)});
    // 12. How the files handed to the writer went, in the engine's log on this thread.
    if (fileWriter) fileWriter->tellFinished();
    return keepRunning;
}

void PFrameListener::runPlay(float dt)
{
    // 6. The ship until it reports the mission, then the chase camera after it.
    const bool rulesRan = ship && !missionAccomplished;
    if (ship) {
        if (!missionAccomplished) missionAccomplished = ship->update(dt, actions);
        // The ghost records the ship as it now stands and flies the best run's pose of this
        // moment; a new best time keeps the recording, so it goes before the records.
        const unsigned long most = std::numeric_limits<std::uint32_t>::max();
        ghost.update(static_cast<std::uint32_t>(std::min(playedMilliseconds(), most)), rulesRan);
        // The mission's time is the play clock's in the frame its last marker is served.
        records.update(ship->facts(), playedSeconds());
        const Ogre::Vector3 eyeGoal = worldPosition(ship->cameraNode);
        const Ogre::Vector3 aimGoal = worldPosition(ship->sightNode);
        chaseCamera->follow(eyeGoal, aimGoal);
        // The camera's view of the ship kept clear of the ring's tube it may be flying through.
        clearView.update(missionAccomplished);
    }
    // 7. The stargate spins, finale included.
    sceneMgr->getSceneNode(scene::STARGATE_NODE)
        ->rotate(Ogre::Vector3(0, 0, 1),
                 Ogre::Radian(STARGATE_DEGREES_PER_SECOND * dt * Ogre::Math::fDeg2Rad),
                 Ogre::Node::TS_LOCAL);
    // 8. The clock freezes in the frame the mission is reported.
    if (!missionAccomplished) refreshPlayClock();
    // 9. From that frame on, the finale, which ends the loop when its animation has run out.
    if (missionAccomplished) runFinale(dt);
    // 10. The instruments read everything above once it has moved, the plates sized to what
    // the texts say now.
    const FrameFacts* rulesRanWith = rulesRan ? &ship->facts() : nullptr;
    stepLine.update(dt, rulesRanWith);
    malusTag.update(rulesRanWith);
    layout.fit();
    compass.update();
}

void PFrameListener::watchShip(SceneObject* watched)
{
    ship = watched;
    compass.watch(watched, camera);
    sounds.watch(watched);
}
