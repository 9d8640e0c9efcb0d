// Keeps the chase camera's view of the ship clear of the great ring. The ship flies through the
// ring's tube (the ring has no collision), and while the camera, behind it, is still outside, the
// tube's wall would stand between them and fill the screen. While the ship is within the tube, or
// within its own size of it, the camera's near plane is drawn up to just short of the ship, so
// the wall between them is not drawn; the rest of the ring, the ship and its flames are, and the
// camera's place and glide are its own. Elsewhere the near plane is the scene's.
#pragma once

#include <OgrePrerequisites.h>

class ClearView {
public:
    ClearView() = default;
    ClearView(const ClearView&) = delete;
    ClearView& operator=(const ClearView&) = delete;

    // The camera whose near plane it moves, the ring's node and the ship's.
    void watch(Ogre::Camera* camera, Ogre::SceneNode* ring, const Ogre::SceneNode* ship);
    // Once per play frame, after the chase camera has moved; in the finale the scene's plane.
    void update(bool finale);

private:
    bool shipInTheTube() const;
    void setNear(float distance);

    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* ring = nullptr;
    const Ogre::SceneNode* ship = nullptr;
    // The scene's own near plane, from the camera as it was given.
    float sceneNear = 0;
};
