// docs/playing.md's picture of the sound: a short scripted journey played in-process through the
// loopback ear (title, Enter twice, thrust, a mode switch, a pickup, a delivery, a malus, the
// finale), its whole mix written as a WAV file and each event's time written to standard error
// as "mark <seconds> <label>", and its loudness every tenth of a second as "loudness <seconds>
// <momentary LUFS> <short-term LUFS> <true peak dBTP>", for tools/sound-picture.sh to draw
// (standard output carries the game's own lines).
//
//   korvane_soundpicture <mix.wav>
#include "tests/MixMeter.h"
#include "tests/SoundEar.h"

#include "common/NodePosition.h"
#include "common/SceneNames.h"
#include "ship/MalusKinds.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace soundtest;

namespace {

struct Script {
    World& world;
    Ear& ear;
    Navicella& ship;
    std::vector<std::pair<double, std::string>> marks;

    double now() const { return static_cast<double>(ear.heard.size()) * FRAME_SECONDS; }
    void mark(const std::string& label) { marks.emplace_back(now(), label); }
    void run(double seconds) { ear.frames(static_cast<int>(seconds / FRAME_SECONDS)); }
    void press(OIS::KeyCode key, const std::string& label)
    {
        mark(label);
        world.keyboard.hold(key);
        ear.frame();
        world.keyboard.release(key);
    }
    void click(OIS::MouseButtonID button, const std::string& label)
    {
        mark(label);
        world.mouse.hold(button);
        ear.frame();
        world.mouse.release(button);
    }
    void placeNearShip(const std::string& name)
    {
        world.sceneMgr()->getSceneNode(name)->setPosition(ship.shipNode->getPosition() + Ogre::Vector3(0, 150, 0));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <mix.wav>\n", argv[0]);
        return 2;
    }
    std::srand(26);
    World world;
    Ear ear(world);
    Script script{world, ear, *world.ship(), {}};
    Navicella& ship = script.ship;
    for (const auto& entry : world.sceneMgr()->getMovableObjects("Entity")) {
        if (!ship::isPickable(entry.second->getQueryFlags())) continue;
        entry.second->getParentSceneNode()->setPosition(-9000, -9000, -9000);
    }
    script.mark("music");
    script.run(1.0);
    script.press(OIS::KC_RETURN, "Enter");
    script.run(2.1);
    script.press(OIS::KC_RETURN, "Enter: play");
    // Thrust in Navigator mode: the engine's note climbs.
    script.mark("thrust");
    world.mouse.hold(OIS::MB_Left);
    script.run(2.0);
    world.mouse.release(OIS::MB_Left);
    script.run(0.3);
    script.press(OIS::KC_SPACE, "mode switch");
    script.run(0.8);
    script.placeNearShip(scene::crateNode(3));
    script.mark("in reach");
    script.run(0.4);
    script.click(OIS::MB_Left, "pickup");
    script.run(1.2);
    // The crate aboard, the nose on the first open marker.
    int marker = 0;
    while (!world.markerFlags()[marker]) ++marker;
    ship.shipNode->setPosition(worldPosition(world.sceneMgr()->getSceneNode(scene::markerNode(marker))) -
                               Ogre::Vector3(0, 0, 500));
    ship.shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
    world.updateSceneGraph();
    script.mark("on target");
    script.run(0.5);
    script.click(OIS::MB_Right, "delivery");
    // The pickup's retry time over and the crate gone in: a malus box is taken next.
    script.run(1.5);
    script.placeNearShip(scene::malusNode("turbo", 0));
    script.run(0.1);
    script.click(OIS::MB_Left, "turbo malus");
    script.run(1.5);
    world.endLastDelivery();
    script.mark("finale");
    script.run(3.5);

    SF_INFO info{};
    info.samplerate = RATE_HZ;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    for (const FrameMix& mix : ear.heard)
        sf_writef_float(file, mix.samples.data(), static_cast<sf_count_t>(mix.samples.size() / 2));
    sf_close(file);
    for (const auto& [seconds, label] : script.marks) std::fprintf(stderr, "mark %.3f %s\n", seconds, label.c_str());
    constexpr double LOUDNESS_STEP_SECONDS = 0.1;
    for (const LoudnessPoint& point : loudnessCurve(interleaved(ear.heard, 0, ear.heard.size()), LOUDNESS_STEP_SECONDS))
        std::fprintf(stderr, "loudness %.3f %.2f %.2f %.2f\n", point.seconds, point.momentaryLufs, point.shortTermLufs,
                     point.truePeakDbtp);
    return 0;
}
