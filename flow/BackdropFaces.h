// Shows only the backdrop's faces the camera can see. The sky fills the screen, so what it costs
// beyond its pixels is geometry: the renderer shades, clips and throws away the faces behind the
// camera on its one main thread, every frame, nearly as much work as the faces it shows. The faces' bounds are tested against the view just before each frame
// the camera draws (the title, play, the finale and the unseen warm-up alike).
#pragma once

#include "common/MediaNames.h"

#include <OgreAxisAlignedBox.h>
#include <OgreCamera.h>

#include <array>

class BackdropFaces : public Ogre::Camera::Listener {
public:
    // The backdrop's parts are the sphere's six faces in the media's face order; it is already
    // placed and scaled, as it stays.
    BackdropFaces(Ogre::Entity* backdrop, Ogre::Camera* camera);
    ~BackdropFaces() override;
    BackdropFaces(const BackdropFaces&) = delete;
    BackdropFaces& operator=(const BackdropFaces&) = delete;

    void cameraPreRenderScene(Ogre::Camera* camera) override;

private:
    Ogre::Entity* backdrop;
    Ogre::Camera* camera;
    // Each face's box in the world.
    std::array<Ogre::AxisAlignedBox, media::BACKDROP_FACES> faceBounds;
};
