// The engine trails burn as hard as the ship is pushed: small and dim at rest, long and bright
// near the top speed of the moment (turbo's included), weak under power loss, and never jumping
// from one to the other. It reads the speed and the malus from the ship's facts of the frame and
// touches only the trails' emitters and sprite size; which trails burn stays the ship's affair.
#pragma once

#include <OgreColourValue.h>
#include <OgrePrerequisites.h>

class Navicella;

class EngineFlames {
public:
    EngineFlames();
    EngineFlames(const EngineFlames&) = delete;
    EngineFlames& operator=(const EngineFlames&) = delete;

    // The ship whose trails follow its throttle, from rest; until then nothing changes.
    void watch(Navicella* ship);
    // Once per play frame, after the ship has moved.
    void update(float elapsedSeconds);

    // How hard the engines burn now, 0 at rest to 1 at full thrust.
    float level() const { return burn; }
    // Where the flames head for at the ship's present speed and maluses.
    float goal() const;
    // Sets another trail of the same template as the ship's burn at rest (the ghost's flames),
    // once the ship is watched.
    void burnAtRest(Ogre::ParticleSystem* trail) const;

private:
    void apply();
    void shape(Ogre::ParticleSystem* trail, float burnLevel) const;

    Navicella* ship;
    float burn;
    // The trail template's own values: the flame at full thrust.
    Ogre::Real fullVelocityMin, fullVelocityMax;
    Ogre::Real fullLifeMin, fullLifeMax;
    Ogre::ColourValue fullColour;
    Ogre::Real fullWidth, fullHeight;
};
