// Start-up in a fixed order, the render loop, and the shutdown of what the application owns.
#include "app/PApplication.h"

#include "app/PluginResidency.h"
#include "app/WindowMessagePump.h"
#include "flow/ExtendedCamera.h"
#include "flow/PFrameListener.h"
#include "ship/Navicella.h"

#include <Bites/OgreBitesConfigDialog.h>
#include <OgreConfigFile.h>
#include <OgreFontManager.h>
#include <OgreLogManager.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

#include <filesystem>

namespace {
constexpr const char* PLUGINS_FILE = "plugins.cfg";
constexpr const char* CONFIG_FILE = "ogre.cfg";
// The settings the run folder ships with, put back when the saved ones are refused.
constexpr const char* DEFAULT_CONFIG_FILE = "ogre.cfg.default";
constexpr const char* LOG_FILE = "Ogre.log";
constexpr const char* RESOURCES_FILE = "resources.cfg";
constexpr const char* WINDOW_TITLE = "OGRE Render Window";
constexpr int DEFAULT_MIPMAPS = 5;
}  // namespace

PApplication::PApplication()
    : root(nullptr), overlaySystem(nullptr), window(nullptr), resourcePath(), sceneMgr(nullptr),
      camera(nullptr), hudOverlay(nullptr), clockOverlay(nullptr), stargateNode(nullptr),
      scratchNode(nullptr), markerFlags{}, finaleAnimState(nullptr)
{
}

// The members go in the reverse of their order: the listener, the ship and the rig, the
// scene manager, the message pump, then the engine.
PApplication::~PApplication() = default;

void PApplication::SceneManagerRelease::operator()(Ogre::SceneManager* sceneMgr) const
{
    if (window) window->removeAllViewports();
    root->destroySceneManager(sceneMgr);
}

template <class Listener>
void PApplication::ListenerRelease<Listener>::operator()(Listener* listener) const
{
    root->removeFrameListener(listener);
    delete listener;
}

bool PApplication::run()
{
    if (!startUp(OgreBites::getNativeConfigDialog())) return false;
    installFrameListener();
    root->startRendering();
    return true;
}

bool PApplication::startUp(Ogre::ConfigDialog* dialog)
{
    createRoot();
    addResourceLocations();
    if (!openWindow(dialog)) return false;
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(DEFAULT_MIPMAPS);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    loadFonts();
    createScene();
    return true;
}

void PApplication::createRoot()
{
    // The engine's default log echoes every line to the console, which belongs to the game's
    // own lines: a log of our own, file only, made before the root takes it over.
    ownLogManager = std::make_unique<Ogre::LogManager>();
    ownLogManager->createLog(resourcePath + LOG_FILE, true, false, false);
    keepPluginsLoaded(resourcePath + PLUGINS_FILE);
    ownRoot = std::make_unique<Ogre::Root>(resourcePath + PLUGINS_FILE, resourcePath + CONFIG_FILE, "");
    root = ownRoot.get();
    // Overlay scripts are parsed only if the overlay system exists before the groups are initialised.
    ownOverlaySystem = std::make_unique<Ogre::OverlaySystem>();
    overlaySystem = ownOverlaySystem.get();
}

void PApplication::addResourceLocations()
{
    Ogre::ConfigFile config;
    config.load(resourcePath + RESOURCES_FILE, "\t:=", true);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& section : config.getSettingsBySection()) {
        for (const auto& entry : section.second) {
            groups.addResourceLocation(entry.second, entry.first, section.first, false);
            // The engine only logs a folder that is not there, and the game would start
            // without its media: a location that does not exist is a fatal error here.
            if (!std::filesystem::exists(entry.second)) {
                OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                            "Cannot find resource location '" + entry.second + "' of group '" +
                                section.first + "' listed in " + resourcePath + RESOURCES_FILE + ".",
                            "PApplication::addResourceLocations");
            }
        }
    }
}

bool PApplication::openWindow(Ogre::ConfigDialog* dialog)
{
    // Without a render system the dialog opens with nothing to choose and can never be
    // accepted: the game would wait forever.
    if (root->getAvailableRenderers().empty()) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "No render system could be loaded: check " + resourcePath + PLUGINS_FILE +
                        " (it must load RenderSystem_GL).",
                    "PApplication::openWindow");
    }
    keepOrResetSavedSettings();
    if (!root->showConfigDialog(dialog)) return false;
    window = root->initialise(true, WINDOW_TITLE);
    messagePump = {new WindowMessagePump(window), {root}};
    root->addFrameListener(messagePump.get());
    return true;
}

void PApplication::keepOrResetSavedSettings()
{
    // The dialog restores ogre.cfg before it opens and fails on an option this engine does
    // not have; the game could then never start until the player deleted the file by hand.
    // Without the file, or with one naming no render system, the dialog would open with
    // nothing chosen. In every such case the shipped defaults go back in place, so the
    // dialog opens ready to accept.
    const std::string saved = resourcePath + CONFIG_FILE;
    bool usable = std::filesystem::exists(saved);
    if (usable) {
        try {
            // False when the file names no render system this engine has.
            usable = root->restoreConfig();
        } catch (const Ogre::InvalidParametersException&) {
            usable = false;
        }
    }
    if (usable) return;
    std::error_code ignored;
    if (!std::filesystem::copy_file(resourcePath + DEFAULT_CONFIG_FILE, saved,
                                    std::filesystem::copy_options::overwrite_existing, ignored)) {
        std::filesystem::remove(saved, ignored);
    }
}

void PApplication::loadFonts()
{
    // This engine loads a font the first time it draws it, and text laid out before that
    // stays blank until its caption changes: the screens' captions never do.
    auto fonts = Ogre::FontManager::getSingleton().getResourceIterator();
    while (fonts.hasMoreElements()) fonts.getNext()->load();
}

void PApplication::createScene()
{
    createSceneBasics();
    createCourseObjects();
    createMissionMarkers();
    createShipAndFinale();
}

void PApplication::installFrameListener()
{
    frameListener = {new PFrameListener(window, camera, sceneMgr), {root}};
    frameListener->ship = ship.get();
    frameListener->chaseCamera = chaseCamera.get();
    frameListener->compass.watch(ship.get(), camera);
    root->addFrameListener(frameListener.get());
}
