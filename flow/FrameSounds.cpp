// The sound of a frame, in order: the ears, the mute, the pause, the screens' music and cues,
// the finale, then in play the ship's events, its engine and the stargate's hum.
#include "flow/FrameSounds.h"

#include "audio/SoundStage.h"
#include "audio/SoundTuning.h"
#include "common/PlayerFile.h"
#include "common/SceneNames.h"
#include "flow/FinaleView.h"
#include "common/ObjectKind.h"
#include "ship/FrameFacts.h"
#include "ship/MalusKinds.h"
#include "ship/SceneObject.h"
#include "ship/ShipTuning.h"

#include <OgreCamera.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

using sound::Sound;

namespace {

// The engine note: its pitch runs from idle at a standstill to full at the Navigator's top
// speed and on past it under the turbo; its level rises with speed and with the thrust button.
constexpr float ENGINE_IDLE_PITCH = 0.6f;
constexpr float ENGINE_FULL_PITCH = 1.6f;
constexpr float ENGINE_FULL_SPEED_UNITS_PER_SECOND = float(ship::NAVIGATOR_MAX_SPEED);
constexpr float ENGINE_HIGHEST_PITCH = 2.4f;
constexpr float ENGINE_IDLE_LEVEL = 0.55f;
constexpr float ENGINE_THRUST_LEVEL_BOOST = 0.25f;
constexpr float ENGINE_THRUST_PITCH_SHARE = 1.06f;
constexpr float ENGINE_BRAKE_PITCH_SHARE = 0.94f;
constexpr float ENGINE_TURBO_PITCH_SHARE = 1.15f;
// Power loss lowers the note and roughens it: its pitch and level shake a few times a second.
constexpr float ENGINE_POWER_LOSS_PITCH_SHARE = 0.75f;
constexpr float ENGINE_ROUGH_PITCH_DEPTH = 0.06f;
constexpr float ENGINE_ROUGH_LEVEL_DEPTH = 0.3f;
constexpr float ENGINE_ROUGH_HERTZ = 7.0f;
// The malus ticks in each of its last whole seconds.
constexpr int MALUS_TICK_SECONDS = 3;

// A malus without its own stinger would start unheard: a new row of the malus table does not
// build until the sound table names its stinger.
constexpr bool everyMalusHasAStinger()
{
    for (const ship::MalusKind& kind : ship::MALUS_KINDS) {
        if (!sound::stingerOf(kind.code)) return false;
    }
    return true;
}
static_assert(everyMalusHasAStinger(), "every malus of ship::MALUS_KINDS has its stinger in sound::SOUND_FILES");

}  // namespace

void FrameSounds::attach(SoundStage* stage, Ogre::Camera* camera, Ogre::SceneManager* sceneMgr)
{
    this->stage = stage;
    this->camera = camera;
    stargate = sceneMgr->hasSceneNode(scene::STARGATE_NODE) ? sceneMgr->getSceneNode(scene::STARGATE_NODE) : nullptr;
}

void FrameSounds::hear(const Frame& frame)
{
    // 1. M: the toggle's panel runs on every screen, with or without a device, and a new
    // choice is kept at once.
    toggle.readKey(frame.muteKeyDown, frame.elapsedSeconds);
    if (!stage) return;
    // 2. The ears ride the camera.
    stage->placeListener(camera->getDerivedPosition(), camera->getDerivedOrientation());
    // 3. Muted, the mix is silent from this frame's sound on; else each bus at the player's
    // volume, which a change on the options panel sets for the next frame.
    stage->mute(toggle.muted());
    hearVolumes();
    // 4. Pause holds the effects and the loops; the music goes on.
    stage->pauseEffects(frame.paused);
    // 5. The music, quieter in play.
    stage->setLoop(Loop::Music, true, frame.inPlay ? sound::MUSIC_IN_PLAY_SHARE : 1.0f);
    // 6. Enter's confirmation, on the press that moved the screen on.
    if (frame.screenChanged) stage->playFlat(Sound::Confirm);
    // 7. The finale: the fanfare for the player, the fireworks where they burst.
    if (frame.finaleStarted) {
        stage->playFlat(Sound::Fanfare);
        stage->playAt(Sound::Fireworks, VICTORY_SPOT);
    }
    // 8. In play: what the ship did, its engine, the stargate's hum.
    if (frame.inPlay && !frame.paused && ship) {
        const FrameFacts& facts = ship->facts();
        hearShip(facts);
        runEngine(facts, frame.elapsedSeconds);
        if (stargate) stage->setLoop(Loop::StargateHum, true, 1, 1, stargate->_getDerivedPosition());
    }
    // 9. The sources that ride nodes follow them.
    stage->update(frame.elapsedSeconds);
}

void FrameSounds::hearVolumes()
{
    if (!file) return;
    // Told when the player's choice changes (and in the first frame), not every frame.
    const unsigned music = file->values().musicVolume;
    const unsigned effects = file->values().effectsVolume;
    if (music == heardMusicVolume && effects == heardEffectsVolume) return;
    // Percent of the full level, as the sound's amplitude: 50% is 6 dB down.
    const auto share = [](unsigned percent) { return static_cast<float>(percent) / static_cast<float>(FULL_VOLUME); };
    stage->setBusGain(sound::Bus::Music, share(music));
    stage->setBusGain(sound::Bus::Effects, share(effects));
    heardMusicVolume = music;
    heardEffectsVolume = effects;
}

void FrameSounds::hearShip(const FrameFacts& facts)
{
    const FrameEvents& happened = facts.happened;
    // The rules' events of this frame, each where it happened.
    if (happened.pickedUp == KIND_CRATE && happened.pickedFrom)
        stage->playAt(Sound::Pickup, happened.pickedFrom->_getDerivedPosition());
    if (happened.malusStarted) {
        if (const auto stinger = sound::stingerOf(*happened.malusStarted)) stage->playOn(*stinger, ship->shipNode);
    }
    if (happened.delivered) stage->playOn(Sound::Delivery, happened.delivered);
    if (happened.modeSwitched) stage->playFlat(Sound::ModeSwitch);
    if (happened.wrapped) stage->playFlat(Sound::WorldWrap);
    // A tick as each of the malus's last seconds begins.
    const int second = facts.malusSecondsShown;
    if (second != lastTickSecond && second >= 1 && second <= MALUS_TICK_SECONDS)
        stage->playFlat(Sound::MalusTick, 1 + sound::TICK_PITCH_RISE_PER_SECOND * static_cast<float>(MALUS_TICK_SECONDS - second));
    lastTickSecond = second;
    // The instruments' cues, once as each state begins and not again while it holds.
    const bool inReach = !facts.inReach.empty();
    const bool onTarget = facts.markerInRange.has_value();
    if (inReach && !wasInReach) stage->playFlat(Sound::InReach);
    if (onTarget && !wasOnTarget) stage->playFlat(Sound::OnTarget);
    wasInReach = inReach;
    wasOnTarget = onTarget;
}

void FrameSounds::runEngine(const FrameFacts& facts, float elapsedSeconds)
{
    engineClock += elapsedSeconds;
    const float speed = static_cast<float>(facts.happened.reversing ? facts.reverseSpeed : std::abs(facts.speed));
    const float share = speed / ENGINE_FULL_SPEED_UNITS_PER_SECOND;
    float pitch = ENGINE_IDLE_PITCH + (ENGINE_FULL_PITCH - ENGINE_IDLE_PITCH) * share;
    float level = ENGINE_IDLE_LEVEL + (1 - ENGINE_IDLE_LEVEL) * std::fmin(share, 1.0f);
    if (facts.happened.thrusting) {
        pitch *= ENGINE_THRUST_PITCH_SHARE;
        level += ENGINE_THRUST_LEVEL_BOOST;
    }
    if (facts.happened.braking) pitch *= ENGINE_BRAKE_PITCH_SHARE;
    if (facts.malusInForce == KIND_TURBO) pitch *= ENGINE_TURBO_PITCH_SHARE;
    if (facts.malusInForce == KIND_SLOWMOTION) {
        const float shake = std::sin(engineClock * ENGINE_ROUGH_HERTZ * Ogre::Math::TWO_PI) *
                            std::sin(engineClock * ENGINE_ROUGH_HERTZ * 1.7f * Ogre::Math::TWO_PI);
        pitch *= ENGINE_POWER_LOSS_PITCH_SHARE * (1 + ENGINE_ROUGH_PITCH_DEPTH * shake);
        level *= 1 - ENGINE_ROUGH_LEVEL_DEPTH * std::fabs(shake);
    }
    stage->setLoop(Loop::Engine, true, level, std::fmin(pitch, ENGINE_HIGHEST_PITCH), ship->shipNode->_getDerivedPosition());
}
