// Bench-only program: the game brought up by its own start-up code (the saved settings in place
// of the dialog, the fonts loaded, the scene built), then real frames timed in its real window.
//
//   korvane_scenebench rest|cruise [block frames] [rounds] [settle frames]
//   korvane_scenebench title [frames]
//   korvane_scenebench instructions [frames] [settle frames]
//   korvane_scenebench allocations [frames] [settle frames]
//
//   rest   the game in play with the ship idling at its start
//   cruise the game in play with the thrust held: the ship flies at cruising speed with the
//          chase camera behind it, through its own trails
//   title  the title screen's first frames from the start-up on, each timed from the moment
//          the one before was shown to the moment it is (the first from the start of its
//          frame), in wall time and in the main thread's CPU time: a frame after the first
//          also holds the part of the effects warm-up drawn after the frame before it
//   instructions  meant to run under callgrind with LP_NUM_THREADS=0: frames of fixed length
//          and a fixed random sequence, so every run draws the same pictures, and for each
//          look (play at rest, the sky only, the textured quad, play at rest with a ghost in
//          view beside the ship, play cruising) the collected
//          instructions of that many frames dumped under the look's name
//   allocations  frames of fixed length in each steady state of play (at rest, cruising,
//          Precision with the compass on a box, a malus running, paused), each after settle
//          frames: the main thread's heap allocations per frame, the game's own code's apart
//          from the engine's and the renderer's, and the game's by the function that asked
//
// Every comparison is made inside this one process: the looks below (the whole play frame, the
// same without the game's logic, the floors, the play frame without one part) take turns in
// blocks of frames, in an order that turns by one every round, so machine load that comes and
// goes falls on all of them alike. A ratio is taken block by block within a round and reported
// as its median with the 10th and 90th percentile over the rounds.
//
// The floors: "clear" draws nothing but the viewport's clear; "sky" the backdrop alone; "quad"
// one textured full-screen quad, the cheapest picture with every pixel textured. The game
// clears no colour, since its sky covers every pixel: a look without the sky or the quad
// clears the colour as well, as the game would have to.
//
// The rest run then shows the first use of every effect that play meets late (turbo flames,
// the pig, the pickup fire with the ghost crate, the portal with the finale's fireworks) and
// times each of the frames that follow against the median play frame just before.
//
// Prints key=value lines: one "look", "ratio" and "part" line each, "firstuse" lines, and
// "memory" lines with the peak resident size and what the resident pages belong to; the title
// run one "titleframes" line; the allocations run one "allocations" line a state and one
// "allocationcaller" line for each of the game's functions that allocated, and an
// "allocationrequired" line for each engine call a play frame must make that allocated inside.
#include "tests/HeadlessEngine.h"

#include "bench/AllocationCount.h"
#include "bench/ScreenWalk.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"
#include "flow/PFrameListener.h"
#include "ghost/GhostRun.h"
#include "ship/EngineFlames.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMovableObject.h>
#include <OgrePass.h>
#include <OgreRectangle2D.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreViewport.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without valgrind's header the instructions run still draws; it just has nothing to dump.
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {
using Clock = std::chrono::steady_clock;

constexpr const char* QUAD_MATERIAL = "Bench/TexturedQuad";
// Frames timed one by one before the first effect, for the median they are judged against.
constexpr int FIRST_USE_BASELINE_FRAMES = 60;
// Frames timed after each effect first shows, and frames left to settle after it is undone.
constexpr int FIRST_USE_FRAMES = 15;
constexpr int FIRST_USE_SETTLE_FRAMES = 30;
// Where the ship parks beside a crate for the pickup: well inside the pickup sphere.
constexpr float PICKUP_DISTANCE_UNITS = 60.0f;
// The ghost's place in the ship's own frame: ahead and to the right, in the chase camera's view,
// and how long its run lasts (longer than any bench).
const Ogre::Vector3 GHOST_BESIDE_SHIP(-70, 0, 120);
constexpr std::uint32_t GHOST_RUN_MILLISECONDS = 600000;
// The instructions run: every frame lasts this long, and the engine's random draws start here.
constexpr float FIXED_FRAME_SECONDS = 1.0f / 60.0f;
constexpr unsigned int FIXED_RANDOM_SEED = 29;
// The allocations run's Precision state: the compass on this crate, put this far ahead.
constexpr int COMPASS_TARGET_CRATE = 3;
const Ogre::Vector3 COMPASS_TARGET_AHEAD(0, 0, 900);

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// CPU time of the calling thread only. With LP_NUM_THREADS=0 the renderer rasterises on this
// thread, so this is the frame's whole work, untouched by whatever else the machine runs.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(p * (values.size() - 1) + 0.5);
    return values[index];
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
    if (name == scene::BACKDROP_ENTITY) return "backdrop";
    if (name == "AnelloEntity") return "ring";
    if (name == scene::STARGATE1_ENTITY || name == scene::STARGATE2_ENTITY || name == scene::PORTAL_ENTITY) return "gates";
    if (name.rfind(scene::MARKER_ENTITY_PREFIX, 0) == 0) return "markers";
    if (isOneOf(object->getQueryFlags(), {KIND_CRATE, KIND_TURBO, KIND_SLOWMOTION, KIND_PIG,
                                          KIND_INVERTED, KIND_INVISIBLE})) {
        return "crates";
    }
    if (name == scene::SHIP_NAME) return "ship";
    return "other";
}

const std::vector<std::string> PARTS = {"backdrop", "ring", "gates", "markers", "crates",
                                        "ship", "particles", "hud"};

// What one block of frames draws, and whether the game's per-frame logic runs in it.
struct Look {
    enum class Kind { Play, Sky, Quad, Clear, Without };
    std::string name;
    Kind kind;
    bool logic;
    std::string missingPart;

    bool shows(const std::string& part) const
    {
        switch (kind) {
        case Kind::Play: return true;
        case Kind::Sky: return part == "backdrop";
        case Kind::Quad:
        case Kind::Clear: return false;
        case Kind::Without: return part != missingPart;
        }
        return false;
    }
};

std::vector<Look> looksFor(bool withParts)
{
    std::vector<Look> looks = {{"play", Look::Kind::Play, true, ""},
                               {"nologic", Look::Kind::Play, false, ""},
                               {"sky", Look::Kind::Sky, true, ""},
                               {"quad", Look::Kind::Quad, true, ""},
                               {"clear", Look::Kind::Clear, true, ""}};
    if (withParts) {
        for (const std::string& part : PARTS) looks.push_back({"without_" + part, Look::Kind::Without, true, part});
    }
    return looks;
}

struct BlockTime {
    double wallMs;
    double workMs;
};

struct Figures {
    double median, p10, p90;
};

Figures spread(const std::vector<double>& values)
{
    return {percentile(values, 0.5), percentile(values, 0.1), percentile(values, 0.9)};
}

// The whole game as the player has it, with fake devices in place of OIS so the bench can
// press the keys, and a quad of its own for the textured floor.
class Bench {
public:
    Bench()
    {
        if (!PApplicationTestAccess::startUpWithoutDialog(app)) throw std::runtime_error("start-up refused");
        root = PApplicationTestAccess::root(app);
        sceneMgr = PApplicationTestAccess::sceneMgr(app);
        ship = PApplicationTestAccess::ship(app);
        viewport = PApplicationTestAccess::window(app)->getViewport(0);
        gameClearBuffers = viewport->getClearBuffers();
        listener = PApplicationTestAccess::installFrameListener(app, &keyboard, &mouse);
        makeQuad();
        root->getRenderSystem()->_initRenderTargets();
        root->clearEventTimes();
    }

    ~Bench()
    {
        // The quad goes before the application takes the world down.
        if (quadNode) quadNode->detachAllObjects();
        quad.reset();
    }

    // Through the screens the way a player goes, then the thrust held if the ship cruises.
    bool enterPlay(bool cruise)
    {
        const bool inPlay = walkIntoPlay([this] { frame(); }, keyboard, *listener);
        if (cruise) mouse.hold(OIS::MB_Left);
        return inPlay;
    }

    bool frame()
    {
        const bool going = fixedFrames ? root->renderOneFrame(FIXED_FRAME_SECONDS) : root->renderOneFrame();
        if (!going) throw std::runtime_error("the render loop ended early");
        return true;
    }

    // Every frame from now on lasts FIXED_FRAME_SECONDS, whatever time it took.
    bool fixedFrames = false;

    // Remembered once play has settled: a look only ever hides what the game shows.
    void noteVisibility()
    {
        for (const char* type : {"Entity", "ParticleSystem"}) {
            for (const auto& entry : sceneMgr->getMovableObjects(type)) {
                objects.push_back({entry.second, partOf(entry.second), entry.second->getVisible()});
            }
        }
    }

    void apply(const Look& look)
    {
        if (look.logic) root->addFrameListener(listener);
        else root->removeFrameListener(listener);
        for (const Shown& object : objects) object.object->setVisible(object.visible && look.shows(object.part));
        viewport->setOverlaysEnabled(look.shows("hud"));
        quad->setVisible(look.kind == Look::Kind::Quad);
        const bool covered = look.shows("backdrop") || look.kind == Look::Kind::Quad;
        viewport->setClearEveryFrame(true, covered ? gameClearBuffers : gameClearBuffers | Ogre::FBT_COLOUR);
    }

    BlockTime block(const Look& look, int frames)
    {
        apply(look);
        frame();  // the listener list changes at the start of this frame
        const double workStart = threadCpuMilliseconds();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; ++i) frame();
        return {millisecondsBetween(start, Clock::now()) / frames,
                (threadCpuMilliseconds() - workStart) / frames};
    }

    // Each frame's wall time and work, one by one.
    std::vector<BlockTime> frameTimes(int frames)
    {
        std::vector<BlockTime> times;
        Clock::time_point last = Clock::now();
        double lastWork = threadCpuMilliseconds();
        for (int i = 0; i < frames; ++i) {
            frame();
            const Clock::time_point now = Clock::now();
            const double work = threadCpuMilliseconds();
            times.push_back({millisecondsBetween(last, now), work - lastWork});
            last = now;
            lastWork = work;
        }
        return times;
    }

    void hold(OIS::KeyCode key)
    {
        keyboard.hold(key);
        frame();
        keyboard.release(key);
    }

    // Precision mode already levelled, parked beside the first crate with the pickup button
    // held: the next frame picks it up.
    void reachForCrate()
    {
        ship->pilotMode = ship::PRECISION_MODE;
        ship->applyPrecisionPreset();
        ship->levelRoll = false;
        ship->levelPitch = false;
        ship->controlsLocked = false;
        ship->modeChanged = false;
        ship->speed = 0;
        ship->pickupDelay = -1;
        const Ogre::Vector3 crate = sceneMgr->getSceneNode(scene::crateNode(0))->_getDerivedPosition();
        ship->shipNode->setPosition(crate + Ogre::Vector3(0, 0, PICKUP_DISTANCE_UNITS));
        mouse.hold(OIS::MB_Left);
    }

    void letGo() { mouse.release(OIS::MB_Left); }

    // A best run that holds still beside the ship, ahead and to the side, in the chase camera's
    // view for as long as the bench runs; its flames at rest, as the game sets them.
    void raceGhostBesideShip()
    {
        GhostPose pose;
        pose.orientation = ship->shipNode->getOrientation();
        pose.position = ship->shipNode->getPosition() + pose.orientation * GHOST_BESIDE_SHIP;
        listener->ghost.raceAgainst(GhostRun::holding(pose, GHOST_RUN_MILLISECONDS));
        for (Ogre::ParticleSystem* flame : listener->ghost.copy().flames()) EngineFlames::burnAtRest(flame);
    }

    // The devices outlive the application, whose listener reads them to the end.
    FakeKeyboard keyboard;
    FakeMouse mouse;
    PApplication app;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* sceneMgr = nullptr;
    Navicella* ship = nullptr;
    Ogre::Viewport* viewport = nullptr;
    unsigned int gameClearBuffers = 0;
    PFrameListener* listener = nullptr;

private:
    struct Shown {
        Ogre::MovableObject* object;
        std::string part;
        bool visible;
    };

    // The backdrop's own texture on a quad over the whole screen, drawn first like a sky.
    void makeQuad()
    {
        const Ogre::MaterialPtr sky = Ogre::MaterialManager::getSingleton().getByName(media::BACKDROP_OWN_MATERIAL);
        const std::string texture = sky->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName();
        Ogre::MaterialPtr flat = Ogre::MaterialManager::getSingleton().create(
            QUAD_MATERIAL, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        Ogre::Pass* pass = flat->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(false);
        pass->setDepthCheckEnabled(false);
        pass->setDepthWriteEnabled(false);
        pass->createTextureUnitState(texture);
        quad = std::make_unique<Ogre::Rectangle2D>(true);
        quad->setCorners(-1, 1, 1, -1);
        quad->setBoundingBox(Ogre::AxisAlignedBox::BOX_INFINITE);
        quad->setRenderQueueGroup(Ogre::RENDER_QUEUE_BACKGROUND);
        quad->setMaterial(flat);
        quad->setVisible(false);
        quadNode = sceneMgr->getRootSceneNode()->createChildSceneNode();
        quadNode->attachObject(quad.get());
    }

    std::vector<Shown> objects;
    std::unique_ptr<Ogre::Rectangle2D> quad;
    Ogre::SceneNode* quadNode = nullptr;
};

void printLooksAndRatios(const std::vector<Look>& looks, const std::vector<std::map<std::string, BlockTime>>& rounds)
{
    for (const Look& look : looks) {
        std::vector<double> wall, work;
        for (const auto& round : rounds) {
            wall.push_back(round.at(look.name).wallMs);
            work.push_back(round.at(look.name).workMs);
        }
        const Figures w = spread(wall), k = spread(work);
        std::printf("look name=%s wall_ms=%.3f wall_ms_p10=%.3f wall_ms_p90=%.3f work_ms=%.3f work_ms_p10=%.3f work_ms_p90=%.3f\n",
                    look.name.c_str(), w.median, w.p10, w.p90, k.median, k.p10, k.p90);
    }
    const auto ratio = [&](const std::string& over, const std::string& under) {
        std::vector<double> wall, work;
        for (const auto& round : rounds) {
            wall.push_back(round.at(over).wallMs / round.at(under).wallMs);
            work.push_back(round.at(over).workMs / round.at(under).workMs);
        }
        const Figures w = spread(wall), k = spread(work);
        std::printf("ratio name=%s/%s pairs=%zu wall=%.4f wall_p10=%.4f wall_p90=%.4f work=%.4f work_p10=%.4f work_p90=%.4f\n",
                    over.c_str(), under.c_str(), rounds.size(), w.median, w.p10, w.p90, k.median, k.p10, k.p90);
    };
    ratio("play", "sky");
    ratio("sky", "quad");
    ratio("play", "nologic");
    ratio("quad", "clear");
    ratio("play", "clear");
    for (const Look& look : looks) {
        if (look.kind != Look::Kind::Without) continue;
        std::vector<double> wall, work;
        for (const auto& round : rounds) {
            wall.push_back(round.at("play").wallMs - round.at(look.name).wallMs);
            work.push_back(round.at("play").workMs - round.at(look.name).workMs);
        }
        const Figures w = spread(wall), k = spread(work);
        std::printf("part name=%s wall_ms=%.3f wall_ms_p10=%.3f wall_ms_p90=%.3f work_ms=%.3f work_ms_p10=%.3f work_ms_p90=%.3f\n",
                    look.missingPart.c_str(), w.median, w.p10, w.p90, k.median, k.p10, k.p90);
    }
}

// Resident pages by what they belong to, from the kernel's map of this process.
void printMemory()
{
    std::map<std::string, long> kilobytes;
    std::ifstream maps("/proc/self/smaps");
    std::string line, owner = "heap and anonymous";
    while (std::getline(maps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            kilobytes[owner] += std::strtol(line.c_str() + 4, nullptr, 10);
            continue;
        }
        // A mapping's header: address range, permissions, offset, device, inode, path.
        std::istringstream header(line);
        std::string range, perms, offset, device, inode, path;
        if (!(header >> range >> perms >> offset >> device >> inode) || range.find('-') == std::string::npos) continue;
        header >> path;
        if (path.find("LLVM") != std::string::npos) owner = "llvm";
        else if (path.find("dri") != std::string::npos || path.find("gallium") != std::string::npos ||
                 path.find("libGL") != std::string::npos || path.find("glapi") != std::string::npos) owner = "mesa";
        else if (path.find("Ogre") != std::string::npos || path.find("Plugin_") != std::string::npos ||
                 path.find("RenderSystem_") != std::string::npos || path.find("Codec_") != std::string::npos) owner = "ogre";
        else if (path.empty() || path[0] == '[') owner = "anonymous";
        else owner = "other_files";
    }
    long peak = -1;
    std::ifstream status("/proc/self/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    std::printf("memory peak_rss_kb=%ld llvm_kb=%ld mesa_kb=%ld ogre_kb=%ld other_files_kb=%ld anonymous_kb=%ld\n", peak,
                kilobytes["llvm"], kilobytes["mesa"], kilobytes["ogre"], kilobytes["other_files"], kilobytes["anonymous"]);
}

// The worst frame after an effect first shows, against the median play frame before it and
// against the median of the frames that follow with the effect still on (the same view once
// its states are built), in wall time and in work.
void printFirstUse(Bench& bench, const std::string& effect, const BlockTime& usual)
{
    const std::vector<BlockTime> first = bench.frameTimes(FIRST_USE_FRAMES);
    std::vector<double> laterWall, laterWork;
    for (const BlockTime& time : bench.frameTimes(FIRST_USE_FRAMES)) {
        laterWall.push_back(time.wallMs);
        laterWork.push_back(time.workMs);
    }
    double worstWall = 0, worstWork = 0;
    std::string each;
    for (const BlockTime& time : first) {
        worstWall = std::max(worstWall, time.wallMs);
        worstWork = std::max(worstWork, time.workMs);
        each += (each.empty() ? "" : ",") + std::to_string(int(time.wallMs + 0.5));
    }
    const double laterWallMs = percentile(laterWall, 0.5), laterWorkMs = percentile(laterWork, 0.5);
    std::printf("firstuse effect=%s frames=%zu wall_worst_ms=%.3f wall_median_ms=%.3f wall_ratio=%.3f "
                "wall_later_ms=%.3f wall_later_ratio=%.3f work_worst_ms=%.3f work_median_ms=%.3f work_ratio=%.3f "
                "work_later_ms=%.3f work_later_ratio=%.3f each_wall_ms=%s\n",
                effect.c_str(), first.size(), worstWall, usual.wallMs, worstWall / usual.wallMs, laterWallMs,
                worstWall / laterWallMs, worstWork, usual.workMs, worstWork / usual.workMs, laterWorkMs,
                worstWork / laterWorkMs, each.c_str());
}

// Each effect the way play first meets it, one after the other, each undone before the next.
void firstUses(Bench& bench)
{
    std::vector<double> wall, work;
    for (const BlockTime& time : bench.frameTimes(FIRST_USE_BASELINE_FRAMES)) {
        wall.push_back(time.wallMs);
        work.push_back(time.workMs);
    }
    const BlockTime medianMs{percentile(wall, 0.5), percentile(work, 0.5)};

    bench.keyboard.hold(OIS::KC_H);
    printFirstUse(bench, "turbo_flames", medianMs);
    bench.keyboard.release(OIS::KC_H);
    bench.ship->endMalus();
    bench.frameTimes(FIRST_USE_SETTLE_FRAMES);

    bench.keyboard.hold(OIS::KC_L);
    printFirstUse(bench, "pig", medianMs);
    bench.keyboard.release(OIS::KC_L);
    bench.ship->endMalus();
    bench.frameTimes(FIRST_USE_SETTLE_FRAMES);

    bench.reachForCrate();
    printFirstUse(bench, "pickup_fire_ghost_crate", medianMs);
    bench.letGo();
    if (!bench.ship->holding) std::cerr << "korvane_scenebench: the crate was not picked up" << std::endl;
    bench.frameTimes(FIRST_USE_SETTLE_FRAMES);

    // The last delivery's frame as the listener sees it: the finale starts at once.
    bench.listener->missionAccomplished = true;
    printFirstUse(bench, "portal_fireworks", medianMs);
}

// The title's frames as the loop runs them (the engine's own frame, step by step), each timed
// when it is shown: just after it is swapped onto the screen and before the frame's end is
// reported, where the warm-up draws its unseen part. So a frame's time runs from the screen's
// last picture to its next one, and holds the part drawn between them.
int runTitle(int frames)
{
    const Clock::time_point start = Clock::now();
    Bench bench;
    std::vector<Clock::time_point> shown;
    // The main thread's CPU time at the same moments.
    std::vector<double> work;
    const Clock::time_point firstFrame = Clock::now();
    const double firstWork = threadCpuMilliseconds();
    for (int i = 0; i < frames; ++i) {
        Ogre::Root& root = *bench.root;
        if (!root._fireFrameStarted() || !root._updateAllRenderTargets()) break;
        shown.push_back(Clock::now());
        work.push_back(threadCpuMilliseconds());
        if (!root._fireFrameEnded()) break;
    }
    if (bench.listener->screen != SCREEN_TITLE || shown.size() < 3) {
        std::cerr << "korvane_scenebench: the title frames were not drawn" << std::endl;
        return 1;
    }
    std::vector<double> wall, frameWork;
    std::string each = std::to_string(int(millisecondsBetween(firstFrame, shown[0]) + 0.5));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        wall.push_back(millisecondsBetween(shown[i - 1], shown[i]));
        frameWork.push_back(work[i] - work[i - 1]);
        each += "," + std::to_string(int(wall.back() + 0.5));
    }
    const double median = percentile(wall, 0.5), worst = *std::max_element(wall.begin(), wall.end());
    const double workMedian = percentile(frameWork, 0.5);
    const double workWorst = *std::max_element(frameWork.begin(), frameWork.end());
    std::printf("titleframes frames=%zu startup_ms=%.1f first_ms=%.1f median_ms=%.2f worst_ms=%.2f worst_ratio=%.3f "
                "work_first_ms=%.1f work_median_ms=%.2f work_worst_ms=%.2f work_worst_ratio=%.3f each_ms=%s\n",
                shown.size(), millisecondsBetween(start, firstFrame),
                millisecondsBetween(firstFrame, shown[0]), median, worst, worst / median,
                work[0] - firstWork, workMedian, workWorst, workWorst / workMedian, each.c_str());
    std::fflush(stdout);
    return 0;
}

// Instructions are collected only around the frames of each look: the start-up and the frames
// that settle a view run uninstrumented, at a small part of the cost.
int runInstructions(int frames, int settleFrames)
{
    std::srand(FIXED_RANDOM_SEED);
    Bench bench;
    bench.fixedFrames = true;
    if (!bench.enterPlay(false)) {
        std::cerr << "korvane_scenebench: play was not reached" << std::endl;
        return 1;
    }
    for (int i = 0; i < settleFrames; ++i) bench.frame();
    bench.noteVisibility();
    CALLGRIND_START_INSTRUMENTATION;
    const auto measure = [&](const Look& look, const char* name) {
        bench.apply(look);
        bench.frame();  // the look's first frame changes the listener list
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < frames; ++i) bench.frame();
        CALLGRIND_DUMP_STATS_AT(name);
        std::printf("instructionlook name=%s frames=%d\n", name, frames);
    };
    const std::vector<Look> looks = looksFor(false);
    const auto named = [&](const std::string& name) {
        return *std::find_if(looks.begin(), looks.end(), [&](const Look& look) { return look.name == name; });
    };
    measure(named("play"), "rest_play");
    measure(named("sky"), "rest_sky");
    measure(named("quad"), "rest_quad");
    // The same play frame with a ghost in view, beside the ship, then no ghost again.
    bench.raceGhostBesideShip();
    measure(named("play"), "rest_ghost");
    bench.listener->ghost.raceAgainst(std::nullopt);
    // Cruising: the thrust held until the ship is at speed and the camera behind it again.
    bench.apply(named("play"));
    bench.mouse.hold(OIS::MB_Left);
    for (int i = 0; i < settleFrames; ++i) bench.frame();
    measure(named("play"), "cruise_play");
    std::fflush(stdout);
    return 0;
}

// Steady play, state by state, each reached from the one before as a player would.
int runAllocations(int frames, int settleFrames)
{
    AllocationCount count;
    std::srand(FIXED_RANDOM_SEED);
    Bench bench;
    bench.fixedFrames = true;
    if (!bench.enterPlay(false)) {
        std::cerr << "korvane_scenebench: play was not reached" << std::endl;
        return 1;
    }
    Navicella& ship = *bench.ship;
    const auto press = [&](OIS::KeyCode key) {
        bench.keyboard.hold(key);
        bench.frame();
        bench.keyboard.release(key);
        bench.frame();
    };
    struct State {
        const char* name;
        std::function<void()> reach;
    };
    const State states[] = {
        {"rest", [] {}},
        {"cruise", [&] { bench.mouse.hold(OIS::MB_Left); }},
        {"precision_target",
         [&] {
             bench.mouse.release(OIS::MB_Left);
             ship.speed = 0;
             ship.pilotMode = ship::PRECISION_MODE;
             ship.applyPrecisionPreset();
             bench.sceneMgr->getSceneNode(scene::crateNode(COMPASS_TARGET_CRATE))
                 ->setPosition(ship.shipNode->getPosition() + ship.shipNode->getOrientation() * COMPASS_TARGET_AHEAD);
         }},
        {"malus", [&] { ship.activateTurbo(); }},
        {"paused", [&] { press(OIS::KC_P); }},
    };
    for (const State& state : states) {
        state.reach();
        for (int i = 0; i < settleFrames; ++i) bench.frame();
        count.start();
        for (int i = 0; i < frames; ++i) {
            if (!korvane_bench_counted_frame(bench.root, FIXED_FRAME_SECONDS))
                throw std::runtime_error("the render loop ended early");
        }
        const AllocationTally tally = count.stop();
        std::printf("allocations state=%s frames=%d ours_per_frame=%.2f engine_per_frame=%.2f\n", state.name, frames,
                    double(tally.ours) / frames, double(tally.engine) / frames);
        for (const auto& [caller, allocations] : tally.byCaller)
            std::printf("allocationcaller state=%s per_frame=%.2f caller=%s\n", state.name, double(allocations) / frames,
                        caller.c_str());
        for (const auto& [call, allocations] : tally.byRequiredCall)
            std::printf("allocationrequired state=%s per_frame=%.2f call=%s\n", state.name, double(allocations) / frames,
                        call.c_str());
    }
    std::fflush(stdout);
    return 0;
}

int run(bool cruise, int blockFrames, int rounds, int settleFrames)
{
    Bench bench;
    if (!bench.enterPlay(cruise)) {
        std::cerr << "korvane_scenebench: play was not reached" << std::endl;
        return 1;
    }
    // The chase camera settles behind the ship and the trails fill up.
    for (int i = 0; i < settleFrames; ++i) bench.frame();
    bench.noteVisibility();

    // The parts and the first uses are measured at rest only: cruising changes the view, not them.
    const std::vector<Look> looks = looksFor(!cruise);
    std::vector<std::map<std::string, BlockTime>> times;
    for (int round = 0; round < rounds; ++round) {
        std::map<std::string, BlockTime> thisRound;
        for (std::size_t i = 0; i < looks.size(); ++i) {
            const Look& look = looks[(i + round) % looks.size()];
            thisRound[look.name] = bench.block(look, blockFrames);
        }
        times.push_back(thisRound);
    }
    bench.apply(looks.front());
    printLooksAndRatios(looks, times);
    printMemory();
    if (!cruise) firstUses(bench);
    std::fflush(stdout);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "rest";
    const auto number = [&](int index, int fallback, int least) {
        return argc > index ? std::max(least, std::atoi(argv[index])) : fallback;
    };
    try {
        if (mode == "title") return runTitle(number(2, 30, 3));
        if (mode == "instructions") return runInstructions(number(2, 3, 1), number(3, 60, 0));
        if (mode == "allocations") return runAllocations(number(2, 30, 1), number(3, 120, 0));
        if (mode == "rest" || mode == "cruise")
            return run(mode == "cruise", number(2, 30, 1), number(3, 10, 1), number(4, 120, 0));
        std::cerr << "usage: korvane_scenebench rest|cruise [block frames] [rounds] [settle frames]\n"
                     "       korvane_scenebench title [frames]\n"
                     "       korvane_scenebench instructions [frames] [settle frames]\n"
                     "       korvane_scenebench allocations [frames] [settle frames]"
                  << std::endl;
        return 2;
    } catch (const Ogre::Exception& error) {
        std::cerr << "korvane_scenebench: " << error.getFullDescription() << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "korvane_scenebench: " << error.what() << std::endl;
    }
    return 1;
}
