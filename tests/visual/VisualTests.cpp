// What a player sees, state by state, against the reference pictures kept with the tests:
// the two screens (the title once more with a best time to beat), play at rest and cruising,
// the five maluses (the pig once more in a wide window, the drunk once more after a mode switch
// has taken the message line), a crate's absorption, a delivery, a world wrap, the mission
// banner, the finale with its line of the mission's time (a new best, and a time beside the
// best), the step line once a crate is aboard, the flames at rest and at full thrust, the best
// run's ghost beside the ship and a delivery's split against it, the compass on a box above, the
// ship in the great ring's tube with the chase camera still outside it and then in it too, and
// the sky straight at each pole; the order the sky is drawn in among the rest, and that it leaves
// no pixel to the colour the game no longer clears; and the records' lines read back as text.
// Every state is set up directly on the game's own objects, then drawn for a fixed number of
// frames. With KORVANE_ACCEPT_VISUALS=1 the pictures become the new references.
#include "tests/visual/ReferenceImage.h"
#include "tests/visual/VisualGame.h"

#include "tests/ServedMarkers.h"
#include "tests/window/GameSession.h"
#include "tests/window/RunFolder.h"

#include "flow/ExtendedCamera.h"
#include "ghost/GhostRun.h"
#include "ship/EngineFlames.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"
#include "common/Hud.h"
#include "common/MediaNames.h"
#include "common/NodePosition.h"
#include "common/PlayerFile.h"
#include "common/SceneNames.h"

#include <OgreCamera.h>
#include <OgreRenderObjectListener.h>
#include <OgreRenderQueueListener.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace visual;

namespace {

// Frames drawn before a still picture is taken: the overlays and the lights are steady and
// the engine trails have filled out (a sprite lives under half a second).
constexpr int STEADY_FRAMES = 40;
// A crate's absorption and a delivery's animation run per frame; these frames show them half done.
constexpr int HALF_ABSORPTION_FRAMES = 20;
constexpr int ABSORPTION_FRAMES = 50;
constexpr int HALF_DELIVERY_FRAMES = 20;
// The delivery animation's end, with a few frames for the served marker to show.
constexpr int DELIVERY_FRAMES = 50;
// Over three seconds into the finale: the ship rides towards the open portal while the
// fireworks' second bursts open round it.
constexpr int FINALE_FRAMES = 200;
// Frames after the wrap: the chase camera has barely started after the ship.
constexpr int AFTER_WRAP_FRAMES = 2;

// Cruising: the throttle held from this speed up to Navigator's top speed.
constexpr int NAVIGATOR_CRUISE_SPEED = 900;
// Under a malus the ship coasts this slowly, so the chase camera stays close enough to show it.
constexpr int MALUS_COAST_SPEED = 200;
// In front of the stargate, nose on its centre: the gates and the marker ring fill the view.
const Ogre::Vector3 STARGATE_VIEW(0, 0, -2600);
// Just inside the world's +Z face, nose out: the next frame's move crosses it.
const Ogre::Vector3 BEFORE_WRAP(0, 0, 10990);
// Out in the open, the sky behind: where the engines' flames read best.
const Ogre::Vector3 OPEN_SPACE(0, 4000, -9000);
// A box well above the ship and a little ahead: the compass says so and points up.
constexpr const char* BOX_ABOVE = "cassa5";
const Ogre::Vector3 ABOVE_THE_SHIP(0, 900, 100);
// Above the course's cube of crates and boxes.
constexpr float POLE_VIEW_HEIGHT = 7000.0f;
// The crate taken in the absorption: ahead of the nose, inside the pickup sphere.
constexpr int ABSORBED_CRATE = 3;
const Ogre::Vector3 CRATE_AHEAD(0, 0, 200);
// Open markers this much darker are a change the comparison must see.
constexpr float SUBTLE_DARKENING = 0.85f;
// The best run's ghost beside the ship, in the ship's own frame: to its left and a little ahead,
// where the chase camera shows both.
const Ogre::Vector3 GHOST_BESIDE_SHIP(70, 10, 90);
// Longer than any picture's frames: the ghost is still racing when it is taken.
constexpr std::uint32_t GHOST_RUN_MILLISECONDS = 60000;
constexpr std::uint32_t GHOST_FIRST_DELIVERY_MILLISECONDS = 3000;
// Where the ship stands to deliver: well inside the delivery range, and low enough that its
// nose ray still meets the marker while the chase view shows the marker above the ship.
const Ogre::Vector3 DELIVERY_STANCE(0, -70, -500);

// A player's file with a best time, as the game writes it; the game reads it at start-up.
std::string playerFileWithBest(unsigned seconds)
{
    return "[Records]\nBestTimeSeconds = " + std::to_string(seconds) +
           "\nBestTimeDate = 2026-12-01\nFinishedMissions = 3\n";
}
constexpr unsigned SEEDED_BEST_SECONDS = 95;
// The pictures hold the play clock at zero, so a finished mission's time is given.
constexpr unsigned FASTER_MISSION_SECONDS = 73;
constexpr unsigned SLOWER_MISSION_SECONDS = 128;

// ---- ways into a state, built from the game's own calls ------------------------------------

void placeShip(VisualGame& game, const Ogre::Vector3& where)
{
    game.ship().shipNode->setPosition(where);
    game.ship().shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
    game.settleCamera();
}

// Navigator mode, with no drag: the ship keeps the speed it is given.
void coast(VisualGame& game, int frames)
{
    game.ship().speed = MALUS_COAST_SPEED;
    game.frames(frames);
}

// Navigator mode with the throttle open: the engines flame and the chase camera lags.
void cruise(VisualGame& game, int frames)
{
    game.ship().speed = NAVIGATOR_CRUISE_SPEED;
    game.mouse.hold(OIS::MB_Left);
    game.frames(frames);
    game.mouse.release(OIS::MB_Left);
}

void playAt(VisualGame& game, const Ogre::Vector3& where)
{
    game.enterPlay();
    placeShip(game, where);
}

// Precision mode, level, as after the Space key's levelling.
void precisionAt(VisualGame& game, const Ogre::Vector3& where)
{
    playAt(game, where);
    Navicella& ship = game.ship();
    ship.pilotMode = ship::PRECISION_MODE;
    ship.applyPrecisionPreset();
}

void pickUpCrateAhead(VisualGame& game)
{
    Navicella& ship = game.ship();
    game.sceneMgr()->getSceneNode(scene::crateNode(ABSORBED_CRATE))->setPosition(ship.shipNode->getPosition() + CRATE_AHEAD);
    game.click(OIS::MB_Left);
    EXPECT_TRUE(ship.crateShrinking) << "the crate ahead was not picked up";
}

int firstOpenMarker(VisualGame& game)
{
    for (int i = 0; i < MARKER_COUNT; ++i)
        if (game.markerFlags()[i]) return i;
    return -1;
}

// Carrying an absorbed crate, the ship stops in front of the marker and delivers to it.
void deliverTo(VisualGame& game, int marker)
{
    pickUpCrateAhead(game);
    game.frames(ABSORPTION_FRAMES);
    const Ogre::Vector3 target = worldPosition(game.sceneMgr()->getSceneNode(std::to_string(marker)));
    placeShip(game, target + DELIVERY_STANCE);
    game.click(OIS::MB_Right);
    EXPECT_TRUE(game.ship().delivering) << "no delivery to marker " << marker;
}

// The one open marker left is served: the mission banner shows while the animation runs.
void startLastDelivery(VisualGame& game)
{
    precisionAt(game, STARGATE_VIEW);
    const int last = firstOpenMarker(game);
    serveAllMarkersBut(game.sceneMgr(), game.markerFlags(), last);
    deliverTo(game, last);
}

void playFinale(VisualGame& game)
{
    startLastDelivery(game);
    for (int i = 0; i < DELIVERY_FRAMES && !game.listener().missionAccomplished; ++i) game.frames(1);
    EXPECT_TRUE(game.listener().missionAccomplished) << "the last delivery did not end the mission";
    game.frames(FINALE_FRAMES);
}

// The finale as above, the mission counted as finished in this many seconds of play.
std::function<void(VisualGame&)> finaleAfter(unsigned seconds)
{
    return [seconds](VisualGame& game) {
        // Counted once: the last delivery's own count, at the held clock, then does nothing.
        game.listener().records.finishMission(seconds);
        playFinale(game);
    };
}

// The camera alone on the world's Y axis, high above (or far below) the course, looking
// straight up (or down) it, where a sphere mapped by latitude has its poles. It leaves the
// chase rig for a node of its own, as in the finale, so nothing moves or turns it.
void lookAlongY(VisualGame& game, float sign)
{
    game.enterPlay();
    Ogre::Camera* camera = game.chaseCamera().camera;
    camera->getParentSceneNode()->detachObject(camera);
    Ogre::SceneNode* viewpoint = game.sceneMgr()->getRootSceneNode()->createChildSceneNode(
        Ogre::Vector3(0, sign * POLE_VIEW_HEIGHT, 0),
        Ogre::Quaternion(Ogre::Degree(90.0f * sign), Ogre::Vector3::UNIT_X));
    viewpoint->attachObject(camera);
    game.frames(STEADY_FRAMES);
}

// The engines at the given speed, the throttle held if any, the chase camera come to rest
// behind the ship for the picture, so the two flames are seen alike.
void flamesAt(VisualGame& game, bool fullThrust)
{
    playAt(game, OPEN_SPACE);
    Navicella& ship = game.ship();
    if (fullThrust) {
        ship.speed = ship.maxSpeed;
        game.mouse.hold(OIS::MB_Left);
    }
    game.frames(STEADY_FRAMES);
    game.settleCamera();
    game.frames(1);
    game.mouse.release(OIS::MB_Left);
}

// A best run's ghost holding still beside where the ship stands (as placeShip leaves it), its
// flames at rest as the game sets them; its first delivery at the given play time, if any.
void raceGhostBeside(VisualGame& game, const Ogre::Vector3& shipAt, std::uint32_t firstDelivery = 0)
{
    GhostPose pose;
    pose.position = shipAt + GHOST_BESIDE_SHIP;
    GhostRun best = GhostRun::holding(pose, GHOST_RUN_MILLISECONDS);
    if (firstDelivery > 0) best.addDelivery(firstDelivery);
    PFrameListener& listener = game.listener();
    listener.ghost.raceAgainst(std::move(best));
    for (Ogre::ParticleSystem* flame : listener.ghost.copy().flames()) EngineFlames::burnAtRest(flame);
}

// Coasting before the stargate with the malus just taken.
std::function<void(VisualGame&)> underMalus(void (Navicella::*activate)())
{
    return [activate](VisualGame& game) {
        playAt(game, STARGATE_VIEW);
        (game.ship().*activate)();
        coast(game, STEADY_FRAMES);
    };
}

// Past a mode switch's two seconds under the malus: the message line is empty again and the tag
// still names the malus over its countdown.
constexpr int PAST_MODE_MESSAGE_FRAMES = 150;

std::function<void(VisualGame&)> modeSwitchedUnderMalus(void (Navicella::*activate)())
{
    return [activate](VisualGame& game) {
        underMalus(activate)(game);
        game.press(OIS::KC_SPACE);
        EXPECT_EQ(game.ship().pilotMode, ship::PRECISION_MODE) << "Space did not switch the mode";
        game.frames(PAST_MODE_MESSAGE_FRAMES);
        EXPECT_TRUE(game.ship().malusActive) << "the malus ran out before the picture";
    };
}

// Flying straight on from the start along +Z, the ship meets the ring's tube: here the ship is in
// the tube while the chase camera behind it is still outside, then both are in.
const Ogre::Vector3 SHIP_IN_THE_RING_WALL(0, 0, 9550);
const Ogre::Vector3 CAMERA_IN_THE_RING_WALL(0, 0, 9800);

void shipInTheRing(VisualGame& game, const Ogre::Vector3& where)
{
    playAt(game, where);
    game.frames(STEADY_FRAMES);
}

// ---- the states ------------------------------------------------------------------------------

struct VisualState {
    const char* name;
    std::function<void(VisualGame&)> reach;
    WindowSize window = STANDARD_WINDOW;
    // The player's file the game starts with; none when empty, as for a new player.
    std::string playerFile = std::string();
};

const VisualState STATES[] = {
    {"title", [](VisualGame& game) { game.frames(STEADY_FRAMES); }},
    {"title_best_time", [](VisualGame& game) { game.frames(STEADY_FRAMES); }, STANDARD_WINDOW,
     playerFileWithBest(SEEDED_BEST_SECONDS)},
    {"controls",
     [](VisualGame& game) {
         game.press(OIS::KC_RETURN);
         game.frames(STEADY_FRAMES);
     }},
    {"play_at_rest",
     [](VisualGame& game) {
         game.enterPlay();
         game.settleCamera();
         game.frames(STEADY_FRAMES);
     }},
    {"cruising",
     [](VisualGame& game) {
         playAt(game, STARGATE_VIEW);
         cruise(game, STEADY_FRAMES);
     }},
    {"malus_turbo", underMalus(&Navicella::activateTurbo)},
    {"malus_drunk", underMalus(&Navicella::activateDrunk)},
    {"malus_pig", underMalus(&Navicella::activatePig)},
    {"malus_pig_wide", underMalus(&Navicella::activatePig), WIDE_WINDOW},
    {"malus_power_loss", underMalus(&Navicella::activatePowerLoss)},
    {"malus_blindness", underMalus(&Navicella::activateBlindness)},
    {"malus_named_after_mode_switch", modeSwitchedUnderMalus(&Navicella::activateDrunk)},
    {"absorption",
     [](VisualGame& game) {
         precisionAt(game, STARGATE_VIEW);
         pickUpCrateAhead(game);
         game.frames(HALF_ABSORPTION_FRAMES);
     }},
    {"delivery",
     [](VisualGame& game) {
         precisionAt(game, STARGATE_VIEW);
         deliverTo(game, firstOpenMarker(game));
         game.frames(DELIVERY_FRAMES);
     }},
    {"world_wrap",
     [](VisualGame& game) {
         playAt(game, BEFORE_WRAP);
         cruise(game, 1 + AFTER_WRAP_FRAMES);
         EXPECT_LT(game.ship().shipNode->getPosition().z, 0.0f) << "the ship did not wrap";
     }},
    {"mission_banner",
     [](VisualGame& game) {
         startLastDelivery(game);
         game.frames(HALF_DELIVERY_FRAMES);
     }},
    {"finale", playFinale},
    {"finale_new_best", finaleAfter(FASTER_MISSION_SECONDS), STANDARD_WINDOW,
     playerFileWithBest(SEEDED_BEST_SECONDS)},
    {"finale_time_beside_best", finaleAfter(SLOWER_MISSION_SECONDS), STANDARD_WINDOW,
     playerFileWithBest(SEEDED_BEST_SECONDS)},
    {"step_line",
     [](VisualGame& game) {
         precisionAt(game, STARGATE_VIEW);
         pickUpCrateAhead(game);
         game.frames(ABSORPTION_FRAMES);
     }},
    {"flames_at_rest", [](VisualGame& game) { flamesAt(game, false); }},
    {"flames_full_thrust", [](VisualGame& game) { flamesAt(game, true); }},
    {"ghost_beside_ship",
     [](VisualGame& game) {
         playAt(game, OPEN_SPACE);
         raceGhostBeside(game, OPEN_SPACE);
         game.frames(STEADY_FRAMES);
     }},
    // The play clock held at zero, this run's first delivery is the best run's time ahead of it;
    // the ghost hidden by its key, the split is still told.
    {"ghost_split",
     [](VisualGame& game) {
         precisionAt(game, STARGATE_VIEW);
         const int marker = firstOpenMarker(game);
         raceGhostBeside(game, worldPosition(game.sceneMgr()->getSceneNode(std::to_string(marker))) + DELIVERY_STANCE,
                         GHOST_FIRST_DELIVERY_MILLISECONDS);
         game.press(OIS::KC_V);
         EXPECT_FALSE(game.listener().ghost.shown());
         deliverTo(game, marker);
         game.frames(HALF_DELIVERY_FRAMES);
         EXPECT_EQ(captionOf(media::STEP_ELEMENT),
                   "DELIVERED — " + std::to_string(game.ship().facts().openMarkers) + " LEFT  −3 s");
     }},
    {"compass_above",
     [](VisualGame& game) {
         precisionAt(game, OPEN_SPACE);
         Navicella& ship = game.ship();
         game.sceneMgr()->getSceneNode(BOX_ABOVE)->setPosition(ship.shipNode->getPosition() + ABOVE_THE_SHIP);
         game.frames(STEADY_FRAMES);
     }},
    {"ship_in_the_ring", [](VisualGame& game) { shipInTheRing(game, SHIP_IN_THE_RING_WALL); }},
    {"ship_and_camera_in_the_ring", [](VisualGame& game) { shipInTheRing(game, CAMERA_IN_THE_RING_WALL); }},
    {"sky_north_pole", [](VisualGame& game) { lookAlongY(game, 1.0f); }},
    {"sky_south_pole", [](VisualGame& game) { lookAlongY(game, -1.0f); }},
};

// Failure messages and test lists name the state, not its bytes.
void PrintTo(const VisualState& state, std::ostream* out)
{
    *out << state.name;
}

const VisualState& stateNamed(std::string_view name)
{
    for (const VisualState& state : STATES)
        if (name == state.name) return state;
    throw std::invalid_argument("no visual state " + std::string(name));
}

// The state's picture, drawn in a game of its own; `change` runs on the fresh game first.
window::Image draw(const window::RunFolder& folder, const VisualState& state,
                   const std::function<void(VisualGame&)>& change = {})
{
    if (!state.playerFile.empty()) folder.write(PlayerFile::FILE_NAME, state.playerFile);
    VisualGame game(folder, state.window);
    if (!game.ready()) {
        ADD_FAILURE() << "no X server or window; see " << folder.outputDir();
        return {};
    }
    if (change) change(game);
    state.reach(game);
    return game.capture();
}

window::Image referenceOf(const VisualState& state)
{
    const std::string path = referencePath(state.name);
    return std::filesystem::exists(path) ? window::Image::loadPng(path) : window::Image();
}

class VisualTest : public ::testing::TestWithParam<VisualState> {};

TEST_P(VisualTest, MatchesReference)
{
    const VisualState& state = GetParam();
    window::RunFolder folder(window::currentTestName());
    const window::Image picture = draw(folder, state);
    ASSERT_FALSE(picture.empty());
    const std::string actualPath = folder.outputDir() + "/actual.png";
    ASSERT_TRUE(picture.savePng(actualPath));

    const std::string reference = referencePath(state.name);
    const window::Image expected = referenceOf(state);
    if (acceptMode()) {
        // A picture that has not changed keeps its file: the encoder stamps the time into
        // every PNG it writes, and the history should only hold real changes.
        if (!expected.empty() && identical(picture, expected)) return;
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_TRUE(picture.savePng(reference)) << "cannot write " << reference;
        return;
    }
    ASSERT_FALSE(expected.empty()) << "no reference picture " << reference
                                   << " (tests/visual/accept.sh makes it from " << actualPath << ")";
    ASSERT_TRUE(picture.width() == expected.width() && picture.height() == expected.height())
        << state.name << ": drawn " << picture.width() << "x" << picture.height() << ", reference "
        << expected.width() << "x" << expected.height() << "\n  actual: " << actualPath;
    const Difference difference = compare(picture, expected);
    if (withinTolerance(difference)) return;
    const std::string referenceCopy = folder.outputDir() + "/reference.png";
    const std::string mapPath = folder.outputDir() + "/difference.png";
    std::filesystem::copy_file(reference, referenceCopy, std::filesystem::copy_options::overwrite_existing);
    difference.map.savePng(mapPath);
    ADD_FAILURE() << state.name << ": " << describe(difference) << "\n  actual:     " << actualPath
                  << "\n  reference:  " << referenceCopy << "\n  difference: " << mapPath;
}

INSTANTIATE_TEST_SUITE_P(States, VisualTest, ::testing::ValuesIn(STATES),
                         [](const ::testing::TestParamInfo<VisualState>& info) { return info.param.name; });

// ---- the records' lines read back as a player reads them -------------------------------------
// The player's best time and a mission's time are read at a glance: text recognition, which
// reads far worse than an eye, must read each line exactly from the picture the game draws.

struct RecordLine {
    const char* state;
    // Where the line's plate stands, in fractions of the window.
    window::Region plate;
    const char* text;
};

// A busy machine may take its time over one picture.
constexpr std::chrono::milliseconds TOOL_TIMEOUT(60000);
// Just inside each plate's edges.
constexpr window::Region TITLE_BEST_TIME_PLATE{0.31f, 0.616f, 0.69f, 0.666f};
// The finale's plate is as wide as its line.
constexpr window::Region FINALE_NEW_BEST_PLATE{0.335f, 0.298f, 0.665f, 0.345f};
constexpr window::Region FINALE_BESIDE_BEST_PLATE{0.312f, 0.3f, 0.69f, 0.345f};

const RecordLine RECORD_LINES[] = {
    {"title", TITLE_BEST_TIME_PLATE, "No best time yet"},
    {"title_best_time", TITLE_BEST_TIME_PLATE, "Best time: 95 s"},
    {"finale_new_best", FINALE_NEW_BEST_PLATE, "New best time: 73 s"},
    {"finale_time_beside_best", FINALE_BESIDE_BEST_PLATE, "Time: 128 s (best 95 s)"},
};

void PrintTo(const RecordLine& line, std::ostream* out)
{
    *out << line.state;
}

// The letters of a text without its gaps: the recogniser judges a narrow gap by its own
// measure, and a letter it reads is what counts.
std::string withoutGaps(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    return text;
}

std::string textIn(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RecordLineTest : public ::testing::TestWithParam<RecordLine> {};

TEST_P(RecordLineTest, ReadsBackExactly)
{
    if (acceptMode()) GTEST_SKIP() << "references are being written";
    const RecordLine& line = GetParam();
    window::RunFolder folder(window::currentTestName());
    const window::Image picture = draw(folder, stateNamed(line.state));
    ASSERT_FALSE(picture.empty());
    const std::string shot = folder.outputDir() + "/actual.png";
    const std::string plate = folder.outputDir() + "/plate.png";
    ASSERT_TRUE(picture.savePng(shot));
    const int left = static_cast<int>(line.plate.left * picture.width());
    const int top = static_cast<int>(line.plate.top * picture.height());
    const int width = static_cast<int>((line.plate.right - line.plate.left) * picture.width());
    const int height = static_cast<int>((line.plate.bottom - line.plate.top) * picture.height());
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(left) + "+" + std::to_string(top);
    // Twice the size: the recogniser is made for print, with letters taller than the HUD's.
    ASSERT_EQ(window::runTool({"convert", shot, "-crop", geometry, "+repage", "-resize", "200%", plate}, {},
                              TOOL_TIMEOUT), 0);
    // One line of text; the recogniser's own data, nothing learnt from the game. On one thread:
    // its threads wait for each other by spinning, which a busy machine turns into minutes.
    const std::string read = folder.outputDir() + "/plate";
    ASSERT_EQ(window::runTool({"tesseract", plate, read, "--psm", "7"}, {{"OMP_THREAD_LIMIT", "1"}}, TOOL_TIMEOUT), 0);
    EXPECT_EQ(withoutGaps(textIn(read + ".txt")), withoutGaps(line.text)) << "read from " << plate;
}

INSTANTIATE_TEST_SUITE_P(Lines, RecordLineTest, ::testing::ValuesIn(RECORD_LINES),
                         [](const ::testing::TestParamInfo<RecordLine>& info) { return info.param.state; });

// ---- the tolerance catches what a player would notice ---------------------------------------
// The renderer repeats itself to the bit, so the tolerance only absorbs what another CPU's
// code generation might change; these small but real changes must still fail against the
// unchanged state's reference.

struct Change {
    const char* name;
    const char* state;
    std::function<void(VisualGame&)> apply;
};

void darkenMaterial(const char* name, float factor)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name);
    for (Ogre::Technique* technique : material->getTechniques()) {
        for (Ogre::Pass* pass : technique->getPasses()) {
            pass->setAmbient(pass->getAmbient() * factor);
            pass->setDiffuse(pass->getDiffuse() * factor);
            pass->setSelfIllumination(pass->getSelfIllumination() * factor);
        }
    }
}

const Change CHANGES[] = {
    {"ship_hidden", "play_at_rest", [](VisualGame& game) { game.ship().shipEntity->setVisible(false); }},
    {"one_marker_served", "cruising",
     [](VisualGame& game) {
         game.sceneMgr()->getEntity(scene::MARKER_ENTITY_PREFIX + std::to_string(firstOpenMarker(game)))
             ->setMaterialName(media::VISITED_MATERIAL);
     }},
    {"open_markers_darker", "cruising",
     [](VisualGame&) { darkenMaterial(media::MARKER_OWN_MATERIAL, SUBTLE_DARKENING); }},
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.name;
}

class VisualToleranceTest : public ::testing::TestWithParam<Change> {};

TEST_P(VisualToleranceTest, ChangeFailsTheComparison)
{
    if (acceptMode()) GTEST_SKIP() << "references are being written";
    const Change& change = GetParam();
    const VisualState& state = stateNamed(change.state);
    const window::Image expected = referenceOf(state);
    ASSERT_FALSE(expected.empty()) << "no reference picture for " << state.name;
    window::RunFolder folder(window::currentTestName());
    const window::Image picture = draw(folder, state, change.apply);
    ASSERT_FALSE(picture.empty());
    picture.savePng(folder.outputDir() + "/changed.png");
    const Difference difference = compare(picture, expected);
    EXPECT_FALSE(withinTolerance(difference)) << change.name << " passes as " << state.name << ": "
                                              << describe(difference);
}

INSTANTIATE_TEST_SUITE_P(Changes, VisualToleranceTest, ::testing::ValuesIn(CHANGES),
                         [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

// ---- the sky fills only what the world leaves empty -------------------------------------------
// On a software renderer each of the sky's pixels costs as much as any other, so it is drawn after
// the solid world (and skipped wherever the world already stands) but before everything that
// shows what is behind it (flames, sparks, the portal, a see-through hull or crate), which would
// otherwise be painted over. The pictures above show the look is kept; this shows the order.

class DrawingOrder : public Ogre::RenderObjectListener, public Ogre::RenderQueueListener {
public:
    void renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String&, bool&) override { group = queueGroupId; }
    void notifyRenderSingleObject(Ogre::Renderable*, const Ogre::Pass* pass, const Ogre::AutoParamDataSource*,
                                  const Ogre::LightList*, bool) override
    {
        if (group != Ogre::RENDER_QUEUE_MAIN) return;
        if (pass->getParent()->getParent()->getName() == media::BACKDROP_OWN_MATERIAL) order += 'S';
        else order += pass->isTransparent() ? 'T' : 'O';
    }
    // One letter a draw in the world's queue: O solid, S the sky, T what shows through.
    std::string order;

private:
    Ogre::uint8 group = 0;
};

class SkyDrawingOrderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SkyDrawingOrderTest, ComesAfterTheSolidWorldAndBeforeWhatShowsThrough)
{
    const VisualState& state = stateNamed(GetParam());
    window::RunFolder folder(window::currentTestName());
    VisualGame game(folder, state.window);
    ASSERT_TRUE(game.ready()) << "no X server or window; see " << folder.outputDir();
    state.reach(game);
    DrawingOrder drawn;
    game.sceneMgr()->addRenderObjectListener(&drawn);
    game.sceneMgr()->addRenderQueueListener(&drawn);
    game.frames(1);
    game.sceneMgr()->removeRenderQueueListener(&drawn);
    game.sceneMgr()->removeRenderObjectListener(&drawn);

    // The sky is one draw for each of its faces in view.
    ASSERT_NE(drawn.order.find('S'), std::string::npos) << drawn.order;
    const std::size_t firstSky = drawn.order.find('S'), lastSky = drawn.order.rfind('S');
    EXPECT_EQ(drawn.order.find('O', firstSky), std::string::npos) << "something solid drawn over the sky: " << drawn.order;
    EXPECT_EQ(drawn.order.substr(0, lastSky).find('T'), std::string::npos)
        << "something see-through drawn under the sky: " << drawn.order;
    // The states chosen have both kinds in view, so the order is really tested.
    EXPECT_NE(drawn.order.find('O'), std::string::npos) << drawn.order;
    EXPECT_NE(drawn.order.find('T'), std::string::npos) << drawn.order;
}

// At rest (the hull and the flames), a crate being absorbed (its fire), and the finale (the portal
// and the fireworks in front of the whole course).
INSTANTIATE_TEST_SUITE_P(States, SkyDrawingOrderTest, ::testing::Values("play_at_rest", "absorption", "finale"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- the sky covers every pixel ---------------------------------------------------------------
// The game clears no colour, because the sky is drawn wherever the world leaves the picture
// empty. With a loud colour cleared under every frame, a pixel the sky missed would show it:
// the picture must be the same state's drawn plainly, by the same renderer in the same run, to
// the bit. In the views whose sky is least alike: the title, play at rest, just after a wrap,
// the finale's whole course, each pole.

const Ogre::ColourValue LOUD_CLEAR_COLOUR(1.0f, 0.0f, 1.0f);

class SkyCoverageTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SkyCoverageTest, LeavesNoPixelToTheClearColour)
{
    const VisualState& state = stateNamed(GetParam());
    // Each game in a run folder of its own: a game may write the player's file.
    const window::RunFolder plainFolder(window::currentTestName() + "_plain");
    const window::Image plain = draw(plainFolder, state);
    ASSERT_FALSE(plain.empty());
    const window::RunFolder folder(window::currentTestName());
    const window::Image loud = draw(folder, state, [](VisualGame& game) {
        Ogre::Viewport* viewport = game.viewport();
        viewport->setBackgroundColour(LOUD_CLEAR_COLOUR);
        viewport->setClearEveryFrame(true, viewport->getClearBuffers() | Ogre::FBT_COLOUR);
    });
    ASSERT_FALSE(loud.empty());
    plain.savePng(plainFolder.outputDir() + "/plain.png");
    loud.savePng(folder.outputDir() + "/loud_clear.png");
    EXPECT_TRUE(identical(loud, plain)) << state.name << " shows the clear colour somewhere: "
                                        << describe(compare(loud, plain));
}

INSTANTIATE_TEST_SUITE_P(States, SkyCoverageTest,
                         ::testing::Values("title", "play_at_rest", "world_wrap", "finale", "sky_north_pole",
                                           "sky_south_pole"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
