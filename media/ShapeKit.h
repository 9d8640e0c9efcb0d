// Parametric building blocks for the game's meshes: swept and lofted surfaces, spheres, tori,
// discs, slabs and boxes. Every shape writes into the current part of a MeshBuilder; sizes are in
// the mesh's own units.
#pragma once

#include "MeshBuilder.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <functional>
#include <vector>

namespace media {
namespace shapes {

// A closed-in-u surface: u runs round the cross-section (wraps), v along the length.
// Normals come from the surface itself and face away from each cross-section's centre (or towards
// it when inward).
using SurfaceFn = std::function<Ogre::Vector3(float u, float v)>;
void surface(MeshBuilder& mesh, int uSegments, int vSegments, const SurfaceFn& at,
             const Ogre::Vector2& uvRepeat = Ogre::Vector2(1, 1), bool inward = false);

// Ellipsoid with its poles on the local Y axis; squareness below 1 rounds it towards a box.
void ellipsoid(MeshBuilder& mesh, const Ogre::Vector3& centre, const Ogre::Vector3& radii,
               int uSegments, int vSegments,
               const Ogre::Quaternion& turn = Ogre::Quaternion::IDENTITY, float squareness = 1.0f,
               const Ogre::Vector2& uvRepeat = Ogre::Vector2(1, 1), bool inward = false);

// One of the six faces of a sphere of `radius` with no poles, the face a cube's side facing out
// along `axis` (a unit axis, either sign) becomes: an even grid of `segments` by `segments` cells
// spaced by equal angles and pushed out onto the sphere, so no cell is much larger or narrower than
// another. The face is texture mapped to the full [0,1] square. The six together close the sphere.
void cubeSphereFace(MeshBuilder& mesh, const Ogre::Vector3& axis, float radius, int segments, bool inward = false);

// Torus round `axis`: tube cross-section radii are `tube.x` radially and `tube.y` along the axis.
void torus(MeshBuilder& mesh, const Ogre::Vector3& axis, float majorRadius,
           const Ogre::Vector2& tube, int majorSegments, int tubeSegments,
           const Ogre::Vector2& uvRepeat = Ogre::Vector2(1, 1));

// A round tube swept along a path (v in [0,1]), its radius varying along it; ends capped if asked.
using PathFn = std::function<Ogre::Vector3(float v)>;
using RadiusFn = std::function<float(float v)>;
void tube(MeshBuilder& mesh, const PathFn& path, const RadiusFn& radius, int uSegments,
          int vSegments, bool capStart, bool capEnd,
          const Ogre::Vector2& uvRepeat = Ogre::Vector2(1, 1));

// A flat disc facing `normal`, texture mapped as a centred square so rotating the texture spins it
// about the centre.
void disc(MeshBuilder& mesh, const Ogre::Vector3& centre, const Ogre::Vector3& normal, float radius,
          int segments);

// A convex outline laid in the plane (origin, axisU, axisV), thick along axisU x axisV.
void slab(MeshBuilder& mesh, const Ogre::Vector3& origin, const Ogre::Vector3& axisU,
          const Ogre::Vector3& axisV, const std::vector<Ogre::Vector2>& outline, float thickness,
          float uvScale);

// An axis-aligned box, each face mapped to the full texture.
void box(MeshBuilder& mesh, const Ogre::Vector3& centre, const Ogre::Vector3& halfSize);

}  // namespace shapes
}  // namespace media
