// World positions that are right at once. The engine refreshes a child's derived transform
// only in the next scene-graph update, so a child read right after its parent moved is stale.
#pragma once

#include <OgreVector.h>

namespace Ogre {
class Node;
}

Ogre::Vector3 worldPosition(const Ogre::Node* node);
