// Marks mission markers served the way a finished delivery leaves them, for tests that start
// from a mission nearly done.
#pragma once

#include "ship/Navicella.h"
#include "common/MediaNames.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>

#include <string>

// Every open marker but `open` served: its flag down, no longer a target, in the served look.
inline void serveAllMarkersBut(Ogre::SceneManager* sceneMgr, bool* markerFlags, int open)
{
    for (int i = 0; i < MARKER_COUNT; ++i) {
        if (i == open || !markerFlags[i]) continue;
        markerFlags[i] = false;
        Ogre::Entity* marker = sceneMgr->getEntity(scene::MARKER_ENTITY_PREFIX + std::to_string(i));
        marker->removeQueryFlags(KIND_MARKER);
        marker->setMaterialName(media::VISITED_MATERIAL);
    }
}

// Every marker served and the last delivery's animation at its end: the ship reports the
// mission in its next update.
inline void stageLastDelivery(Navicella& ship, Ogre::SceneManager* sceneMgr, bool* markerFlags)
{
    for (int i = 0; i < MARKER_COUNT; ++i) markerFlags[i] = false;
    ship.missionAccomplished = true;
    ship.holding = true;
    ship.delivering = true;
    ship.markerEntity = sceneMgr->getEntity(scene::MARKER_ENTITY_PREFIX + std::string("0"));
    ship.ghostNode->setScale(5, 5, 5);
}
