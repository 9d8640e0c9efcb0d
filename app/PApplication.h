// The application object: brings the engine up, builds the world once, hands the ship and
// the chase camera to the frame listener and runs the render loop until the game is over.
#pragma once

#include "common/FileWriter.h"
#include "common/PlayerFile.h"
#include "common/SceneNames.h"

#include <OgrePrerequisites.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OIS {
class Keyboard;
class Mouse;
}  // namespace OIS

namespace Ogre {
class ConfigDialog;
class LogManager;
class Overlay;
class OverlaySystem;
}  // namespace Ogre

class PFrameListener;
class Navicella;
class ExtendedCamera;
class EffectWarmUp;
class BackdropFaces;
class WindowMessagePump;
class SoundStage;
class AudioDevice;
class WindowSizeGuard;
class DisplayHold;

class PApplication {
public:
    PApplication();
    ~PApplication();
    PApplication(const PApplication&) = delete;
    PApplication& operator=(const PApplication&) = delete;

    // True once the render loop has run and ended; false when the configuration dialog was
    // cancelled. The lines go to Ogre.log as soon as it exists (what start-up settled before).
    bool run(const std::vector<std::string>& startLines = {});
    // The preparation helper's whole run (see app/RendererPreparation.h): the game brought up
    // with these settings ("name=value") in a window that is never shown, its screens and
    // play drawn there a few frames each, then shut down so the renderer's cache is written.
    void prepareRenderer(const std::vector<std::string>& settings);

private:
    friend class PApplicationTestAccess;

    // Everything run() does before the frame listener: the engine, the window and the world,
    // the fonts loaded. Without a dialog the saved settings are taken as they stand, which is
    // how the bench brings the game up. False when the dialog was cancelled.
    bool startUp(Ogre::ConfigDialog* dialog, const std::vector<std::string>& startLines = {});
    // The engine's log goes to Ogre.log, or nowhere (the preparation helper writes no file).
    void createRoot(bool logToFile = true);
    void addResourceLocations();
    // The one render system the game draws with; a fatal error when it is not loaded.
    Ogre::RenderSystem* gameRenderSystem();
    bool openWindow(Ogre::ConfigDialog* dialog);
    // The preparation helper's window: made with these settings, never mapped.
    void openHiddenWindow(const std::vector<std::string>& settings);
    // What follows the window in every start: the media checked and loaded with the fonts,
    // then (the game reads the player's file between the two) the scene, and the effects
    // warm-up registered for the first frame.
    // The sound is heard on the player's device, or on none (the preparation helper).
    void loadMedia(bool heard = true);
    void buildWorld();
    void loadFonts();
    // Reads and checks every sound file, then plays them on the default sound device, if
    // there is one and the sound is to be heard (the tests lend a device of their own).
    void createSound(bool heard);
    void installSound(std::unique_ptr<AudioDevice> device);
    void createScene();
    // The listener opens the window's own keyboard and mouse, unless it is handed devices
    // (the bench drives the game with fakes). The best run's ghost is read from beside the
    // player's file, unless that file is not the start's to read (the preparation helper).
    void installFrameListener(OIS::Keyboard* keyboard = nullptr, OIS::Mouse* mouse = nullptr,
                              bool raceGhost = true);

    // The four stages of createScene, always in this order.
    void createSceneBasics();
    void createCourseObjects();
    void createMissionMarkers();
    void createShipAndFinale();
    // The course as built, before anything moves: what a ghost must have been flown on.
    void fingerprintCourse();

    // Hands a scene manager back to the root that made it, first taking the window's
    // viewports off its camera: without a render system to tell, they would keep pointing at it.
    struct SceneManagerRelease {
        Ogre::Root* root;
        Ogre::RenderWindow* window;
        void operator()(Ogre::SceneManager* sceneMgr) const;
    };
    // Takes a frame listener off the root before deleting it.
    template <class Listener>
    struct ListenerRelease {
        Ogre::Root* root;
        void operator()(Listener* listener) const;
    };

    // The game's own idle X connection, from before its first talk with the X server until
    // after the engine has gone: declared first, it goes last.
    std::unique_ptr<DisplayHold> displayHold;
    // The engine, when the application brings it up itself; a test kit lends its own
    // engine through the plain pointers below instead, and these stay empty. What this
    // engine version needs besides the root: a log that stays in Ogre.log and the overlay
    // system. Declared first, so they go last.
    std::unique_ptr<Ogre::LogManager> ownLogManager;
    std::unique_ptr<Ogre::Root> ownRoot;
    std::unique_ptr<Ogre::OverlaySystem> ownOverlaySystem;
    Ogre::Root* root;
    Ogre::OverlaySystem* overlaySystem;

    Ogre::RenderWindow* window;
    // Pumps the window's messages (resizes, the close button).
    std::unique_ptr<WindowMessagePump, ListenerRelease<WindowMessagePump>> messagePump;
    // Keeps the window within what the renderer can draw into.
    std::unique_ptr<WindowSizeGuard> sizeGuard;
    std::string resourcePath;

    // The world, made by the four stages; everything in it goes with the scene manager.
    std::unique_ptr<Ogre::SceneManager, SceneManagerRelease> ownSceneMgr;
    Ogre::SceneManager* sceneMgr;
    Ogre::Camera* camera;
    Ogre::Overlay* hudOverlay;
    Ogre::Overlay* clockOverlay;
    Ogre::SceneNode* stargateNode;
    Ogre::SceneNode* scratchNode;
    bool markerFlags[MARKER_COUNT];
    Ogre::AnimationState* finaleAnimState;
    std::uint64_t courseFingerprint;
    // The ship and the rig hold engine pointers only: declared after the scene manager,
    // they go before it.
    std::unique_ptr<ExtendedCamera> chaseCamera;
    std::unique_ptr<Navicella> ship;
    // Listens to the camera, which the scene manager takes with it.
    std::unique_ptr<BackdropFaces> backdropFaces;
    // The sound: its buffers are made at start-up, with or without a device.
    std::unique_ptr<SoundStage> soundStage;
    // Registered at start-up; it leaves the loop by itself once it has drawn.
    std::unique_ptr<EffectWarmUp, ListenerRelease<EffectWarmUp>> effectWarmUp;

    // Every file the game writes in play goes through it, off the frame; it goes after the
    // listener and the player's file that hand it their writes, and before the engine's log
    // that hears how they went.
    FileWriter fileWriter;
    // The player's records, read before the title shows and kept by the frame listener.
    PlayerFile playerFile;

    // Last in, first out: it reads the ship and the rig until it goes.
    std::unique_ptr<PFrameListener, ListenerRelease<PFrameListener>> frameListener;
};
