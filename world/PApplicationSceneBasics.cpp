// Stage 1 of the world: scene manager, camera, viewport, the two HUD overlays and the lights.
#include "app/PApplication.h"
#include "common/Hud.h"
#include "common/MediaNames.h"

#include <OgreCamera.h>
#include <OgreLight.h>
#include <OgreOverlay.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

namespace {
constexpr const char* SCENE_MANAGER_NAME = "Project SceneManager";
constexpr const char* CAMERA_NAME = "Camera";
constexpr const char* LIGHT_NAME = "MainLight";
constexpr float NEAR_CLIP_UNITS = 2.0f;
const Ogre::ColourValue AMBIENT_LIGHT(0.8f, 0.8f, 0.8f, 1.0f);
const Ogre::Vector3 LIGHT_DIRECTION(-0.5f, -0.5f, 0.0f);
}  // namespace

void PApplication::createSceneBasics()
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Asked for by type, the far exterior the course needs; this engine answers every type with
    // its default scene manager, which draws the course as well.
    sceneMgr = root->createSceneManager(Ogre::ST_EXTERIOR_REAL_FAR, SCENE_MANAGER_NAME);
#pragma GCC diagnostic pop
    ownSceneMgr = {sceneMgr, {root, window}};
    // Overlays are drawn only through the scene manager's render queue.
    sceneMgr->addRenderQueueListener(overlaySystem);

    camera = sceneMgr->createCamera(CAMERA_NAME);
    camera->setNearClipDistance(NEAR_CLIP_UNITS);
    Ogre::Viewport* viewport = window->addViewport(camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    // No colour clear: the sky is drawn on every pixel the world leaves free, in every view
    // the game shows, so a cleared colour would never be seen. The game draws no stencil, but
    // the window has one packed with the depth: clearing both lets the renderer fill the
    // buffer outright instead of keeping the stencil bits of every pixel, a cheaper clear in a
    // software renderer.
    viewport->setClearEveryFrame(true, Ogre::FBT_DEPTH | Ogre::FBT_STENCIL);
    camera->setAspectRatio(Ogre::Real(viewport->getActualWidth()) /
                           Ogre::Real(viewport->getActualHeight()));

    hudOverlay = findOverlay(media::HUD_OVERLAY);
    setCaption(media::MESSAGE_ELEMENT, "");
    setCaption(media::COUNTDOWN_ELEMENT, "");
    setCaption(media::MISSION_TIME_ELEMENT, "");
    clockOverlay = findOverlay(media::CLOCK_OVERLAY);
    setCaption(media::CLOCK_ELEMENT, "");
    hudOverlay->show();
    clockOverlay->show();

    sceneMgr->setAmbientLight(AMBIENT_LIGHT);
    Ogre::Light* light = sceneMgr->createLight(LIGHT_NAME);
    light->setType(Ogre::Light::LT_DIRECTIONAL);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The light hangs on no node, so its own direction is its world direction.
    light->setDirection(LIGHT_DIRECTION);
    // The chase camera places the camera for good once it exists.
    camera->setPosition(Ogre::Vector3::ZERO);
#pragma GCC diagnostic pop
}
