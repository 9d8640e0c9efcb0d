// The ship's engine trails burn as hard as the ship is pushed: small and dim at rest, long and
// bright near the top speed of the moment (turbo's included), weak under power loss, and never
// jumping from one to the other. Part of the ship, the one writer of its trails' emitters and
// sprite size, run at the end of each of its frames from that frame's facts.
#pragma once

#include "ship/FrameFacts.h"
#include "ship/ShipTuning.h"

#include <OgreColourValue.h>
#include <OgrePrerequisites.h>

class EngineFlames {
public:
    EngineFlames();
    EngineFlames(const EngineFlames&) = delete;
    EngineFlames& operator=(const EngineFlames&) = delete;

    // The ship's trails, made from the trail template, burning at rest from now on; until then
    // nothing changes.
    void burnIn(Ogre::ParticleSystem* const (&left)[ship::TRAILS_PER_SIDE],
                Ogre::ParticleSystem* const (&right)[ship::TRAILS_PER_SIDE]);
    // Once per frame of the ship, after it has moved and noted its facts.
    void update(float elapsedSeconds, const FrameFacts& facts);

    // How hard the engines burn now, 0 at rest to 1 at full thrust.
    float level() const { return burn; }
    // Where the flames head for at these facts' speed and maluses.
    static float goal(const FrameFacts& facts);
    // Shapes another trail of the trail template as the ship's flames at rest (the ghost's).
    static void burnAtRest(Ogre::ParticleSystem* trail);

private:
    // The trail template's own values: the flame at full thrust.
    struct FullFlame {
        Ogre::Real velocityMin = 0, velocityMax = 0;
        Ogre::Real lifeMin = 0, lifeMax = 0;
        Ogre::ColourValue colour;
        Ogre::Real width = 0, height = 0;
    };
    static FullFlame templateFlame();
    static void shape(Ogre::ParticleSystem* trail, float burnLevel, const FullFlame& full);

    Ogre::ParticleSystem* trails[2 * ship::TRAILS_PER_SIDE] = {};
    float burn;
    FullFlame full;
};
