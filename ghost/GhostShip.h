// The ghost in the scene: a faded, see-through copy of the ship with a flame at each engine, on
// a node of its own. Nothing looks for it: it has no kind in its query flags, so no pickup, ray
// or compass finds it, and nothing but the ghost's race moves it.
#pragma once

#include "ghost/GhostRun.h"

#include <OgrePrerequisites.h>

#include <vector>

class GhostShip {
public:
    GhostShip() = default;
    GhostShip(const GhostShip&) = delete;
    GhostShip& operator=(const GhostShip&) = delete;

    // Makes the copy, hidden until it is placed.
    void build(Ogre::SceneManager* sceneMgr);

    // Where the ghost flies now, and how much of it is left: 1 in the race, down to 0 as it fades
    // out, and hidden at 0 or when the player has it hidden.
    void place(const GhostPose& pose, float presence, bool shown);
    void hide();

    Ogre::SceneNode* shipNode() const { return node; }
    // The two flames, which the caller sizes (they burn at rest).
    const std::vector<Ogre::ParticleSystem*>& flames() const { return flameSystems; }

private:
    void burn(bool on);

    Ogre::SceneNode* node = nullptr;
    std::vector<Ogre::MaterialPtr> materials;
    std::vector<Ogre::ParticleSystem*> flameSystems;
    float presenceShown = -1;
    bool isVisible = false;
    bool flamesBurning = true;
};
