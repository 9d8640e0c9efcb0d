// Shapes are sampled on regular grids; finite differences give the normals, so any smooth
// parametric form works.
#include "ShapeKit.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace media {
namespace shapes {

namespace {

constexpr float DERIVATIVE_STEP = 1e-3f;  // parameter step for the finite-difference normals

// pow gives NaN for a negative base with a fractional exponent, so the power is taken of the
// magnitude and the sign put back: -0.25 to the power 0.5 gives -0.5.
float signedPower(float value, float exponent)
{
    return std::copysign(std::pow(std::fabs(value), exponent), value);
}

// Expects a unit vector. Within about 26 degrees of the Y axis it crosses with X instead, because
// a nearly parallel reference would give a cross product close to zero.
Ogre::Vector3 anyPerpendicular(const Ogre::Vector3& d)
{
    Ogre::Vector3 reference = std::fabs(d.y) < 0.9f ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::UNIT_X;
    return d.crossProduct(reference).normalisedCopy();
}

}  // namespace

// Samples the grid once for points, raw normals and a vote on which way they face, then adds the
// vertices, then joins them into quads. u should run round a ring and v from ring to ring. `at` is
// also called with u slightly below 0 and above 1, so it must accept that; v stays within 0 to 1.
// With 4 by 2 segments there are 5 x 3 = 15 vertices and 8 quads.
void surface(MeshBuilder& mesh, int uSegments, int vSegments, const SurfaceFn& at,
             const Ogre::Vector2& uvRepeat, bool inward)
{
    // One more column than segments: on a closed ring the last column repeats the first position,
    // but needs its own vertex so the texture coordinate can reach uvRepeat.x instead of jumping
    // back to 0.
    const int columns = uSegments + 1;
    std::vector<Ogre::Vector3> points;
    std::vector<Ogre::Vector3> normals;
    std::vector<Ogre::Vector3> ringCentres;
    float vote = 0.0f;

    for (int j = 0; j <= vSegments; ++j) {
        const float v = float(j) / vSegments;
        // Derivatives are taken slightly inside the range, so pinched ends (poles, noses) still
        // get a normal.
        const float vd = std::clamp(v, 2 * DERIVATIVE_STEP, 1 - 2 * DERIVATIVE_STEP);
        Ogre::Vector3 centre = Ogre::Vector3::ZERO;
        for (int i = 0; i <= uSegments; ++i) {
            const float u = float(i) / uSegments;
            // The position uses the true v, so ends stay where the shape puts them; only the
            // derivatives use the shifted one.
            const Ogre::Vector3 p = at(u, v);
            const Ogre::Vector3 du = at(u + DERIVATIVE_STEP, vd) - at(u - DERIVATIVE_STEP, vd);
            const Ogre::Vector3 dv = at(u, vd + DERIVATIVE_STEP) - at(u, vd - DERIVATIVE_STEP);
            points.push_back(p);
            normals.push_back(du.crossProduct(dv).normalisedCopy());
            // The last column is left out because on a closed ring it would count the first point
            // twice and pull the centre towards it.
            if (i < uSegments) centre += p / float(uSegments);
        }
        ringCentres.push_back(centre);
        for (int i = 0; i <= uSegments; ++i) {
            const Ogre::Vector3 outward = points[j * columns + i] - centre;
            // Each sample votes on whether its raw normal points away from its ring's centre. The
            // cross product's direction depends on how the shape is parametrised, so callers need
            // not care about it.
            vote += normals[j * columns + i].dotProduct(outward) > 0 ? 1.0f : -1.0f;
        }
    }
    // One sign serves the whole surface, so neighbouring normals cannot flip against each other. A
    // vote of 0 or more with inward false keeps the normals; with inward true it reverses them.
    const float sign = ((vote >= 0) != inward) ? 1.0f : -1.0f;

    std::vector<unsigned> ids;
    for (int j = 0; j <= vSegments; ++j) {
        for (int i = 0; i <= uSegments; ++i) {
            const int k = j * columns + i;
            Ogre::Vector3 n = normals[k] * sign;
            // A zero normal means the two derivatives vanished or were parallel. The direction
            // from the ring's centre replaces it, and already points outward, so only `inward`
            // turns it, not the vote.
            if (n.isZeroLength())
                n = (points[k] - ringCentres[j]).normalisedCopy() * (inward ? -1.0f : 1.0f);
            ids.push_back(mesh.vertex(points[k], n,
                                      Ogre::Vector2(uvRepeat.x * i / uSegments,
                                                    uvRepeat.y * (1.0f - float(j) / vSegments))));
        }
    }
    for (int j = 0; j < vSegments; ++j) {
        for (int i = 0; i < uSegments; ++i) {
            const int k = j * columns + i;
            // The corners go round the cell: with 5 columns the first is 0, 1, 6, 5. The winding
            // follows the normals inside triangle(), so inward surfaces need no other order.
            mesh.quad(ids[k], ids[k + 1], ids[k + 1 + columns], ids[k + columns]);
        }
    }
}

// Builds one sixth of a sphere centred on the origin, with its own 0 to 1 texture square; calls
// for all six axes close the sphere.
void cubeSphereFace(MeshBuilder& mesh, const Ogre::Vector3& axis, float radius, int segments, bool inward)
{
    // Each face: its outward axis and the two axes its grid runs along.
    const Ogre::Vector3 faces[6][3] = {
        {Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::UNIT_Y},
        {Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_Y},
        {Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_Z},
        {Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Z},
        {Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y},
        {Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_Y},
    };
    const auto face = std::find_if(std::begin(faces), std::end(faces),
                                   [&](const Ogre::Vector3(&f)[3]) { return f[0] == axis; });
    // The axis is compared exactly, so a slightly rounded or unnormalised one is rejected too.
    if (face == std::end(faces)) throw std::invalid_argument("cubeSphereFace: not a unit axis");
    const Ogre::Vector3& out = (*face)[0];
    // In each row of the table the U axis crossed with the V axis gives the outward axis, so a
    // texture has the same handedness on all six faces.
    const Ogre::Vector3& alongU = (*face)[1];
    const Ogre::Vector3& alongV = (*face)[2];
    const int columns = segments + 1;
    std::vector<unsigned> ids;
    for (int j = 0; j <= segments; ++j) {
        for (int i = 0; i <= segments; ++i) {
            const float u = float(i) / segments, v = float(j) / segments;
            // Equal angles across the face rather than equal steps on the cube's flat side,
            // which would crowd the cells towards the corners.
            const float a = std::tan((u * 2 - 1) * Ogre::Math::PI / 4);
            // The tangent runs from -1 to 1, so the border lies on the cube's edges and meets the
            // neighbouring faces. At v = 0.75 it is tan(22.5 degrees), about 0.41 rather than 0.5.
            const float b = std::tan((v * 2 - 1) * Ogre::Math::PI / 4);
            const Ogre::Vector3 direction = (out + alongU * a + alongV * b).normalisedCopy();
            ids.push_back(mesh.vertex(direction * radius, inward ? -direction : direction,
                                      Ogre::Vector2(u, 1 - v)));
        }
    }
    for (int j = 0; j < segments; ++j) {
        for (int i = 0; i < segments; ++i) {
            const int k = j * columns + i;
            mesh.quad(ids[k], ids[k + 1], ids[k + 1 + columns], ids[k + columns]);
        }
    }
}

// v runs from the +Y pole to the -Y pole and u once round the Y axis, before `turn` and `centre`
// are applied. A squareness of 1 gives a plain ellipsoid; smaller values push the surface out
// towards a box, as 0.5 to the power 0.5 is already 0.71.
void ellipsoid(MeshBuilder& mesh, const Ogre::Vector3& centre, const Ogre::Vector3& radii,
               int uSegments, int vSegments, const Ogre::Quaternion& turn, float squareness,
               const Ogre::Vector2& uvRepeat, bool inward)
{
    surface(
        mesh, uSegments, vSegments,
        [&](float u, float v) {
            const float theta = Ogre::Math::TWO_PI * u;
            const float phi = Ogre::Math::PI * v;
            // Rounding can leave sin(phi) slightly negative at the far pole, which a plain pow
            // would turn into NaN.
            const float ring = signedPower(std::sin(phi), squareness);
            const Ogre::Vector3 local(radii.x * ring * signedPower(std::cos(theta), squareness),
                                      radii.y * signedPower(std::cos(phi), squareness),
                                      -radii.z * ring * signedPower(std::sin(theta), squareness));
            return centre + turn * local;
        },
        uvRepeat, inward);
}

// The ring is centred on the origin. tubeRadii.x is the tube's radius away from the axis and
// tubeRadii.y along it.
void torus(MeshBuilder& mesh, const Ogre::Vector3& axis, float majorRadius,
           const Ogre::Vector2& tubeRadii, int majorSegments, int tubeSegments,
           const Ogre::Vector2& uvRepeat)
{
    const Ogre::Vector3 a = axis.normalisedCopy();
    const Ogre::Vector3 e1 = anyPerpendicular(a);
    const Ogre::Vector3 e2 = a.crossProduct(e1);
    // The tube's section is passed as u, so the ring centre in surface() is the middle of the tube
    // and its outward vote holds on the inner side of the hole too.
    surface(
        mesh, tubeSegments, majorSegments,
        [&](float u, float v) {
            const float major = Ogre::Math::TWO_PI * v;
            const float minor = Ogre::Math::TWO_PI * u;
            const Ogre::Vector3 radial = e1 * std::cos(major) + e2 * std::sin(major);
            // With a major radius of 10 and tube radii (2, 1), the section runs from 12 at the
            // outside, through 10 at height 1, to 8 at the inside.
            return radial * (majorRadius + tubeRadii.x * std::cos(minor)) +
                   a * (tubeRadii.y * std::sin(minor));
        },
        uvRepeat);
}

void tube(MeshBuilder& mesh, const PathFn& path, const RadiusFn& radius, int uSegments,
          int vSegments, bool capStart, bool capEnd, const Ogre::Vector2& uvRepeat)
{
    // Clipped to the path's range, so at both ends the difference is one-sided and the path is not
    // asked for values outside 0 to 1. The path must keep moving, or there is no direction to
    // take.
    auto tangent = [&](float v) {
        const float a = std::max(0.0f, v - DERIVATIVE_STEP);
        const float b = std::min(1.0f, v + DERIVATIVE_STEP);
        return (path(b) - path(a)).normalisedCopy();
    };
    // One fixed reference keeps the cross-section frames from twisting between samples.
    const Ogre::Vector3 reference = anyPerpendicular(tangent(0.5f));
    auto frame = [&](float v, Ogre::Vector3& side, Ogre::Vector3& up) {
        const Ogre::Vector3 t = tangent(v);
        side = t.crossProduct(reference);
        // Where the path runs almost along the reference, the cross product is too short to give a
        // direction, so another perpendicular is taken.
        if (side.squaredLength() < 1e-6f) side = anyPerpendicular(t);
        side.normalise();
        up = side.crossProduct(t);
    };
    surface(
        mesh, uSegments, vSegments,
        [&](float u, float v) {
            const float vc = std::clamp(v, 0.0f, 1.0f);
            Ogre::Vector3 side, up;
            frame(vc, side, up);
            const float angle = Ogre::Math::TWO_PI * u;
            return path(vc) + (side * std::cos(angle) + up * std::sin(angle)) * radius(vc);
        },
        uvRepeat);
    // Each cap has its own vertices with flat normals, which keeps the edge hard; the start's
    // tangent points into the tube, hence the minus.
    if (capStart) disc(mesh, path(0.0f), -tangent(0.0f), radius(0.0f), uSegments);
    if (capEnd) disc(mesh, path(1.0f), tangent(1.0f), radius(1.0f), uSegments);
}

// A fan round a middle vertex, with the texture's inscribed circle mapped onto it: angle 0 reads
// (1, 0.5), a quarter turn (0.5, 0).
void disc(MeshBuilder& mesh, const Ogre::Vector3& centre, const Ogre::Vector3& normal, float radius,
          int segments)
{
    const Ogre::Vector3 n = normal.normalisedCopy();
    const Ogre::Vector3 e1 = anyPerpendicular(n);
    const Ogre::Vector3 e2 = n.crossProduct(e1);
    const unsigned middle = mesh.vertex(centre, n, Ogre::Vector2(0.5f, 0.5f));
    std::vector<unsigned> rim;
    for (int i = 0; i <= segments; ++i) {
        const float angle = Ogre::Math::TWO_PI * i / segments;
        const float c = std::cos(angle), s = std::sin(angle);
        rim.push_back(mesh.vertex(centre + (e1 * c + e2 * s) * radius, n,
                                  Ogre::Vector2(0.5f + 0.5f * c, 0.5f - 0.5f * s)));
    }
    for (int i = 0; i < segments; ++i) mesh.triangle(middle, rim[i], rim[i + 1]);
}

// Extrudes the outline by half the thickness to each side of the plane through origin. The outline
// may run either way round, but should be convex, and the axes perpendicular if it is to keep its
// shape.
void slab(MeshBuilder& mesh, const Ogre::Vector3& origin, const Ogre::Vector3& axisU,
          const Ogre::Vector3& axisV, const std::vector<Ogre::Vector2>& outline, float thickness,
          float uvScale)
{
    const Ogre::Vector3 u = axisU.normalisedCopy();
    const Ogre::Vector3 v = axisV.normalisedCopy();
    const Ogre::Vector3 n = u.crossProduct(v).normalisedCopy();
    auto place = [&](const Ogre::Vector2& p, float side) {
        return origin + u * p.x + v * p.y + n * (side * thickness / 2);
    };
    const size_t count = outline.size();

    for (float side : {1.0f, -1.0f}) {
        std::vector<unsigned> ids;
        for (const Ogre::Vector2& p : outline)
            ids.push_back(mesh.vertex(place(p, side), n * side, p * uvScale));
        // A fan from the first point, four points giving 0, 1, 2 and 0, 2, 3. It covers a convex
        // outline exactly.
        for (size_t i = 1; i + 1 < count; ++i) mesh.triangle(ids[0], ids[i], ids[i + 1]);
    }
    Ogre::Vector2 middle = Ogre::Vector2::ZERO;
    for (const Ogre::Vector2& p : outline) middle += p / float(count);
    for (size_t i = 0; i < count; ++i) {
        const Ogre::Vector2& a = outline[i];
        const Ogre::Vector2& b = outline[(i + 1) % count];
        Ogre::Vector2 edgeNormal(b.y - a.y, a.x - b.x);
        // The edge turned by 90 degrees may point either way, so it is checked against the middle.
        // For a square from (0,0) to (2,2), the edge (0,0) to (2,0) gives (0,-2); its dot product
        // with (-1,-1) is 2, so it stays.
        if (edgeNormal.dotProduct(a - middle) < 0) edgeNormal = -edgeNormal;
        const Ogre::Vector3 out = (u * edgeNormal.x + v * edgeNormal.y).normalisedCopy();
        const float length = (b - a).length() * uvScale;
        // Each edge gets four fresh vertices, since sharing the faces' would blend the normals and
        // round the rim.
        const unsigned a0 = mesh.vertex(place(a, 1), out, Ogre::Vector2(0, 0));
        const unsigned b0 = mesh.vertex(place(b, 1), out, Ogre::Vector2(length, 0));
        const unsigned b1 =
            mesh.vertex(place(b, -1), out, Ogre::Vector2(length, thickness * uvScale));
        const unsigned a1 = mesh.vertex(place(a, -1), out, Ogre::Vector2(0, thickness * uvScale));
        mesh.quad(a0, b0, b1, a1);
    }
}

void box(MeshBuilder& mesh, const Ogre::Vector3& centre, const Ogre::Vector3& halfSize)
{
    const Ogre::Vector3 axes[3] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y,
                                   Ogre::Vector3::UNIT_Z};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            const Ogre::Vector3 n = axes[axis] * side;
            // Multiplying by side keeps s crossed with t equal to n on both opposite faces, so the
            // texture is not mirrored on one of them.
            const Ogre::Vector3 s = axes[(axis + 1) % 3] * side;
            const Ogre::Vector3 t = axes[(axis + 2) % 3];
            const Ogre::Vector3 h = halfSize;
            // The sum has 1 or -1 in each component, and the product with h is per component: half
            // sizes (1, 2, 3) put the +X face's first corner at (1, -2, -3) from the centre.
            auto corner = [&](float a, float b) { return centre + (n + s * a + t * b) * h; };
            const unsigned v0 = mesh.vertex(corner(-1, -1), n, Ogre::Vector2(0, 1));
            const unsigned v1 = mesh.vertex(corner(1, -1), n, Ogre::Vector2(1, 1));
            const unsigned v2 = mesh.vertex(corner(1, 1), n, Ogre::Vector2(1, 0));
            const unsigned v3 = mesh.vertex(corner(-1, 1), n, Ogre::Vector2(0, 0));
            mesh.quad(v0, v1, v2, v3);
        }
    }
}

}  // namespace shapes
}  // namespace media
