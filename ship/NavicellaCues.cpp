// What the ship is after and how many markers are still open: the rules' own facts, read by
// the instruments on screen.
#include "ship/Navicella.h"

#include "ship/MalusKinds.h"
#include "common/NodePosition.h"
#include "common/ObjectKind.h"
#include "common/SceneNames.h"

#include <OgreMovableObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <string>

using namespace ship;

namespace {
// Nearer wins; an exact tie goes to the name that sorts first, so the choice never flickers
// between frames or runs.
bool nearer(float distance, const std::string& name, const CompassTarget& best,
            const std::string& bestName)
{
    if (!best.node) return true;
    if (distance != best.distance) return distance < best.distance;
    return name < bestName;
}
}  // namespace

bool Navicella::carryingCrate() const
{
    return holding && !boxShrinking && !delivering;
}

int Navicella::openMarkerCount() const
{
    int open = 0;
    for (int i = 0; i < MARKER_COUNT; ++i) {
        if (markerFlags[i]) ++open;
    }
    return open;
}

CompassTarget Navicella::compassTarget()
{
    CompassTarget best;
    if (openMarkerCount() == 0) return best;
    const Ogre::Vector3 shipPosition = worldPosition(shipNode);
    std::string bestName;
    auto consider = [&](Ogre::SceneNode* node, const std::string& name, bool isMarker) {
        const Ogre::Vector3 position = worldPosition(node);
        const float distance = shipPosition.distance(position);
        if (!nearer(distance, name, best, bestName)) return;
        best = {node, position, distance, isMarker};
        bestName = name;
    };
    if (carryingCrate()) {
        // The flags, not the colour: a marker just served is still red while the crate goes in.
        for (int i = 0; i < MARKER_COUNT; ++i) {
            if (!markerFlags[i]) continue;
            // Zero-padded so that the tie-break follows the index, not the text.
            const std::string index = std::to_string(i);
            consider(sceneMgr->getSceneNode(index), std::string(2 - index.size(), '0') + index, true);
        }
    } else {
        // Crates and malus boxes alike: the compass must not tell them apart. A box being
        // absorbed has lost its entity to the fire, so it is no longer in the scene.
        for (const auto& entry : sceneMgr->getMovableObjects("Entity")) {
            Ogre::MovableObject* object = entry.second;
            if (!isPickable(object->getQueryFlags()) || !object->isInScene()) continue;
            consider(object->getParentSceneNode(), object->getName(), false);
        }
    }
    return best;
}
