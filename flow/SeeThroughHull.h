// Fades the ship's hull while, in Precision mode, it stands between the camera and a box or
// marker just ahead, so what is being lined up stays in sight. The chase camera is not touched:
// the hull's sub-entities swap to see-through copies of their own materials and back.
#pragma once

#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <vector>

class SeeThroughHull {
public:
    SeeThroughHull();
    SeeThroughHull(const SeeThroughHull&) = delete;
    SeeThroughHull& operator=(const SeeThroughHull&) = delete;

    // Makes the see-through copies of the hull's materials.
    void watch(Ogre::Entity* hull, Ogre::Camera* camera);
    // The world positions of what the player is after: the compass target, the marker aimed at.
    void update(const std::vector<Ogre::Vector3>& sought, bool precision, Ogre::SceneNode* shipNode);
    bool faded() const { return isFaded; }
    // The see-through copy of a hull material, made once and shared from then on.
    static Ogre::MaterialPtr seeThroughCopy(const Ogre::MaterialPtr& material);

private:
    bool hides(const Ogre::Vector3& point, Ogre::SceneNode* shipNode) const;
    void fade(bool on);

    Ogre::Entity* hull;
    Ogre::Camera* camera;
    std::vector<Ogre::MaterialPtr> solid;
    std::vector<Ogre::MaterialPtr> seeThrough;
    bool isFaded;
};
