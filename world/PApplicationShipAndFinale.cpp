// Stage 4 of the world: the ship, the chase camera, the starfield backdrop and what the
// finale needs (its camera spot, the carrier node and the ten-second animation).
#include "app/PApplication.h"
#include "flow/BackdropFaces.h"
#include "flow/ExtendedCamera.h"
#include "ship/Navicella.h"
#include "common/CheckedMedia.h"
#include "common/MediaNames.h"
#include "common/SceneNames.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

namespace {
constexpr float BACKDROP_SCALE = 60000.0f;
const Ogre::Vector3 FINALE_CAMERA_SPOT(-600, 800, -1300);
constexpr float FINALE_SECONDS = 10.0f;
// The carrier crosses the gate along Z at a steady 400 units per second.
const Ogre::Vector3 FINALE_PATH_START(0, 0, -2000);
const Ogre::Vector3 FINALE_PATH_END(0, 0, 2000);
// The sky fills every pixel the world leaves empty, and on a software renderer each of its
// pixels costs as much as any other. Drawn after the solid world instead of before it, with the
// depth test on, it is skipped wherever the ship, the ring or a crate already stands, and the
// picture is the same: it sits behind everything and writes no depth. The engine draws solids,
// then transparents left unsorted, then transparents sorted back to front; sorted among the
// latter, the sky (whose node is the world's centre) would be drawn after, and over, the
// flames nearer to that centre than the camera, so it goes with the unsorted ones.
void drawBackdropAfterSolids(Ogre::Entity* backdrop)
{
    for (unsigned i = 0; i < backdrop->getNumSubEntities(); ++i) {
        for (Ogre::Technique* technique : backdrop->getSubEntity(i)->getMaterial()->getTechniques()) {
            for (Ogre::Pass* pass : technique->getPasses()) {
                pass->setDepthCheckEnabled(true);
                pass->setTransparentSortingForced(true);
                pass->setTransparentSortingEnabled(false);
            }
        }
    }
}
}  // namespace

void PApplication::createShipAndFinale()
{
    ship = std::make_unique<Navicella>(scene::SHIP_NAME, sceneMgr, &markerFlags[0]);
    chaseCamera = std::make_unique<ExtendedCamera>(scene::CHASE_CAMERA_NAME, sceneMgr, camera);

    Ogre::SceneNode* root = sceneMgr->getRootSceneNode();
    Ogre::Entity* backdrop = createEntity(sceneMgr, scene::BACKDROP_ENTITY, media::BACKDROP_MESH);
    Ogre::SceneNode* backdropNode = root->createChildSceneNode();
    backdropNode->attachObject(backdrop);
    backdropNode->scale(BACKDROP_SCALE, BACKDROP_SCALE, BACKDROP_SCALE);
    drawBackdropAfterSolids(backdrop);
    backdropFaces = std::make_unique<BackdropFaces>(backdrop, camera);

    root->createChildSceneNode(scene::FINALE_CAMERA_NODE, FINALE_CAMERA_SPOT,
                               Ogre::Quaternion::IDENTITY);

    Ogre::Animation* finale = sceneMgr->createAnimation(scene::FINALE_ANIMATION, FINALE_SECONDS);
    finale->setInterpolationMode(Ogre::Animation::IM_LINEAR);
    Ogre::SceneNode* carrier = root->createChildSceneNode(
        scene::FINALE_CARRIER_NODE, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    Ogre::NodeAnimationTrack* track = finale->createNodeTrack(0, carrier);
    track->createNodeKeyFrame(0.0f)->setTranslate(FINALE_PATH_START);
    track->createNodeKeyFrame(FINALE_SECONDS)->setTranslate(FINALE_PATH_END);

    // Left disabled: the carrier stays put until the finale enables it.
    finaleAnimState = sceneMgr->createAnimationState(scene::FINALE_ANIMATION);
    // The fireworks are made only at the very end; media that lack them must not let a
    // player fly a whole mission to meet the error there.
    requireParticleTemplate(media::VICTORY_TEMPLATE);
}
