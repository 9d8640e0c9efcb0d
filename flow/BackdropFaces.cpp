#include "flow/BackdropFaces.h"

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreNode.h>
#include <OgreSubEntity.h>

#include <stdexcept>

namespace {
// Points of the face that looks out along +X are directions (1, a, b) with |a|, |b| <= 1, made
// unit length: x runs from 1/sqrt(3) (a corner) to 1 (the middle), y and z within 1/sqrt(2)
// (an edge's middle). A face's flat triangles lie inside the hull of its vertices, so in there too.
const float FACE_INNER = 1.0f / Ogre::Math::Sqrt(3.0f);
const float FACE_HALF_WIDTH = 1.0f / Ogre::Math::Sqrt(2.0f);

Ogre::AxisAlignedBox faceBox(const std::array<float, 3>& axis)
{
    Ogre::Vector3 low, high;
    for (int i = 0; i < 3; ++i) {
        if (axis[i] > 0) {
            low[i] = FACE_INNER;
            high[i] = 1;
        } else if (axis[i] < 0) {
            low[i] = -1;
            high[i] = -FACE_INNER;
        } else {
            low[i] = -FACE_HALF_WIDTH;
            high[i] = FACE_HALF_WIDTH;
        }
    }
    return Ogre::AxisAlignedBox(low, high);
}
}  // namespace

BackdropFaces::BackdropFaces(Ogre::Entity* backdrop, Ogre::Camera* camera) : backdrop(backdrop), camera(camera)
{
    if (backdrop->getNumSubEntities() != media::BACKDROP_FACES || !backdrop->getParentNode())
        throw std::invalid_argument("BackdropFaces: the backdrop is not six faces in place");
    // The backdrop stands where the world put it for the whole game: its faces' bounds in the
    // world are worked out once.
    const Ogre::Affine3& placed = backdrop->getParentNode()->_getFullTransform();
    for (int face = 0; face < media::BACKDROP_FACES; ++face) {
        faceBounds[face] = faceBox(media::BACKDROP_FACE_AXES[face]);
        faceBounds[face].transform(placed);
    }
    camera->addListener(this);
}

BackdropFaces::~BackdropFaces()
{
    camera->removeListener(this);
}

void BackdropFaces::cameraPreRenderScene(Ogre::Camera* viewer)
{
    for (int face = 0; face < media::BACKDROP_FACES; ++face)
        backdrop->getSubEntity(face)->setVisible(viewer->isVisible(faceBounds[face]));
}
