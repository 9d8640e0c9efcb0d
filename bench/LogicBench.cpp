// What the game's own logic costs per frame, in-process and without drawing: one play frame of
// the frame listener with the ship's update, the same frame with the ship parked (the listener,
// chase camera, stargate spin, clock, particles and scene graph still run), and the ship's
// update alone. Four situations of play: cruising in Navigator mode, a pickup query every frame
// in Precision mode, a delivery ray every frame, and a malus counting down.
#include "tests/HeadlessEngine.h"

#include "flow/PFrameListener.h"
#include "ship/Navicella.h"
#include "ship/ShipTuning.h"

#include <OgreSceneNode.h>

#include <benchmark/benchmark.h>

namespace {
constexpr float FRAME_SECONDS = 1.0f / 60.0f;
// Frames run before timing, enough for the ship to reach cruising speed and trails to fill.
constexpr int SETTLE_FRAMES = 150;

enum class Situation { NavigatorCruise, PrecisionPickup, DeliveryRay, MalusRunning };

// Takes the ship's place in the frame listener: the same nodes for the chase camera, no update,
// and the facts the ship last left, so the instruments show the same scene.
class ParkedShip : public SceneObject {
public:
    explicit ParkedShip(const SceneObject& ship) : real(ship)
    {
        shipNode = ship.shipNode;
        sightNode = ship.sightNode;
        cameraNode = ship.cameraNode;
        shipEntity = ship.shipEntity;
        sceneMgr = ship.sceneMgr;
    }
    bool update(float, const ActionState&) override { return false; }
    const FrameFacts& facts() const override { return real.facts(); }

private:
    const SceneObject& real;
};

class PlayWorld {
public:
    explicit PlayWorld(Situation situation) : situation(situation), ship(*world.ship()), parked(ship)
    {
        listener = &world.startListener();
        enterPlay();
        switch (situation) {
        case Situation::NavigatorCruise:
            world.mouse.hold(OIS::MB_Left);
            break;
        case Situation::PrecisionPickup:
            // Far from every crate and box, so each query finds nothing to take and runs again.
            toPrecision();
            ship.shipNode->setPosition(9000, 9000, 9000);
            world.mouse.hold(OIS::MB_Left);
            break;
        case Situation::DeliveryRay:
            // Carrying a crate, aimed down the gate's axis: the ray crosses the ring and the
            // gates but no marker, so it is cast again every frame.
            toPrecision();
            ship.shipNode->setPosition(0, 0, -5000);
            ship.holding = true;
            world.mouse.hold(OIS::MB_Right);
            break;
        case Situation::MalusRunning:
            world.mouse.hold(OIS::MB_Left);
            world.keyboard.hold(OIS::KC_H);
            world.frame(FRAME_SECONDS);
            world.keyboard.release(OIS::KC_H);
            break;
        }
        for (int i = 0; i < SETTLE_FRAMES; ++i) {
            beforeFrame();
            world.frame(FRAME_SECONDS);
        }
    }

    // Keeps the situation from ending on its own however many frames are timed.
    void beforeFrame()
    {
        if (situation == Situation::PrecisionPickup) ship.pickupDelay = -1;
        if (situation == Situation::MalusRunning && ship.malusTime < ship::MALUS_TIME_FULL / 2) {
            ship.malusTime = ship::MALUS_TIME_FULL;
        }
    }

    // True while the frame still does what the situation is about.
    bool stillAsSet() const
    {
        switch (situation) {
        case Situation::NavigatorCruise: return ship.pilotMode == ship::NAVIGATOR_MODE && ship.speed > 0;
        case Situation::PrecisionPickup: return ship.pilotMode == ship::PRECISION_MODE && !ship.holding;
        case Situation::DeliveryRay: return ship.holding && !ship.delivering;
        case Situation::MalusRunning: return ship.malusActive && ship.turboOn;
        }
        return false;
    }

    void parkShip() { listener->ship = &parked; }

    World world;
    Situation situation;
    Navicella& ship;
    ParkedShip parked;
    PFrameListener* listener = nullptr;

private:
    // Through the screens the way a player goes: Enter on the title, Enter on the controls.
    void enterPlay()
    {
        world.keyboard.hold(OIS::KC_RETURN);
        world.frame(FRAME_SECONDS);
        listener->enterDelay = -1;  // past the lockout
        world.frame(FRAME_SECONDS);
        world.keyboard.release(OIS::KC_RETURN);
    }

    // Precision mode already levelled, as it is a moment after the switch.
    void toPrecision()
    {
        ship.pilotMode = ship::PRECISION_MODE;
        ship.applyPrecisionPreset();
        ship.levelRoll = false;
        ship.levelPitch = false;
        ship.controlsLocked = false;
        ship.modeChanged = false;
    }
};

void playFrame(benchmark::State& state, Situation situation, bool shipUpdate)
{
    PlayWorld play(situation);
    if (!play.listener || play.listener->screen != SCREEN_PLAY || !play.stillAsSet()) {
        state.SkipWithError("the situation could not be set up");
        return;
    }
    if (!shipUpdate) play.parkShip();
    for (auto _ : state) {
        play.beforeFrame();
        benchmark::DoNotOptimize(play.world.frame(FRAME_SECONDS));
    }
    if (!play.stillAsSet()) state.SkipWithError("the situation changed while it was timed");
}

void shipUpdate(benchmark::State& state, Situation situation)
{
    PlayWorld play(situation);
    if (!play.stillAsSet()) {
        state.SkipWithError("the situation could not be set up");
        return;
    }
    for (auto _ : state) {
        play.beforeFrame();
        benchmark::DoNotOptimize(play.ship.update(FRAME_SECONDS, play.world.actions()));
    }
    if (!play.stillAsSet()) state.SkipWithError("the situation changed while it was timed");
}
}  // namespace

#define KORVANE_SITUATION(name)                                                     \
    BENCHMARK_CAPTURE(playFrame, name##_withShip, Situation::name, true)            \
        ->Unit(benchmark::kMicrosecond);                                            \
    BENCHMARK_CAPTURE(playFrame, name##_shipSkipped, Situation::name, false)        \
        ->Unit(benchmark::kMicrosecond);                                            \
    BENCHMARK_CAPTURE(shipUpdate, name, Situation::name)->Unit(benchmark::kMicrosecond);

KORVANE_SITUATION(NavigatorCruise)
KORVANE_SITUATION(PrecisionPickup)
KORVANE_SITUATION(DeliveryRay)
KORVANE_SITUATION(MalusRunning)

BENCHMARK_MAIN();
