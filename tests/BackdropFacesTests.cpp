// Only the backdrop faces the camera can see are drawn: never one it sees left out (a hole in
// the sky), and looking straight at a face, only that face.
#include "tests/HeadlessEngine.h"

#include "common/MediaNames.h"
#include "common/SceneNames.h"
#include "flow/BackdropFaces.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {
// The game's window and the engine's default field of view.
constexpr float ASPECT = 4.0f / 3.0f;

// The face a direction from the world's centre meets: the one of its largest component.
int faceOf(const Ogre::Vector3& direction)
{
    int best = 0;
    float bestDot = -2;
    for (int face = 0; face < media::BACKDROP_FACES; ++face) {
        const auto& axis = media::BACKDROP_FACE_AXES[face];
        const float dot = direction.dotProduct(Ogre::Vector3(axis[0], axis[1], axis[2]));
        if (dot > bestDot) {
            bestDot = dot;
            best = face;
        }
    }
    return best;
}

class BackdropFacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backdrop = world.sceneMgr()->getEntity(scene::BACKDROP_ENTITY);
        viewer = world.sceneMgr()->createCamera("BackdropFacesTest/Viewer");
        viewer->setNearClipDistance(2);
        viewer->setAspectRatio(ASPECT);
        node = world.sceneMgr()->getRootSceneNode()->createChildSceneNode();
        node->attachObject(viewer);
        faces = std::make_unique<BackdropFaces>(backdrop, viewer);
    }

    // Aims the viewer, as a frame about to be drawn would find it, and lets the faces be chosen.
    void look(const Ogre::Vector3& from, const Ogre::Quaternion& orientation)
    {
        node->setPosition(from);
        node->setOrientation(orientation);
        faces->cameraPreRenderScene(viewer);
    }

    bool shown(int face) const { return backdrop->getSubEntity(face)->isVisible(); }

    World world;
    Ogre::Entity* backdrop = nullptr;
    Ogre::Camera* viewer = nullptr;
    Ogre::SceneNode* node = nullptr;
    std::unique_ptr<BackdropFaces> faces;
};

TEST_F(BackdropFacesTest, LookingStraightAtAFaceShowsThatFaceAlone)
{
    for (int face = 0; face < media::BACKDROP_FACES; ++face) {
        const auto& axis = media::BACKDROP_FACE_AXES[face];
        const Ogre::Vector3 ahead(axis[0], axis[1], axis[2]);
        const Ogre::Vector3 up = std::fabs(ahead.y) > 0.5f ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::UNIT_Y;
        // The camera's own axes: it looks down its -Z.
        look(Ogre::Vector3::ZERO, Ogre::Quaternion(up.crossProduct(-ahead), up, -ahead));
        for (int other = 0; other < media::BACKDROP_FACES; ++other) {
            EXPECT_EQ(shown(other), other == face) << "looking along face " << face << ", face " << other;
        }
    }
}

TEST_F(BackdropFacesTest, EveryFaceInViewIsShownWhereverTheCameraLooksFrom)
{
    // Anywhere in the world's wrapping cube, any way round; each face a ray inside the view
    // meets (its middle, corners and edges, and points between) must be drawn.
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> unit(-1, 1);
    constexpr float WORLD_HALF_SIZE = 5000;
    const float halfHeight = std::tan(viewer->getFOVy().valueRadians() / 2);
    const float halfWidth = halfHeight * ASPECT;
    for (int view = 0; view < 400; ++view) {
        Ogre::Quaternion turn(unit(random), unit(random), unit(random), unit(random));
        turn.normalise();
        look(Ogre::Vector3(unit(random), unit(random), unit(random)) * WORLD_HALF_SIZE, turn);
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                const Ogre::Vector3 ray =
                    turn * Ogre::Vector3(halfWidth * (i / 4.0f - 1), halfHeight * (j / 4.0f - 1), -1);
                // Where the ray meets the sky, seen from the world's centre.
                const Ogre::Vector3 from = node->getPosition();
                const Ogre::Vector3 d = ray.normalisedCopy();
                const float radius = backdrop->getParentNode()->getScale().x;
                const float b = from.dotProduct(d);
                const float t = -b + std::sqrt(b * b - from.squaredLength() + radius * radius);
                const int face = faceOf(from + d * t);
                ASSERT_TRUE(shown(face)) << "view " << view << ": face " << face << " in sight but left out";
            }
        }
    }
}
}  // namespace
