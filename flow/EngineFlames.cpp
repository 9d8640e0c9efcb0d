// Each trail's emitter and sprite size are set between a resting share of the trail template's
// values and the whole of them, by a burn level that eases toward the ship's throttle.
#include "flow/EngineFlames.h"

#include "ship/Navicella.h"
#include "ship/ShipTuning.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"

#include <OgreMath.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>

#include <algorithm>
#include <cmath>

namespace {
// At rest a flame keeps these shares of the full flame: its particles' speed and life (so its
// length), its colour (an additive sprite reads dimmer as it darkens) and its sprite size.
constexpr float REST_VELOCITY_SHARE = 0.3f;
constexpr float REST_LIFE_SHARE = 0.55f;
constexpr float REST_COLOUR_SHARE = 0.4f;
constexpr float REST_SIZE_SHARE = 0.6f;
// Under power loss the engines cannot burn harder than this, at any speed.
constexpr float POWER_LOSS_BURN = 0.3f;
// The burn eases toward its goal with this time constant (about a third of a second to go most
// of the way), so a flame grows and shrinks without a jump.
constexpr float EASE_TIME_SECONDS = 0.12f;
}  // namespace

EngineFlames::EngineFlames()
    : ship(nullptr), burn(0), fullVelocityMin(0), fullVelocityMax(0), fullLifeMin(0), fullLifeMax(0),
      fullWidth(0), fullHeight(0)
{
}

void EngineFlames::watch(Navicella* ship)
{
    this->ship = ship;
    const Ogre::ParticleSystem* trail =
        Ogre::ParticleSystemManager::getSingleton().getTemplate(media::TRAIL_TEMPLATE);
    const Ogre::ParticleEmitter* emitter = trail->getEmitter(0);
    fullVelocityMin = emitter->getMinParticleVelocity();
    fullVelocityMax = emitter->getMaxParticleVelocity();
    fullLifeMin = emitter->getMinTimeToLive();
    fullLifeMax = emitter->getMaxTimeToLive();
    fullColour = emitter->getColour();
    fullWidth = trail->getDefaultWidth();
    fullHeight = trail->getDefaultHeight();
    burn = goal();
    apply();
}

float EngineFlames::goal() const
{
    if (!ship) return 0;
    const FrameFacts& facts = ship->facts();
    if (facts.maxSpeed <= 0) return 0;
    const float throttle = std::clamp(float(facts.speed) / float(facts.maxSpeed), 0.0f, 1.0f);
    return facts.malusInForce == KIND_SLOWMOTION ? std::min(throttle, POWER_LOSS_BURN) : throttle;
}

void EngineFlames::update(float elapsedSeconds)
{
    if (!ship) return;
    const float target = goal();
    // Exact whatever the frame rate: the same burn after one long frame as after many short ones.
    burn = target + (burn - target) * std::exp(-std::max(elapsedSeconds, 0.0f) / EASE_TIME_SECONDS);
    apply();
}

void EngineFlames::apply()
{
    for (int i = 0; i < ship::TRAILS_PER_SIDE; ++i) {
        for (Ogre::ParticleSystem* trail : {ship->trailsSx[i], ship->trailsDx[i]}) shape(trail, burn);
    }
}

void EngineFlames::burnAtRest(Ogre::ParticleSystem* trail) const
{
    shape(trail, 0);
}

void EngineFlames::shape(Ogre::ParticleSystem* trail, float burnLevel) const
{
    auto share = [burnLevel](float rest) { return rest + (1 - rest) * burnLevel; };
    const float velocity = share(REST_VELOCITY_SHARE), life = share(REST_LIFE_SHARE);
    const float colour = share(REST_COLOUR_SHARE), size = share(REST_SIZE_SHARE);
    Ogre::ColourValue tint = fullColour * colour;
    tint.a = fullColour.a;
    Ogre::ParticleEmitter* emitter = trail->getEmitter(0);
    emitter->setParticleVelocity(fullVelocityMin * velocity, fullVelocityMax * velocity);
    emitter->setTimeToLive(fullLifeMin * life, fullLifeMax * life);
    emitter->setColour(tint);
    trail->setDefaultDimensions(fullWidth * size, fullHeight * size);
}
