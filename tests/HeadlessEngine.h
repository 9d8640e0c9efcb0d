// The in-process engine the tests share: a real OGRE root with the game's own media and no
// render window, and a World that builds the real scene through the application's own code.
#pragma once

#include "app/PApplication.h"
#include "audio/AudioDevice.h"
#include "audio/SoundStage.h"
#include "flow/PFrameListener.h"
#include "tests/FakeDevices.h"
#include "tests/FakeRenderWindow.h"

#include <OgrePrerequisites.h>

#include <memory>
#include <string>

namespace Ogre {
class OverlaySystem;
}

// Created on first use and shut down when the test program ends.
class HeadlessEngine {
public:
    static HeadlessEngine& instance();
    static void shutdown();

    Ogre::Root* root = nullptr;
    Ogre::OverlaySystem* overlaySystem = nullptr;
    Ogre::LogManager* logManager = nullptr;

    // Puts every overlay back as the scripts define it. Play empties the title screen, and
    // some tests destroy a screen on purpose: each world starts from the media as shipped.
    void reloadOverlays();

private:
    HeadlessEngine();
    ~HeadlessEngine();
};

// Reaches into the application object the way only tests may.
class PApplicationTestAccess {
public:
    // Lends the shared engine and a window to the application, which uses them but never
    // deletes them: what it makes itself (the scene and all in it) still goes with it.
    static void lend(PApplication& app, Ogre::Root* root, Ogre::OverlaySystem* overlaySystem,
                     Ogre::RenderWindow* window);
    static void addResourceLocations(PApplication& app) { app.addResourceLocations(); }
    // The game's own start-up up to its first frame, with the saved settings in place of the
    // dialog; the caller adds a frame listener of its own.
    static bool startUpWithoutDialog(PApplication& app) { return app.startUp(nullptr); }
    // The game's own listener set-up, on the caller's devices.
    static PFrameListener* installFrameListener(PApplication& app, OIS::Keyboard* keyboard, OIS::Mouse* mouse)
    {
        app.installFrameListener(keyboard, mouse);
        return app.frameListener.get();
    }
    // The game's own sound set-up on the caller's device, before the listener is installed.
    static SoundStage* installSound(PApplication& app, std::unique_ptr<AudioDevice> device)
    {
        app.installSound(std::move(device));
        return app.soundStage.get();
    }
    static SoundStage* soundStage(PApplication& app) { return app.soundStage.get(); }
    static Ogre::Root* root(PApplication& app) { return app.root; }
    static Ogre::RenderWindow* window(PApplication& app) { return app.window; }
    static void createScene(PApplication& app) { app.createScene(); }
    static void createSceneBasics(PApplication& app) { app.createSceneBasics(); }
    static void createCourseObjects(PApplication& app) { app.createCourseObjects(); }
    static void createMissionMarkers(PApplication& app) { app.createMissionMarkers(); }
    static void createShipAndFinale(PApplication& app) { app.createShipAndFinale(); }

    static Ogre::SceneManager* sceneMgr(PApplication& app) { return app.sceneMgr; }
    static Ogre::Camera* camera(PApplication& app) { return app.camera; }
    static Navicella* ship(PApplication& app) { return app.ship.get(); }
    static ExtendedCamera* chaseCamera(PApplication& app) { return app.chaseCamera.get(); }
    static bool* markerFlags(PApplication& app) { return app.markerFlags; }
    static Ogre::Overlay* hudOverlay(PApplication& app) { return app.hudOverlay; }
    static Ogre::Overlay* clockOverlay(PApplication& app) { return app.clockOverlay; }
    static Ogre::SceneNode* stargateNode(PApplication& app) { return app.stargateNode; }
    static Ogre::SceneNode* scratchNode(PApplication& app) { return app.scratchNode; }
    static Ogre::AnimationState* finaleAnimState(PApplication& app) { return app.finaleAnimState; }
    // The player's file at another path, read as the game reads it at start-up, once every
    // write handed before is on the disk.
    static PlayerFile& usePlayerFile(PApplication& app, const std::string& path)
    {
        app.fileWriter.finish();
        app.playerFile = PlayerFile(path, &app.fileWriter);
        app.playerFile.load();
        return app.playerFile;
    }
    // The same, its saves handed to the given writer instead of the game's.
    static PlayerFile& usePlayerFile(PApplication& app, const std::string& path, FileWriter& writer)
    {
        app.fileWriter.finish();
        app.playerFile = PlayerFile(path, &writer);
        app.playerFile.load();
        return app.playerFile;
    }
    static PlayerFile& playerFile(PApplication& app) { return app.playerFile; }
    // Waits until every file the game handed to its writer is on the disk.
    static void finishWrites(PApplication& app) { app.fileWriter.finish(); }
};

// One game world per test. With build = false only the engine and the window are attached,
// and the test runs the stages of createScene itself.
class World {
public:
    explicit World(bool build = true, unsigned int width = 1024, unsigned int height = 768);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Ogre::SceneManager* sceneMgr() { return PApplicationTestAccess::sceneMgr(app); }
    Ogre::Camera* camera() { return PApplicationTestAccess::camera(app); }
    Navicella* ship() { return PApplicationTestAccess::ship(app); }
    ExtendedCamera* chaseCamera() { return PApplicationTestAccess::chaseCamera(app); }
    bool* markerFlags() { return PApplicationTestAccess::markerFlags(app); }

    // The game's frame listener on the fake devices, given the ship and the chase camera
    // as the application gives them, and registered with the root.
    PFrameListener& startListener();

    // One engine frame of dt seconds as the render loop runs it, minus the drawing:
    // listeners, controllers (particles), animations, the scene graph, auto-tracking.
    // Returns false when a listener asked to end the loop.
    bool frame(float dt);
    // From the title through the controls screen into play with two presses of Enter, each
    // followed by a frame past the screen's lockout; false if a frame ended the loop.
    bool enterPlay();
    // What the player holds on the fake devices, through a new player's keys: what the ship's
    // update is given in a frame.
    ActionState actions() const { return ActionBindings().read(keyboard, mouse.getMouseState()); }
    // Brings derived transforms and bounds up to date as a rendered frame would.
    void updateSceneGraph();
    // Every marker served and the last delivery's animation at its end: the ship reports the
    // mission in its next update.
    void endLastDelivery();

    // The player's file of this world, in a scratch folder of its own that goes with the
    // world: nothing a test finishes is ever written into the run folder.
    std::string playerFilePath() const { return playerFolder + "/" + PlayerFile::FILE_NAME; }
    PlayerFile& playerFile() { return PApplicationTestAccess::playerFile(app); }
    // Reads the player's file again, as a new start of the game would.
    PlayerFile& reloadPlayerFile() { return PApplicationTestAccess::usePlayerFile(app, playerFilePath()); }
    // The game writes its files off the frame: this waits until what it handed is on the disk.
    void finishWrites() { PApplicationTestAccess::finishWrites(app); }

    // First: the window needs the engine to exist.
    HeadlessEngine& engine;
    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeRenderWindow window;
    PApplication app;
    PFrameListener* listener = nullptr;  // the application's own, once startListener made it

private:
    std::string playerFolder;
};

// The run folder the tests read the game's media from.
std::string gameDirectory();
