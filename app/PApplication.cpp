// Start-up in a fixed order, the render loop, and the shutdown of what the application owns.
#include "app/PApplication.h"

#include "app/ConfigFile.h"
#include "app/DisplayHold.h"
#include "app/GameRandom.h"
#include "app/PluginResidency.h"
#include "app/RendererPreparation.h"
#include "app/StartupSettings.h"
#include "app/WindowSystem.h"
#include "app/XFaultTrap.h"
#include "audio/AudioDevice.h"
#include "audio/SoundLibrary.h"
#include "audio/SoundStage.h"
#include "common/KeyNames.h"
#include "common/ScriptErrorWatch.h"
#include "common/WholeMedia.h"
#include "app/WindowMessagePump.h"
#include "app/WindowSizeGuard.h"
#include "flow/BackdropFaces.h"
#include "flow/EffectWarmUp.h"
#include "flow/ExtendedCamera.h"
#include "flow/PFrameListener.h"
#include "ship/Navicella.h"

#include <Bites/OgreBitesConfigDialog.h>
#include <OgreConfigFile.h>
#include <OgreFontManager.h>
#include <OgreLogManager.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>
#include <OgreWorkQueue.h>

#include <filesystem>

namespace {
constexpr const char* PLUGINS_FILE = "plugins.cfg";
constexpr const char* CONFIG_FILE = "ogre.cfg";
// The settings the run folder ships with, put back when the saved ones are refused.
constexpr const char* DEFAULT_CONFIG_FILE = "ogre.cfg.default";
constexpr const char* RENDER_SYSTEM = "OpenGL Rendering Subsystem";
constexpr const char* LOG_FILE = "Ogre.log";
constexpr const char* RESOURCES_FILE = "resources.cfg";
constexpr const char* WINDOW_TITLE = "OGRE Render Window";
constexpr int DEFAULT_MIPMAPS = 5;
// The preparation helper's window, never mapped: no player or test ever meets its title. Its
// size shapes none of the renderer's programs; small, its frames cost the machine little.
constexpr const char* PREPARATION_WINDOW_TITLE = "Korvane renderer preparation";
constexpr unsigned int PREPARATION_WINDOW_WIDTH_PX = 640;
constexpr unsigned int PREPARATION_WINDOW_HEIGHT_PX = 480;
}  // namespace

PApplication::PApplication()
    : root(nullptr), overlaySystem(nullptr), window(nullptr), resourcePath(), sceneMgr(nullptr),
      camera(nullptr), hudOverlay(nullptr), clockOverlay(nullptr), stargateNode(nullptr),
      scratchNode(nullptr), markerFlags{}, finaleAnimState(nullptr), courseFingerprint(0),
      playerFile(PlayerFile::FILE_NAME, &fileWriter)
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

bool PApplication::run(const std::vector<std::string>& startLines)
{
    // Every draw of the engine's, the course's first, from the game's own sequence, whatever
    // the libraries brought up before it draw from the C library's.
    const GameRandom random;
    if (!startUp(OgreBites::getNativeConfigDialog(), startLines)) return false;
    installFrameListener();
    root->startRendering();
    return true;
}

bool PApplication::startUp(Ogre::ConfigDialog* dialog, const std::vector<std::string>& startLines)
{
    createRoot();
    for (const std::string& line : startLines) Ogre::LogManager::getSingleton().logMessage(line);
    addResourceLocations();
    if (!openWindow(dialog)) return false;
    loadMedia();
    // Keys the player did not choose sit where a US keyboard has them, on any layout.
    playerFile.useDefaultKeys(ActionBindings(keyboardLayout()));
    playerFile.load();
    buildWorld();
    return true;
}

void PApplication::loadMedia(bool heard)
{
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(DEFAULT_MIPMAPS);
    {
        // A script the engine cannot parse whole would leave a material, an overlay or a font
        // missing in part, which the checks below could not all see.
        // A later script that names what the damaged one failed to define fails in turn:
        // the damaged script is the fault to report.
        ScriptErrorWatch scriptErrors;
        try {
            Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        } catch (const Ogre::Exception&) {
            scriptErrors.requireNone();
            throw;
        }
        scriptErrors.requireNone();
    }
    // Before anything is made of them: the engine would draw damaged media and only log it.
    requireWholeTextures();
    requireWholeMeshes();
    createSound(heard);
    loadFonts();
}

void PApplication::buildWorld()
{
    createScene();
    effectWarmUp = {new EffectWarmUp(window, sceneMgr, camera), {root}};
    root->addFrameListener(effectWarmUp.get());
}

void PApplication::createRoot(bool logToFile)
{
    // The engine's default log echoes every line to the console, which belongs to the game's
    // own lines: a log of our own, file only, made before the root takes it over.
    ownLogManager = std::make_unique<Ogre::LogManager>();
    ownLogManager->createLog(resourcePath + LOG_FILE, true, false, !logToFile);
    // The plug-in list is read twice, by the pre-loader and by the root: checked before either.
    requireReadableFile(resourcePath + PLUGINS_FILE);
    keepPluginsLoaded(resourcePath + PLUGINS_FILE);
    // Before the atom is made: a server reset would take it too.
    displayHold = std::make_unique<DisplayHold>();
    createCloseRequestAtom();
    ownRoot = std::make_unique<Ogre::Root>(resourcePath + PLUGINS_FILE, resourcePath + CONFIG_FILE, "");
    root = ownRoot.get();
    // This engine is built without locks in its log, and its work queue's threads write to it
    // as they start and stop, beside the game's own lines: a torn line at best, a crash while
    // the process starts or ends at worst. The game asks that queue for nothing: it runs no thread.
    if (auto* queue = dynamic_cast<Ogre::DefaultWorkQueueBase*>(root->getWorkQueue())) queue->setWorkerThreadCount(0);
    // Overlay scripts are parsed only if the overlay system exists before the groups are initialised.
    ownOverlaySystem = std::make_unique<Ogre::OverlaySystem>();
    overlaySystem = ownOverlaySystem.get();
}

void PApplication::addResourceLocations()
{
    requireReadableFile(resourcePath + RESOURCES_FILE);
    Ogre::ConfigFile config;
    config.load(resourcePath + RESOURCES_FILE, "\t:=", true);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& section : config.getSettingsBySection()) {
        for (const auto& entry : section.second) {
            // The engine only logs a folder that is not there, and the game would start
            // without its media: a location that cannot be looked at (missing, a link loop,
            // a name longer than the system allows) is a fatal error here, checked before
            // the engine tries to list it.
            std::error_code unusable;
            if (!std::filesystem::exists(entry.second, unusable)) {
                OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                            "Cannot find resource location '" + entry.second + "' of group '" +
                                section.first + "' listed in " + resourcePath + RESOURCES_FILE +
                                (unusable ? " (" + unusable.message() + ")." : "."),
                            "PApplication::addResourceLocations");
            }
            groups.addResourceLocation(entry.second, entry.first, section.first, false);
        }
    }
}

Ogre::RenderSystem* PApplication::gameRenderSystem()
{
    // The game draws with the fixed-function pipeline of this one render system; with only
    // another one loaded the dialog would offer nothing it could accept.
    Ogre::RenderSystem* renderSystem = root->getRenderSystemByName(RENDER_SYSTEM);
    if (!renderSystem) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    std::string("The render system '") + RENDER_SYSTEM + "' is not loaded: " +
                        resourcePath + PLUGINS_FILE + " must list RenderSystem_GL.",
                    "PApplication::gameRenderSystem");
    }
    return renderSystem;
}

bool PApplication::openWindow(Ogre::ConfigDialog* dialog)
{
    Ogre::RenderSystem* renderSystem = gameRenderSystem();
    const ScreenSize screen = screenSize();
    StartupSettings settings(*root, *renderSystem, resourcePath + CONFIG_FILE,
                             resourcePath + DEFAULT_CONFIG_FILE, screen);
    settings.prepareDialog();
    if (dialog) {
        // The engine's own way into the dialog would restore ogre.cfg once more, refused or
        // not: the dialog is shown directly, and an accepted choice saved as the engine does.
        trapDialogXFaults();
        bool accepted = false;
        {
            // The player reads the dialog while the renderer's programs are prepared; once
            // it closes, the game makes its own.
            const RendererPreparation preparation(renderSystem->getConfigOptions());
            accepted = dialog->display();
        }
        if (!accepted) return false;
        settings.saveChoice();
        // A listed full-screen mode may still be too large for a window.
        settings.makeUsable();
    }
    trapGameXFaults();
    window = root->initialise(true, WINDOW_TITLE);
    trapGameXFaults();
    throwIfXFailed();
    messagePump = {new WindowMessagePump(window), {root}};
    root->addFrameListener(messagePump.get());
    sizeGuard = std::make_unique<WindowSizeGuard>(window, screen);
    return true;
}

void PApplication::openHiddenWindow(const std::vector<std::string>& settings)
{
    Ogre::RenderSystem* renderSystem = gameRenderSystem();
    root->setRenderSystem(renderSystem);
    // The settings that shape the renderer's programs (the anti-aliasing, the colour
    // conversion) are the dialog's; the size and the full screen are the helper's own.
    const Ogre::ConfigOptionMap& known = renderSystem->getConfigOptions();
    for (const std::string& setting : settings) {
        std::string name, value;
        if (!RendererPreparation::parseSettingArgument(setting, name, value) || !known.count(name)) continue;
        try {
            renderSystem->setConfigOption(name, value);
        } catch (const Ogre::Exception&) {
            // A value this engine refuses: its own default stays.
        }
    }
    root->initialise(false);
    Ogre::RenderWindowDescription description = renderSystem->getRenderWindowDescription();
    description.name = PREPARATION_WINDOW_TITLE;
    description.width = PREPARATION_WINDOW_WIDTH_PX;
    description.height = PREPARATION_WINDOW_HEIGHT_PX;
    description.useFullScreen = false;
    description.miscParams["hidden"] = "true";
    description.miscParams["vsync"] = "false";
    trapGameXFaults();
    window = root->createRenderWindow(description);
    trapGameXFaults();
    throwIfXFailed();
}

void PApplication::loadFonts()
{
    // This engine loads a font the first time it draws it, and text laid out before that
    // stays blank until its caption changes: the screens' captions never do.
    auto fonts = Ogre::FontManager::getSingleton().getResourceIterator();
    while (fonts.hasMoreElements()) fonts.getNext()->load();
}

void PApplication::createSound(bool heard)
{
    installSound(heard ? AudioDevice::openDefault() : nullptr);
}

void PApplication::installSound(std::unique_ptr<AudioDevice> device)
{
    // The files are checked first, device or not; the samples are needed only until the
    // buffers are made from them.
    const SoundLibrary sounds;
    soundStage = std::make_unique<SoundStage>(sounds, std::move(device));
}

void PApplication::createScene()
{
    createSceneBasics();
    createCourseObjects();
    createMissionMarkers();
    createShipAndFinale();
    fingerprintCourse();
}

void PApplication::installFrameListener(OIS::Keyboard* keyboard, OIS::Mouse* mouse, bool raceGhost)
{
    frameListener = {keyboard ? new PFrameListener(window, camera, sceneMgr, keyboard, mouse)
                              : new PFrameListener(window, camera, sceneMgr),
                     {root}};
    frameListener->watchShip(ship.get());
    frameListener->bindings = playerFile.values().controls;
    frameListener->pause.nameKey(keynames::printedName(playerFile.values().controls.keysOf(Action::PAUSE)[0]));
    frameListener->padSettings = {static_cast<float>(playerFile.values().padDeadZonePercent) / 100.0f,
                                  playerFile.values().invertPitch};
    frameListener->chaseCamera = chaseCamera.get();
    frameListener->fileWriter = &fileWriter;
    frameListener->records.keepIn(&playerFile);
    frameListener->sounds.attach(soundStage.get(), camera, sceneMgr);
    frameListener->sounds.keepIn(&playerFile);
    frameListener->clearView.watch(camera, sceneMgr->getSceneNode(scene::RING_NODE), ship->shipNode);
    if (raceGhost) {
        frameListener->ghost.watch(ship.get());
        frameListener->ghost.setUp(sceneMgr, &playerFile, &fileWriter, courseFingerprint);
        for (Ogre::ParticleSystem* flame : frameListener->ghost.copy().flames()) EngineFlames::burnAtRest(flame);
        frameListener->records.keepGhostOf(&frameListener->ghost);
        frameListener->stepLine.compareWith(&frameListener->ghost);
    }
    root->addFrameListener(frameListener.get());
}
