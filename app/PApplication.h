// The application object: brings the engine up, builds the world once, hands the ship and
// the chase camera to the frame listener and runs the render loop until the game is over.
#pragma once

#include "common/SceneNames.h"

#include <OgrePrerequisites.h>

#include <memory>
#include <string>

namespace Ogre {
class ConfigDialog;
class LogManager;
class Overlay;
class OverlaySystem;
}  // namespace Ogre

class PFrameListener;
class Navicella;
class ExtendedCamera;
class WindowMessagePump;

class PApplication {
public:
    PApplication();
    ~PApplication();
    PApplication(const PApplication&) = delete;
    PApplication& operator=(const PApplication&) = delete;

    // True once the render loop has run and ended; false when the configuration dialog was cancelled.
    bool run();

private:
    friend class PApplicationTestAccess;

    // Everything run() does before the frame listener: the engine, the window and the world,
    // the fonts loaded. Without a dialog the saved settings are taken as they stand, which is
    // how the bench brings the game up. False when the dialog was cancelled.
    bool startUp(Ogre::ConfigDialog* dialog);
    void createRoot();
    void addResourceLocations();
    bool openWindow(Ogre::ConfigDialog* dialog);
    void keepOrResetSavedSettings();
    void loadFonts();
    void createScene();
    void installFrameListener();

    // The four stages of createScene, always in this order.
    void createSceneBasics();
    void createCourseObjects();
    void createMissionMarkers();
    void createShipAndFinale();

    Ogre::Root* root;
    PFrameListener* frameListener;
    Ogre::SceneManager* sceneMgr;
    Ogre::Camera* camera;
    Ogre::RenderWindow* window;
    std::string resourcePath;
    Ogre::Overlay* hudOverlay;
    Ogre::Overlay* clockOverlay;
    Navicella* ship;
    ExtendedCamera* chaseCamera;
    Ogre::SceneNode* stargateNode;
    Ogre::SceneNode* scratchNode;
    bool markerFlags[MARKER_COUNT];
    Ogre::AnimationState* finaleAnimState;

    // What this engine version needs besides the root: a log that stays in Ogre.log, the
    // overlay system, and a pump for the window's messages (resizes, the close button).
    Ogre::LogManager* logManager;
    Ogre::OverlaySystem* overlaySystem;
    WindowMessagePump* messagePump;
};
