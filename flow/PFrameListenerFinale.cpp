// The finale: the camera moves to its vantage point, the ship rides the carrier through the
// gate, the portal opens, fireworks go off, and the game ends when the animation has run.
#include "flow/PFrameListener.h"

#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "common/SceneNames.h"
#include "flow/ExtendedCamera.h"
#include "flow/FinaleView.h"

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace {
constexpr float VICTORY_SCALE = 5.0f;
}  // namespace

void PFrameListener::runFinale(float elapsedSeconds)
{
    Ogre::AnimationState* finale = sceneMgr->getAnimationState(scene::FINALE_ANIMATION);
    if (!finaleStarted) setUpFinale(finale);
    finale->setLoop(false);
    // The frame that reports success already advances the animation.
    finale->addTime(elapsedSeconds);
    if (finale->hasEnded()) keepRunning = false;
}

void PFrameListener::setUpFinale(Ogre::AnimationState* finale)
{
    // The camera leaves the chase rig's eye node, which carries nothing else, and keeps its own
    // position relative to the node that carries it.
    const Ogre::Vector3 ownPosition = ExtendedCamera::ownPosition(*camera);
    camera->getParentSceneNode()->detachAllObjects();
    aimAtFinale(camera, sceneMgr, ownPosition);

    Ogre::SceneNode* root = sceneMgr->getRootSceneNode();
    Ogre::SceneNode* shipNode = sceneMgr->getSceneNode(scene::SHIP_NODE);
    root->removeChild(shipNode);
    sceneMgr->getSceneNode(scene::FINALE_CARRIER_NODE)->addChild(shipNode);
    shipNode->setPosition(0, 0, 0);
    shipNode->resetOrientation();

    sceneMgr->getSceneNode(scene::PORTAL_NODE)->setVisible(true, true);

    Ogre::SceneNode* victoryNode =
        root->createChildSceneNode(VICTORY_SPOT, Ogre::Quaternion::IDENTITY);
    victoryNode->attachObject(createParticleSystem(sceneMgr, scene::VICTORY_EFFECT, media::VICTORY_TEMPLATE));
    victoryNode->scale(VICTORY_SCALE, VICTORY_SCALE, VICTORY_SCALE);

    finale->setEnabled(true);
    finaleStarted = true;
}
