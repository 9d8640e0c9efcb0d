// Engine set-up without a render system, in the order this engine version needs it.
#include "tests/HeadlessEngine.h"

#include "flow/ExtendedCamera.h"
#include "ship/Navicella.h"

#include <OgreControllerManager.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreOverlaySystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>

#include <cstdlib>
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
    logManager->createLog("OgreTests.log", true, false, false);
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
    PApplicationTestAccess::attach(app, root, overlaySystem, nullptr);
    PApplicationTestAccess::addResourceLocations(app);
    PApplicationTestAccess::detach(app);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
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

void PApplicationTestAccess::attach(PApplication& app, Ogre::Root* root,
                                    Ogre::OverlaySystem* overlaySystem, Ogre::RenderWindow* window)
{
    app.root = root;
    app.overlaySystem = overlaySystem;
    app.window = window;
}

void PApplicationTestAccess::detach(PApplication& app)
{
    // Only what a test world made is released; the shared engine stays up.
    delete app.ship;
    delete app.chaseCamera;
    app.ship = nullptr;
    app.chaseCamera = nullptr;
    if (app.sceneMgr) app.root->destroySceneManager(app.sceneMgr);
    app.sceneMgr = nullptr;
    if (app.window) app.window->removeAllViewports();
    app.root = nullptr;
    app.overlaySystem = nullptr;
    app.window = nullptr;
}

World::World(bool build, unsigned int width, unsigned int height)
    : engine(HeadlessEngine::instance()), window(width, height)
{
    PApplicationTestAccess::attach(app, engine.root, engine.overlaySystem, &window);
    if (build) PApplicationTestAccess::createScene(app);
}

World::~World()
{
    if (listener) HeadlessEngine::instance().root->removeFrameListener(listener.get());
    listener.reset();
    PApplicationTestAccess::detach(app);
}

PFrameListener& World::startListener()
{
    listener = std::make_unique<PFrameListener>(&window, camera(), sceneMgr(), &keyboard, &mouse);
    listener->ship = ship();
    listener->chaseCamera = chaseCamera();
    listener->compass.watch(ship(), camera());
    HeadlessEngine::instance().root->addFrameListener(listener.get());
    return *listener;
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
