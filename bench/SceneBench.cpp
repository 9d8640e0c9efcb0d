// Bench-only program: brings the engine up the way the game does, minus the dialog, and times
// real frames in a real window.
//
//   korvane_scenebench play|cruise|scene|hud|paired [frames] [settle frames] [hidden,parts]
//
//   play   the game in play: the real frame listener (on fake devices, Enter already pressed
//          twice) runs every frame, with the ship idling at its start
//   cruise the game in play with the thrust held: the ship flies off at cruising speed with the
//          chase camera behind it, through its own trails
//   scene  the same world and the same view, reached the same way, then timed with the frame
//          listener taken off: the game's per-frame logic switched off
//   paired the play and scene runs inside one process: blocks of frames with the frame listener
//          on and off in turn, the fairest comparison of the two on a busy machine
//   hud    a window with the scene basics only (camera, light, the HUD overlays): the floor of
//          what the engine costs per frame here
//
// The hidden parts (backdrop, ring, gates, markers, crates, ship, particles) are taken out of the
// picture before the timed frames, to see what each one costs to draw.
//
// Run from the run folder, like the game. Prints one line of key=value pairs: the start-up
// phases (from the dialog's Accept to the first rendered title frame), the frame times of the
// timed frames and the peak resident memory.
#include "tests/HeadlessEngine.h"

#include "app/WindowMessagePump.h"
#include "flow/ExtendedCamera.h"
#include "ship/Navicella.h"
#include "flow/PFrameListener.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreConfigFile.h>
#include <OgreLogManager.h>
#include <OgreMovableObject.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <time.h>

namespace {
using Clock = std::chrono::steady_clock;

// What the game itself uses, so the bench opens the same window with the same media.
constexpr const char* PLUGINS_FILE = "plugins.cfg";
constexpr const char* DEFAULT_CONFIG_FILE = "ogre.cfg.default";
constexpr const char* LOG_FILE = "SceneBench.log";
constexpr const char* WINDOW_TITLE = "OGRE Render Window";
constexpr int DEFAULT_MIPMAPS = 5;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The dialog's Accept without the dialog: the render system and the options the run folder
// ships with, exactly what the dialog would hand to the root.
void acceptDefaultSettings(Ogre::Root* root)
{
    Ogre::ConfigFile config;
    config.load(DEFAULT_CONFIG_FILE, "=", true);
    const std::string systemName = config.getSetting("Render System");
    Ogre::RenderSystem* renderSystem = root->getRenderSystemByName(systemName);
    if (!renderSystem) {
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "No render system '" + systemName + "'",
                    "acceptDefaultSettings");
    }
    const auto sections = config.getSettingsBySection();
    const auto options = sections.find(systemName);
    if (options != sections.end()) {
        for (const auto& option : options->second) renderSystem->setConfigOption(option.first, option.second);
    }
    root->setRenderSystem(renderSystem);
}

long peakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

bool isOneOf(std::uint32_t kind, std::initializer_list<std::uint32_t> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Which part of the world an object belongs to, by the names and kinds the world gives it.
std::string partOf(const Ogre::MovableObject* object)
{
    const std::string& name = object->getName();
    if (object->getMovableType() == "ParticleSystem") return "particles";
    if (name == "background") return "backdrop";
    if (name == "AnelloEntity") return "ring";
    if (name == "stargate1" || name == "stargate2" || name == "portale") return "gates";
    if (name.rfind(scene::MARKER_ENTITY_PREFIX, 0) == 0) return "markers";
    if (isOneOf(object->getQueryFlags(), {KIND_CRATE, KIND_TURBO, KIND_SLOWMOTION, KIND_PIG,
                                          KIND_INVERTED, KIND_INVISIBLE})) {
        return "crates";
    }
    if (name == scene::SHIP_NAME) return "ship";
    return "";
}

void hideParts(Ogre::SceneManager* sceneMgr, const std::string& parts)
{
    if (parts.empty()) return;
    const std::string list = "," + parts + ",";
    for (const char* type : {"Entity", "ParticleSystem"}) {
        for (const auto& entry : sceneMgr->getMovableObjects(type)) {
            const std::string part = partOf(entry.second);
            if (!part.empty() && list.find("," + part + ",") != std::string::npos) {
                entry.second->setVisible(false);
            }
        }
    }
}

// CPU time of all the process's threads, the rasteriser's included: a measure of the work a
// frame takes that other programs on a busy machine disturb less than the wall clock.
double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(p * (values.size() - 1) + 0.5);
    return values[index];
}

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// Blocks of frames with the game's listener on, then off, then on...: each pair of neighbouring
// blocks sees the same machine load, so the ratio of a pair is the logic's cost and little else.
int runPaired(Ogre::Root* root, PFrameListener* listener, int frames)
{
    constexpr int BLOCK_FRAMES = 30;
    const int pairs = std::max(1, frames / (2 * BLOCK_FRAMES));
    std::vector<double> onWall, offWall, onCpu, offCpu, wallRatios, cpuRatios;
    for (int pair = 0; pair < pairs; ++pair) {
        for (bool on : {true, false}) {
            if (on) root->addFrameListener(listener); else root->removeFrameListener(listener);
            root->renderOneFrame();  // the listener list changes at the start of this frame
            const double cpuStart = processCpuMilliseconds();
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < BLOCK_FRAMES; ++i) {
                if (!root->renderOneFrame()) return 1;
            }
            const double wall = millisecondsBetween(start, Clock::now()) / BLOCK_FRAMES;
            const double cpu = (processCpuMilliseconds() - cpuStart) / BLOCK_FRAMES;
            (on ? onWall : offWall).push_back(wall);
            (on ? onCpu : offCpu).push_back(cpu);
        }
        wallRatios.push_back(onWall.back() / offWall.back());
        cpuRatios.push_back(onCpu.back() / offCpu.back());
    }
    std::printf("mode=paired pairs=%d block_frames=%d play_ms=%.3f scene_ms=%.3f ratio=%.4f ratio_p10=%.4f "
                "ratio_p90=%.4f play_cpu_ms=%.3f scene_cpu_ms=%.3f cpu_ratio=%.4f peak_rss_kb=%ld\n",
                pairs, BLOCK_FRAMES, median(onWall), median(offWall), median(wallRatios),
                percentile(wallRatios, 0.1), percentile(wallRatios, 0.9), median(onCpu), median(offCpu),
                median(cpuRatios), peakResidentKilobytes());
    std::fflush(stdout);
    root->removeFrameListener(listener);
    return 0;
}

int run(const std::string& mode, int frames, int settleFrames, const std::string& hidden)
{
    const bool wholeWorld = mode != "hud";

    // Before the dialog, as in the game: log, root, overlay system, resource locations.
    auto* logManager = new Ogre::LogManager;
    logManager->createLog(LOG_FILE, true, false, false);
    // No settings file: the bench never writes the player's ogre.cfg.
    auto* root = new Ogre::Root(PLUGINS_FILE, "", "");
    auto* overlaySystem = new Ogre::OverlaySystem;
    auto app = std::make_unique<PApplication>();
    PApplicationTestAccess::attach(*app, root, overlaySystem, nullptr);
    PApplicationTestAccess::addResourceLocations(*app);

    acceptDefaultSettings(root);
    const Clock::time_point accepted = Clock::now();

    Ogre::RenderWindow* window = root->initialise(true, WINDOW_TITLE);
    auto* messagePump = new WindowMessagePump(window);
    root->addFrameListener(messagePump);
    PApplicationTestAccess::attach(*app, root, overlaySystem, window);
    const Clock::time_point windowOpen = Clock::now();

    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(DEFAULT_MIPMAPS);
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    const Clock::time_point resourcesReady = Clock::now();

    if (wholeWorld) {
        PApplicationTestAccess::createScene(*app);
    } else {
        PApplicationTestAccess::createSceneBasics(*app);
        // The HUD as play shows it, clock line included.
        setCaption(media::CLOCK_ELEMENT, "Secondi: 0");
    }
    const Clock::time_point sceneBuilt = Clock::now();

    FakeKeyboard keyboard;
    FakeMouse mouse;
    std::unique_ptr<PFrameListener> listener;
    if (wholeWorld) {
        listener = std::make_unique<PFrameListener>(window, PApplicationTestAccess::camera(*app),
                                                    PApplicationTestAccess::sceneMgr(*app), &keyboard, &mouse);
        listener->ship = PApplicationTestAccess::ship(*app);
        listener->chaseCamera = PApplicationTestAccess::chaseCamera(*app);
        root->addFrameListener(listener.get());
    }
    root->getRenderSystem()->_initRenderTargets();
    root->clearEventTimes();
    root->renderOneFrame();  // the title
    const Clock::time_point firstFrame = Clock::now();

    if (listener) {
        // Enter on the title, then on the controls once the lockout is over: play.
        keyboard.hold(OIS::KC_RETURN);
        root->renderOneFrame();
        listener->enterDelay = -1;
        root->renderOneFrame();
        keyboard.release(OIS::KC_RETURN);
        if (mode == "cruise") mouse.hold(OIS::MB_Left);
        if (listener->screen != SCREEN_PLAY) {
            std::cerr << "korvane_scenebench: play was not reached" << std::endl;
            return 1;
        }
    }
    // The chase camera settles behind the ship and the trails fill up, in every mode alike.
    for (int i = 0; i < settleFrames; ++i) root->renderOneFrame();
    if (mode == "scene") root->removeFrameListener(listener.get());
    hideParts(PApplicationTestAccess::sceneMgr(*app), hidden);

    if (mode == "paired") {
        if (runPaired(root, listener.get(), frames) != 0) return 1;
    } else {
        std::vector<double> frameTimes;
        frameTimes.reserve(frames);
        const double cpuStart = processCpuMilliseconds();
        const Clock::time_point timedStart = Clock::now();
        Clock::time_point last = timedStart;
        for (int i = 0; i < frames; ++i) {
            if (!root->renderOneFrame()) {
                std::cerr << "korvane_scenebench: the loop ended early" << std::endl;
                return 1;
            }
            const Clock::time_point now = Clock::now();
            frameTimes.push_back(millisecondsBetween(last, now));
            last = now;
        }
        const double timedMs = millisecondsBetween(timedStart, last);
        const double cpuMsPerFrame = (processCpuMilliseconds() - cpuStart) / frames;

        std::printf("mode=%s hidden=%s frames=%d fps=%.2f frame_ms_median=%.3f frame_ms_p10=%.3f frame_ms_p90=%.3f cpu_ms=%.3f "
                    "startup_ms=%.1f window_ms=%.1f resources_ms=%.1f scene_ms=%.1f first_frame_ms=%.1f "
                    "peak_rss_kb=%ld\n",
                    mode.c_str(), hidden.empty() ? "-" : hidden.c_str(), frames, frames * 1000.0 / timedMs, percentile(frameTimes, 0.5),
                    percentile(frameTimes, 0.1), percentile(frameTimes, 0.9), cpuMsPerFrame,
                    millisecondsBetween(accepted, firstFrame), millisecondsBetween(accepted, windowOpen),
                    millisecondsBetween(windowOpen, resourcesReady), millisecondsBetween(resourcesReady, sceneBuilt),
                    millisecondsBetween(sceneBuilt, firstFrame), peakResidentKilobytes());
        std::fflush(stdout);
    }

    // Shutdown in the game's order: listener, the world, the pump, the engine.
    if (listener && mode != "scene") root->removeFrameListener(listener.get());
    listener.reset();
    PApplicationTestAccess::detach(*app);
    app.reset();
    root->removeFrameListener(messagePump);
    delete messagePump;
    delete overlaySystem;
    delete root;
    delete logManager;
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "play";
    if (mode != "play" && mode != "cruise" && mode != "scene" && mode != "hud" && mode != "paired") {
        std::cerr << "usage: korvane_scenebench play|cruise|scene|hud|paired [frames] [settle frames] [hidden,parts]"
                  << std::endl;
        return 2;
    }
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 600;
    const int settleFrames = argc > 3 ? std::max(0, std::atoi(argv[3])) : 120;
    const std::string hidden = argc > 4 ? argv[4] : "";
    try {
        return run(mode, frames, settleFrames, hidden);
    } catch (const Ogre::Exception& error) {
        std::cerr << "korvane_scenebench: " << error.getFullDescription() << std::endl;
        return 1;
    }
}
