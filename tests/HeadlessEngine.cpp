// Engine set-up without a render system, in the order this engine version needs it.
#include "tests/HeadlessEngine.h"
#include "tests/ServedMarkers.h"

#include "flow/ExtendedCamera.h"
#include "ship/Navicella.h"

#include <OgreControllerManager.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreScriptCompiler.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
HeadlessEngine* engine = nullptr;
Ogre::DefaultHardwareBufferManager* bufferManager = nullptr;
Ogre::TextureManager* textureManager = nullptr;
Ogre::ControllerManager* controllerManager = nullptr;
}  // namespace

std::string gameDirectory()
{
    return KORVANE_GAME_DIR;
}

HeadlessEngine& HeadlessEngine::instance()
{
    if (!engine) {
        engine = new HeadlessEngine;
        std::atexit(&HeadlessEngine::shutdown);
    }
    return *engine;
}

void HeadlessEngine::shutdown()
{
    delete engine;
    engine = nullptr;
}

HeadlessEngine::HeadlessEngine()
{
    // resources.cfg names its locations relative to the run folder, as the game sees them.
    if (chdir(KORVANE_GAME_DIR) != 0) std::abort();
    logManager = new Ogre::LogManager;
    // Heard by the tests' own log listeners only: no file is left in the run folder.
    logManager->createLog("OgreTests.log", true, false, true);
    root = new Ogre::Root("", "", "");
    bufferManager = new Ogre::DefaultHardwareBufferManager;
    textureManager = new Ogre::DefaultTextureManager;
    controllerManager = new Ogre::ControllerManager;
    root->loadPlugin(std::string(KORVANE_PLUGIN_DIR) + "/Plugin_ParticleFX");
    root->loadPlugin(std::string(KORVANE_PLUGIN_DIR) + "/Codec_STBI");
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    Ogre::MeshManager::getSingleton()._initialise();
    overlaySystem = new Ogre::OverlaySystem;
    // The locations are registered by the game's own reader of resources.cfg.
    PApplication app;
    PApplicationTestAccess::lend(app, root, overlaySystem, nullptr);
    PApplicationTestAccess::addResourceLocations(app);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

void HeadlessEngine::reloadOverlays()
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    overlays.destroyAll();
    overlays.destroyAllOverlayElements();
    overlays.destroyAllOverlayElements(true);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const std::string& group : groups.getResourceGroups()) {
        const Ogre::StringVectorPtr scripts = groups.findResourceNames(group, "*.overlay");
        for (const std::string& script : *scripts) {
            // Through the compiler: the overlay manager skips a script it has parsed once.
            Ogre::DataStreamPtr stream = groups.openResource(script, group);
            Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, group);
        }
    }
}

HeadlessEngine::~HeadlessEngine()
{
    delete overlaySystem;
    delete controllerManager;
    delete textureManager;
    delete root;
    delete bufferManager;
    delete logManager;
}

void PApplicationTestAccess::lend(PApplication& app, Ogre::Root* root,
                                  Ogre::OverlaySystem* overlaySystem, Ogre::RenderWindow* window)
{
    app.root = root;
    app.overlaySystem = overlaySystem;
    app.window = window;
}

namespace {
std::string newPlayerFolder()
{
    static std::atomic<int> worlds{0};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("korvane-world-" + std::to_string(::getpid()) + "-" + std::to_string(worlds++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}
}  // namespace

World::World(bool build, unsigned int width, unsigned int height)
    : engine(HeadlessEngine::instance()), window(width, height), playerFolder(newPlayerFolder())
{
    engine.reloadOverlays();
    PApplicationTestAccess::lend(app, engine.root, engine.overlaySystem, &window);
    PApplicationTestAccess::usePlayerFile(app, playerFilePath());
    // A build that throws leaves through the members' destructors: the application takes
    // the part of the scene it made with it, and the lent engine stays up for the next world.
    if (build) PApplicationTestAccess::createScene(app);
}

World::~World()
{
    std::error_code ignored;
    std::filesystem::remove_all(playerFolder, ignored);
}

PFrameListener& World::startListener()
{
    // The application wires and registers it as the game does, on the fake devices.
    listener = PApplicationTestAccess::installFrameListener(app, &keyboard, &mouse);
    return *listener;
}

bool World::enterPlay()
{
    constexpr float PRESS_SECONDS = 0.02f;
    constexpr float PAST_LOCKOUT_SECONDS = 2.1f;
    for (int press = 0; press < 2; ++press) {
        keyboard.hold(OIS::KC_RETURN);
        if (!frame(PRESS_SECONDS)) return false;
        keyboard.releaseAll();
        if (!frame(PAST_LOCKOUT_SECONDS)) return false;
    }
    return true;
}

bool World::frame(float dt)
{
    Ogre::Root* root = HeadlessEngine::instance().root;
    Ogre::FrameEvent event{dt, dt};
    bool running = root->_fireFrameStarted(event);
    Ogre::ControllerManager::getSingleton().updateAllControllers();
    updateSceneGraph();
    running = root->_fireFrameEnded(event) && running;
    return running;
}

void World::updateSceneGraph()
{
    sceneMgr()->_applySceneAnimations();
    sceneMgr()->_updateSceneGraph(camera());
    if (chaseCamera()) chaseCamera()->eyeNode->_autoTrack();
}

void World::endLastDelivery()
{
    stageLastDelivery(*ship(), sceneMgr(), markerFlags());
}
