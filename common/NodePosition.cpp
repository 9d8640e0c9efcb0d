// Composes the local transforms from the node up to the root, touching no engine cache.
#include "common/NodePosition.h"

#include <OgreNode.h>

Ogre::Vector3 worldPosition(const Ogre::Node* node)
{
    Ogre::Vector3 position = node->getPosition();
    for (const Ogre::Node* parent = node->getParent(); parent; parent = parent->getParent()) {
        position = parent->getOrientation() * (parent->getScale() * position) + parent->getPosition();
    }
    return position;
}
