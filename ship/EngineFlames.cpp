// Each trail's emitter and sprite size are set between a resting share of the trail template's
// values and the whole of them, by a burn level that eases toward the ship's throttle.
#include "ship/EngineFlames.h"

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

EngineFlames::EngineFlames() : burn(0) {}

EngineFlames::FullFlame EngineFlames::templateFlame()
{
    const Ogre::ParticleSystem* trail =
        Ogre::ParticleSystemManager::getSingleton().getTemplate(media::TRAIL_TEMPLATE);
    const Ogre::ParticleEmitter* emitter = trail->getEmitter(0);
    FullFlame flame;
    flame.velocityMin = emitter->getMinParticleVelocity();
    flame.velocityMax = emitter->getMaxParticleVelocity();
    flame.lifeMin = emitter->getMinTimeToLive();
    flame.lifeMax = emitter->getMaxTimeToLive();
    flame.colour = emitter->getColour();
    flame.width = trail->getDefaultWidth();
    flame.height = trail->getDefaultHeight();
    return flame;
}

void EngineFlames::burnIn(Ogre::ParticleSystem* const (&left)[ship::TRAILS_PER_SIDE],
                          Ogre::ParticleSystem* const (&right)[ship::TRAILS_PER_SIDE])
{
    for (int i = 0; i < ship::TRAILS_PER_SIDE; ++i) {
        trails[2 * i] = left[i];
        trails[2 * i + 1] = right[i];
    }
    full = templateFlame();
    burn = 0;
    for (Ogre::ParticleSystem* trail : trails) shape(trail, burn, full);
}

float EngineFlames::goal(const FrameFacts& facts)
{
    if (facts.maxSpeed <= 0) return 0;
    const float throttle = std::clamp(float(facts.speed) / float(facts.maxSpeed), 0.0f, 1.0f);
    return facts.malusInForce == KIND_SLOWMOTION ? std::min(throttle, POWER_LOSS_BURN) : throttle;
}

void EngineFlames::update(float elapsedSeconds, const FrameFacts& facts)
{
    if (!trails[0]) return;
    const float target = goal(facts);
    // Exact whatever the frame rate: the same burn after one long frame as after many short ones.
    burn = target + (burn - target) * std::exp(-std::max(elapsedSeconds, 0.0f) / EASE_TIME_SECONDS);
    for (Ogre::ParticleSystem* trail : trails) shape(trail, burn, full);
}

void EngineFlames::burnAtRest(Ogre::ParticleSystem* trail)
{
    shape(trail, 0, templateFlame());
}

void EngineFlames::shape(Ogre::ParticleSystem* trail, float burnLevel, const FullFlame& full)
{
    auto share = [burnLevel](float rest) { return rest + (1 - rest) * burnLevel; };
    const float velocity = share(REST_VELOCITY_SHARE), life = share(REST_LIFE_SHARE);
    const float colour = share(REST_COLOUR_SHARE), size = share(REST_SIZE_SHARE);
    Ogre::ColourValue tint = full.colour * colour;
    tint.a = full.colour.a;
    Ogre::ParticleEmitter* emitter = trail->getEmitter(0);
    emitter->setParticleVelocity(full.velocityMin * velocity, full.velocityMax * velocity);
    emitter->setTimeToLive(full.lifeMin * life, full.lifeMax * life);
    emitter->setColour(tint);
    trail->setDefaultDimensions(full.width * size, full.height * size);
}
