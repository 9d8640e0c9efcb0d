// The game's meshes. Unit meshes are sized for the node scales the world applies; the fighter
// and the pig, whose nodes are never scaled, are modelled in world units, nose +Z and +Y up.
#include "GameMeshes.h"

#include "GameTextures.h"
#include "ShapeKit.h"
#include "common/EngineMounts.h"
#include "common/MediaNames.h"
#include "common/RingShape.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace media {
namespace meshes {

namespace {

using Ogre::Vector2;
using Ogre::Vector3;

// Linear interpolation through (key, value) pairs sorted by key, held flat beyond the ends.
float profile(const std::vector<std::pair<float, float>>& table, float key)
{
    if (key <= table.front().first) return table.front().second;
    for (size_t i = 1; i < table.size(); ++i) {
        if (key <= table[i].first) {
            const float t = (key - table[i - 1].first) / (table[i].first - table[i - 1].first);
            const float smooth = t * t * (3 - 2 * t);
            return table[i - 1].second + (table[i].second - table[i - 1].second) * smooth;
        }
    }
    return table.back().second;
}

// Marker sphere: node scale 100 gives a sphere of radius 100.
constexpr float MARKER_RADIUS_UNITS = 1.0f;
// Stargates: node scale 1100. Markers (radius 100) sit on a 1000 circle, so they reach 1100 = 1.0
// unit; the inner gate clears them, the outer one frames it.
constexpr float INNER_GATE_RADIUS_UNITS = 1.14f;
constexpr float INNER_GATE_TUBE_UNITS = 0.055f;
constexpr float OUTER_GATE_RADIUS_UNITS = 1.34f;
constexpr float PORTAL_RADIUS_UNITS = 1.10f;
// Backdrop: fine enough that Gouraud shading between vertices carries the nebula's clouds (a cell
// is 7.5 degrees of sky). Every triangle costs the software renderer set-up work and shades the
// pixel blocks along its edges twice, so finer faces make every frame dearer for clouds and stars
// no eye could tell from these (docs/performance.md has the figures).
constexpr int BACKDROP_SEGMENTS_PER_FACE = 12;
constexpr int NEBULA_FILTER_TAPS = 5;  // per axis, over one cell around each vertex
// Fighter, world units.
constexpr float FIGHTER_TAIL_Z_UNITS = -126.0f;
constexpr float FIGHTER_NOSE_Z_UNITS = 140.0f;
// The game lights the trails at the same mount, so the pods end where the flames start.
constexpr float ENGINE_X_UNITS = hull::ENGINE_SIDE_X_UNITS;
constexpr float ENGINE_Y_UNITS = hull::ENGINE_HEIGHT_Y_UNITS;
constexpr float ENGINE_BACK_Z_UNITS = hull::ENGINE_NOZZLE_Z_UNITS;
constexpr float ENGINE_FRONT_Z_UNITS = -46.0f;
constexpr float ENGINE_RADIUS_UNITS = 7.0f;

// Each vertex of the current part takes the nebula averaged over the cell around it: a point
// sample would alias the finer wisps into blotches, the average keeps the clouds' overall
// brightness and hue.
void paintNebula(MeshBuilder& mesh)
{
    const float cellRadians = Ogre::Math::HALF_PI / BACKDROP_SEGMENTS_PER_FACE;
    for (unsigned id = 0; id < mesh.vertexCount(); ++id) {
        const Vector3 direction = mesh.position(id).normalisedCopy();
        const Vector3 across = direction.perpendicular();
        const Vector3 up = direction.crossProduct(across);
        Ogre::ColourValue sum(0, 0, 0, 0);
        for (int b = 0; b < NEBULA_FILTER_TAPS; ++b) {
            for (int a = 0; a < NEBULA_FILTER_TAPS; ++a) {
                const float da = ((a + 0.5f) / NEBULA_FILTER_TAPS - 0.5f) * cellRadians;
                const float db = ((b + 0.5f) / NEBULA_FILTER_TAPS - 0.5f) * cellRadians;
                sum += textures::nebulaAt((direction + across * da + up * db).normalisedCopy());
            }
        }
        Ogre::ColourValue c = sum / float(NEBULA_FILTER_TAPS * NEBULA_FILTER_TAPS);
        c.a = 1;
        mesh.colour(id, c);
    }
}

}  // namespace

MeshBuilder crate()
{
    MeshBuilder mesh;
    mesh.beginPart(CRATE_MATERIAL);
    shapes::box(mesh, Vector3::ZERO, Vector3(0.5f));
    return mesh;
}

MeshBuilder greatRing()
{
    MeshBuilder mesh;
    mesh.beginPart(METAL_MATERIAL);
    // Under the node's scale the tube is a band some 350 units wide and 245 tall.
    shapes::torus(mesh, Vector3::UNIT_Y, ringshape::CENTRE_RADIUS,
                  Vector2(ringshape::TUBE_WIDTH, ringshape::TUBE_WIDTH * ringshape::TUBE_HEIGHT_OVER_WIDTH), 128, 12,
                  Vector2(1, 64));
    return mesh;
}

MeshBuilder marker()
{
    MeshBuilder mesh;
    mesh.beginPart(MARKER_OWN_MATERIAL);
    shapes::ellipsoid(mesh, Vector3::ZERO, Vector3(MARKER_RADIUS_UNITS), 32, 18);
    return mesh;
}

MeshBuilder stargateInner()
{
    // A round tube studded with eight chevron blocks, lying in the YZ plane.
    MeshBuilder mesh;
    mesh.beginPart(METAL_MATERIAL);
    shapes::torus(mesh, Vector3::UNIT_X, INNER_GATE_RADIUS_UNITS,
                  Vector2(INNER_GATE_TUBE_UNITS, INNER_GATE_TUBE_UNITS * 1.6f), 96, 14,
                  Vector2(1, 24));
    constexpr int CHEVRON_COUNT = 8;
    for (int i = 0; i < CHEVRON_COUNT; ++i) {
        const float angle = Ogre::Math::TWO_PI * i / CHEVRON_COUNT;
        const Vector3 radial(0, std::cos(angle), std::sin(angle));
        const Vector3 along(0, -std::sin(angle), std::cos(angle));
        const float r0 = INNER_GATE_RADIUS_UNITS + INNER_GATE_TUBE_UNITS * 0.4f;
        shapes::slab(
            mesh, radial * r0, along, radial,
            {Vector2(-0.09f, 0), Vector2(0.09f, 0), Vector2(0.05f, 0.12f), Vector2(-0.05f, 0.12f)},
            0.16f, 4);
    }
    return mesh;
}

MeshBuilder stargateOuter()
{
    // A flat band with spokes reaching in towards the inner gate, also in the YZ plane.
    MeshBuilder mesh;
    mesh.beginPart(METAL_MATERIAL);
    shapes::torus(mesh, Vector3::UNIT_X, OUTER_GATE_RADIUS_UNITS, Vector2(0.04f, 0.11f), 96, 8,
                  Vector2(1, 32));
    constexpr int SPOKE_COUNT = 18;
    for (int i = 0; i < SPOKE_COUNT; ++i) {
        const float angle = Ogre::Math::TWO_PI * (i + 0.5f) / SPOKE_COUNT;
        const Vector3 radial(0, std::cos(angle), std::sin(angle));
        const float inner = INNER_GATE_RADIUS_UNITS + INNER_GATE_TUBE_UNITS * 0.9f;
        shapes::tube(
            mesh, [&](float v) { return radial * (inner + (OUTER_GATE_RADIUS_UNITS - inner) * v); },
            [](float v) { return 0.018f + 0.01f * v; }, 6, 1, false, false);
    }
    return mesh;
}

MeshBuilder portal()
{
    MeshBuilder mesh;
    mesh.beginPart(PORTAL_MATERIAL);
    shapes::disc(mesh, Vector3::ZERO, Vector3::UNIT_X, PORTAL_RADIUS_UNITS, 64);
    return mesh;
}

MeshBuilder backdrop()
{
    // Seen from inside. A sphere built from a cube's six faces has no pole where the stars would
    // pinch; each face carries the star tile (the material repeats it so a star stays about one
    // pixel at 60000 units). The nebula rides in the vertex colours, so the sky, which fills the
    // whole screen, samples one texture a pixel. Each face is a part of its own, so the game can
    // leave out the faces behind the camera.
    MeshBuilder mesh;
    for (const auto& axis : BACKDROP_FACE_AXES) {
        mesh.beginPart(BACKDROP_OWN_MATERIAL);
        shapes::cubeSphereFace(mesh, Vector3(axis[0], axis[1], axis[2]), 1.0f, BACKDROP_SEGMENTS_PER_FACE, true);
        paintNebula(mesh);
    }
    return mesh;
}

MeshBuilder fighter()
{
    MeshBuilder mesh;

    // Fuselage: lofted along Z, a rounded-diamond section that narrows to a needle nose.
    const std::vector<std::pair<float, float>> halfWidth = {
        {FIGHTER_TAIL_Z_UNITS, 0.0f}, {-124, 9}, {-110, 13}, {-50, 16}, {10, 14}, {70, 9}, {115, 4},
        {FIGHTER_NOSE_Z_UNITS, 0.3f}};
    const std::vector<std::pair<float, float>> halfHeight = {
        {FIGHTER_TAIL_Z_UNITS, 0.0f}, {-124, 8}, {-110, 10}, {-40, 12}, {20, 10}, {80, 6}, {120, 3},
        {FIGHTER_NOSE_Z_UNITS, 0.3f}};
    const std::vector<std::pair<float, float>> centreY = {
        {FIGHTER_TAIL_Z_UNITS, 6}, {-40, 4}, {60, 1}, {FIGHTER_NOSE_Z_UNITS, 0}};
    mesh.beginPart(SHIP_HULL_MATERIAL);
    shapes::surface(
        mesh, 24, 40,
        [&](float u, float v) {
            const float z =
                FIGHTER_TAIL_Z_UNITS + (FIGHTER_NOSE_Z_UNITS - FIGHTER_TAIL_Z_UNITS) * v;
            const float angle = Ogre::Math::TWO_PI * u;
            const float c = std::cos(angle), s = std::sin(angle);
            // Below 1: a flatter, more angular section than an ellipse.
            const float shaping = 0.75f;
            const float x =
                std::copysign(std::pow(std::fabs(c), shaping), c) * profile(halfWidth, z);
            const float y =
                std::copysign(std::pow(std::fabs(s), shaping), s) * profile(halfHeight, z);
            return Vector3(x, profile(centreY, z) + y, z);
        },
        Vector2(1, 2));

    // Swept wings with dihedral, from the fuselage out under the engine pods.
    const float dihedral = Ogre::Math::DegreesToRadians(18);
    for (float side : {1.0f, -1.0f}) {
        const Vector3 span(side * std::cos(dihedral), std::sin(dihedral), 0);
        shapes::slab(mesh, Vector3(side * 10, 2, 0), span, Vector3::UNIT_Z,
                     {Vector2(0, -110), Vector2(0, 20), Vector2(21, -60), Vector2(27, -80),
                      Vector2(27, -124)},
                     3.0f, 0.01f);
        // Canards near the nose.
        shapes::slab(mesh, Vector3(side * 7, 1, 0), Vector3(side, 0, 0), Vector3::UNIT_Z,
                     {Vector2(0, 60), Vector2(0, 92), Vector2(14, 66), Vector2(14, 58)}, 1.6f,
                     0.01f);
    }

    // Engine pods on the wing tips, with pylons and canted tail fins.
    mesh.beginPart(SHIP_TRIM_MATERIAL);
    for (float side : {1.0f, -1.0f}) {
        const Vector3 axis(side * ENGINE_X_UNITS, ENGINE_Y_UNITS, 0);
        const std::vector<std::pair<float, float>> podRadius = {
            {0.0f, ENGINE_RADIUS_UNITS * 0.85f},
            {0.05f, ENGINE_RADIUS_UNITS},
            {0.7f, ENGINE_RADIUS_UNITS},
            {0.92f, ENGINE_RADIUS_UNITS * 0.75f},
            {1.0f, ENGINE_RADIUS_UNITS * 0.45f}};
        shapes::tube(
            mesh,
            [&](float v) {
                return axis + Vector3(0, 0,
                                      ENGINE_BACK_Z_UNITS +
                                          (ENGINE_FRONT_Z_UNITS - ENGINE_BACK_Z_UNITS) * v);
            },
            [&](float v) { return profile(podRadius, v); }, 16, 12, false, true, Vector2(1, 3));
        shapes::slab(mesh, Vector3(side * (ENGINE_X_UNITS - 2), 8, 0), Vector3(side * 0.25f, 1, 0),
                     Vector3::UNIT_Z,
                     {Vector2(0, -120), Vector2(0, -60), Vector2(8, -66), Vector2(8, -116)}, 3.0f,
                     0.01f);
        const Vector3 finUp = Vector3(side * 0.12f, 1, 0).normalisedCopy();
        shapes::slab(mesh, axis + finUp * (ENGINE_RADIUS_UNITS - 1), finUp, Vector3::UNIT_Z,
                     {Vector2(0, -136), Vector2(0, -92), Vector2(26, -124), Vector2(26, -138)},
                     2.0f, 0.01f);
        // Gun barrel under each pod, reaching forward past the wing root.
        shapes::tube(
            mesh,
            [&](float v) {
                return Vector3(side * ENGINE_X_UNITS, ENGINE_Y_UNITS - 9, -60 + 110 * v);
            },
            [](float) { return 1.6f; }, 8, 1, false, true);
    }

    // Engine nozzles glow; the trails are emitted just behind them.
    mesh.beginPart(SHIP_ENGINE_MATERIAL);
    for (float side : {1.0f, -1.0f}) {
        shapes::disc(mesh,
                     Vector3(side * ENGINE_X_UNITS, ENGINE_Y_UNITS, ENGINE_BACK_Z_UNITS - 0.2f),
                     -Vector3::UNIT_Z, ENGINE_RADIUS_UNITS * 0.8f, 16);
    }
    shapes::disc(mesh, Vector3(0, 6, FIGHTER_TAIL_Z_UNITS - 0.3f), -Vector3::UNIT_Z, 6.0f, 16);

    mesh.beginPart(SHIP_CANOPY_MATERIAL);
    shapes::ellipsoid(mesh, Vector3(0, 11, 34), Vector3(7.5f, 7.0f, 30.0f), 20, 12);
    return mesh;
}

MeshBuilder pig()
{
    // Body about 200 long and 110 wide, standing on its trotters at y = -88: the fighter's size.
    MeshBuilder mesh;
    mesh.beginPart(PIG_SKIN_MATERIAL);
    const Ogre::Quaternion lengthwise(Ogre::Degree(90), Vector3::UNIT_X);  // poles along Z
    shapes::ellipsoid(mesh, Vector3(0, 0, 0), Vector3(55, 98, 52), 28, 20, lengthwise, 0.8f);
    shapes::ellipsoid(mesh, Vector3(0, 14, 100), Vector3(42, 40, 40), 24, 16);
    // Jowls make the head sit on the body instead of floating in front of it.
    shapes::ellipsoid(mesh, Vector3(0, -6, 90), Vector3(38, 28, 34), 20, 12);
    for (float side : {1.0f, -1.0f}) {
        // Ears: flattened, tipped forward and out.
        const Ogre::Quaternion earTurn =
            Ogre::Quaternion(Ogre::Degree(side * -25), Vector3::UNIT_Z) *
            Ogre::Quaternion(Ogre::Degree(35), Vector3::UNIT_X);
        shapes::ellipsoid(mesh, Vector3(side * 26, 52, 100), Vector3(15, 22, 4), 10, 8, earTurn);
        // Legs with a slight taper.
        for (float end : {1.0f, -1.0f}) {
            const Vector3 hip(side * 30, -30, end * 55);
            shapes::tube(
                mesh, [&](float v) { return hip + Vector3(0, -46 * v, 0); },
                [](float v) { return 15 - 3 * v; }, 14, 3, false, false);
        }
    }
    // Curly tail: a tapering helix out of the rump, where the chase camera sees it.
    shapes::tube(
        mesh,
        [](float v) {
            const float turn = Ogre::Math::TWO_PI * 1.75f * v;
            return Vector3(10 * std::sin(turn), 12 + 10 * std::cos(turn), -90 - 28 * v);
        },
        [](float v) { return 5.0f - 2.4f * v; }, 8, 28, false, true);

    mesh.beginPart(PIG_SNOUT_MATERIAL);
    shapes::tube(
        mesh, [](float v) { return Vector3(0, 6, 132 + 20 * v); },
        [](float v) { return 20 - 2 * v; }, 20, 3, false, true);

    mesh.beginPart(PIG_DARK_MATERIAL);
    for (float side : {1.0f, -1.0f}) {
        shapes::ellipsoid(mesh, Vector3(side * 7, 6, 152.3f), Vector3(3.2f, 5, 1.2f), 8,
                          4);  // nostrils
        shapes::ellipsoid(mesh, Vector3(side * 18, 30, 132), Vector3(5, 6, 4), 10, 6);  // eyes
        for (float end : {1.0f, -1.0f}) {
            const Vector3 foot(side * 30, -76, end * 55);
            shapes::tube(
                mesh, [&](float v) { return foot + Vector3(0, -12 * v, 0); },
                [](float) { return 12.2f; }, 14, 1, false, true);
        }
    }
    return mesh;
}

}  // namespace meshes
}  // namespace media
