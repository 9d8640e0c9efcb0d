// The media set against the names the game uses: every mesh loads with the size the world's node scales assume,
// and every material, texture, particle template, overlay, element and font is there. Failures name what is missing.
#include "tests/HeadlessEngine.h"

#include "common/EngineMounts.h"
#include "common/MediaNames.h"
#include "common/WholeMedia.h"

#include <OgreFont.h>
#include <OgreHardwareBufferManager.h>
#include <OgreFontManager.h>
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreOverlayManager.h>
#include <OgreOverlayElement.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

struct MeshSize {
    const char* mesh;
    Ogre::Vector3 min;
    Ogre::Vector3 max;
    float tolerance;  // in the mesh's own units
};

// Unit meshes are scaled by their nodes; the ship and the pig are in world units, nose +Z, up +Y.
const MeshSize intendedSizes[] = {
    {media::CRATE_MESH, Ogre::Vector3(-0.5f), Ogre::Vector3(0.5f), 0.001f},         // a cube of side 1
    {media::RING_MESH, Ogre::Vector3(-1, -0.05f, -1), Ogre::Vector3(1, 0.05f, 1), 0.01f},  // thin, about Y
    {media::MARKER_MESH, Ogre::Vector3(-1), Ogre::Vector3(1), 0.01f},               // radius 1
    // The gates lie in the YZ plane, thin along X, and frame the markers (which reach 1.0 at node scale 1100).
    {media::STARGATE1_MESH, Ogre::Vector3(-0.09f, -1.28f, -1.28f), Ogre::Vector3(0.09f, 1.28f, 1.28f), 0.02f},
    {media::STARGATE2_MESH, Ogre::Vector3(-0.11f, -1.38f, -1.38f), Ogre::Vector3(0.11f, 1.38f, 1.38f), 0.02f},
    {media::PORTAL_MESH, Ogre::Vector3(0, -1.1f, -1.1f), Ogre::Vector3(0, 1.1f, 1.1f), 0.01f},
    {media::BACKDROP_MESH, Ogre::Vector3(-1), Ogre::Vector3(1), 0.01f},
    // About 60 wide between the engines (x = +-30) plus the pods, 280 long, engines at the back (z = -140).
    {media::SHIP_MESH, Ogre::Vector3(-39, -8, -140), Ogre::Vector3(39, 52, 140), 3.0f},
    {media::PIG_MESH, Ogre::Vector3(-55, -88, -120), Ogre::Vector3(55, 70, 153), 4.0f},
};

Ogre::MeshPtr loadMesh(const std::string& name)
{
    return Ogre::MeshManager::getSingleton().load(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
}

bool materialExists(const std::string& name)
{
    return bool(Ogre::MaterialManager::getSingleton().getByName(name));
}

}  // namespace

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessEngine::instance(); }
};

TEST_F(MediaTest, EveryMeshLoadsWithItsIntendedBoundsAndKnownMaterials)
{
    ASSERT_EQ(std::size(intendedSizes), media::MESHES.size());
    for (const MeshSize& size : intendedSizes) {
        SCOPED_TRACE(size.mesh);
        Ogre::MeshPtr mesh = loadMesh(size.mesh);
        ASSERT_TRUE(mesh) << size.mesh;
        const Ogre::AxisAlignedBox& box = mesh->getBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box.getMinimum()[axis], size.min[axis], size.tolerance) << size.mesh << " min axis " << axis;
            EXPECT_NEAR(box.getMaximum()[axis], size.max[axis], size.tolerance) << size.mesh << " max axis " << axis;
        }
        // The bounding sphere must hold the box, or the camera culls the mesh too early.
        const float corner = std::max(box.getMinimum().length(), box.getMaximum().length());
        const float reach = std::max({-box.getMinimum().x, -box.getMinimum().y, -box.getMinimum().z,
                                      box.getMaximum().x, box.getMaximum().y, box.getMaximum().z});
        EXPECT_GE(mesh->getBoundingSphereRadius(), reach * 0.999f) << size.mesh;
        EXPECT_LE(mesh->getBoundingSphereRadius(), corner * 1.001f) << size.mesh;
        // Kept cheap for a software renderer.
        size_t triangles = 0;
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes()) {
            triangles += sub->indexData->indexCount / 3;
            EXPECT_TRUE(materialExists(sub->getMaterialName()))
                << size.mesh << " uses undefined material '" << sub->getMaterialName() << "'";
        }
        EXPECT_GT(triangles, 0u) << size.mesh;
        EXPECT_LE(triangles, 5000u) << size.mesh;
    }
}

// The game's own start-up checks find the media it ships whole: a false alarm there would stop
// every start.
TEST_F(MediaTest, ShippedMediaPassTheStartUpChecks)
{
    EXPECT_NO_THROW(requireWholeTextures());
    EXPECT_NO_THROW(requireWholeMeshes());
}

// The game leaves out the backdrop's faces the camera cannot see, by the face each part is said
// to be: each part must lie on the sphere where that face's axis points.
TEST_F(MediaTest, TheBackdropsPartsAreTheSpheresFacesInTheirOrder)
{
    Ogre::MeshPtr backdrop = loadMesh(media::BACKDROP_MESH);
    ASSERT_EQ(backdrop->getNumSubMeshes(), unsigned(media::BACKDROP_FACES));
    // A face's points are at least this close to its axis: the cube's corner direction.
    const float innermost = 1.0f / std::sqrt(3.0f) - 1e-3f;
    for (int face = 0; face < media::BACKDROP_FACES; ++face) {
        const auto& a = media::BACKDROP_FACE_AXES[face];
        const Ogre::Vector3 axis(a[0], a[1], a[2]);
        const Ogre::VertexData* vertices = backdrop->getSubMesh(face)->vertexData;
        ASSERT_TRUE(vertices) << "part " << face;
        const Ogre::VertexElement* position = vertices->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        const Ogre::HardwareVertexBufferSharedPtr buffer = vertices->vertexBufferBinding->getBuffer(position->getSource());
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        float closest = 2;
        for (std::size_t v = 0; v < vertices->vertexCount; ++v) {
            float* xyz = nullptr;
            position->baseVertexPointerToElement(static_cast<unsigned char*>(lock.pData) + v * buffer->getVertexSize(), &xyz);
            const Ogre::Vector3 point(xyz[0], xyz[1], xyz[2]);
            closest = std::min(closest, point.normalisedCopy().dotProduct(axis));
        }
        EXPECT_GE(closest, innermost) << "part " << face << " reaches beyond its face";
    }
}

TEST_F(MediaTest, TheShipsEnginesSitWhereTheTrailsAre)
{
    // The first trail of each side burns right at the nozzles: the pods must end there, not elsewhere.
    Ogre::MeshPtr ship = loadMesh(media::SHIP_MESH);
    EXPECT_NEAR(ship->getBounds().getMinimum().z, hull::ENGINE_NOZZLE_Z_UNITS, 1.0f);
    Ogre::MeshPtr pig = loadMesh(media::PIG_MESH);
    EXPECT_GT(pig->getBounds().getMaximum().z, 100.0f) << "the pig's snout should lead, along +Z";
}

TEST_F(MediaTest, EveryMaterialExistsAndFindsItsTextures)
{
    std::set<std::string> names(media::MATERIALS.begin(), media::MATERIALS.end());
    names.insert(media::OWN_MATERIALS.begin(), media::OWN_MATERIALS.end());
    names.insert(media::INSTRUMENT_MATERIALS.begin(), media::INSTRUMENT_MATERIALS.end());
    for (const std::string& name : names) {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name);
        ASSERT_TRUE(material) << "material '" << name << "' is missing";
        for (const Ogre::Technique* technique : material->getTechniques())
            for (const Ogre::Pass* pass : technique->getPasses()) {
                EXPECT_FALSE(pass->hasVertexProgram() || pass->hasFragmentProgram())
                    << name << ": the fixed-function renderer has no shaders";
                for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                    const std::string& texture = unit->getTextureName();
                    EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(texture))
                        << name << " needs texture '" << texture << "'";
                }
            }
    }
}

TEST_F(MediaTest, EveryShippedTextureCarriesItsFullMipChain)
{
    // A level the file lacks would be built by the engine while the game starts, which is slow
    // on a software renderer. Every image file the resource locations hold is checked, in any format.
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    size_t images = 0;
    for (const std::string& group : resources.getResourceGroups()) {
        for (const char* pattern : {"*.dds", "*.png", "*.jpg", "*.jpeg", "*.tga", "*.bmp"}) {
            const Ogre::StringVectorPtr names = resources.findResourceNames(group, pattern);
            for (const std::string& name : *names) {
                SCOPED_TRACE(name);
                Ogre::Image image;
                image.load(name, group);
                Ogre::uint32 fullChain = 0;
                for (Ogre::uint32 side = std::max(image.getWidth(), image.getHeight()); side > 1; side /= 2)
                    ++fullChain;
                EXPECT_EQ(image.getNumMipmaps(), fullChain)
                    << name << " (" << image.getWidth() << "x" << image.getHeight() << ")";
                ++images;
            }
        }
    }
    EXPECT_GT(images, 0u) << "no textures found";
}

TEST_F(MediaTest, EveryParticleTemplateExists)
{
    for (const char* name : media::PARTICLE_TEMPLATES) {
        Ogre::ParticleSystem* templ = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
        ASSERT_NE(templ, nullptr) << "particle template '" << name << "' is missing";
        EXPECT_GT(templ->getNumEmitters(), 0u) << name;
        EXPECT_TRUE(materialExists(templ->getMaterialName())) << name << " uses '" << templ->getMaterialName() << "'";
    }
}

TEST_F(MediaTest, EveryOverlayElementAndFontExists)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    for (const char* name : media::OVERLAYS)
        EXPECT_NE(overlays.getByName(name), nullptr) << "overlay '" << name << "' is missing";
    std::vector<const char*> elements(media::OVERLAY_ELEMENTS.begin(), media::OVERLAY_ELEMENTS.end());
    elements.insert(elements.end(), media::INSTRUMENT_ELEMENTS.begin(), media::INSTRUMENT_ELEMENTS.end());
    for (const char* name : elements) {
        ASSERT_TRUE(overlays.hasOverlayElement(name)) << "overlay element '" << name << "' is missing";
        // The game writes these captions; they start empty so nothing shows before it does.
        EXPECT_EQ(overlays.getOverlayElement(name)->getCaption().asUTF8(), "") << name;
    }
    for (const char* name : media::FONTS) {
        Ogre::FontPtr font = Ogre::FontManager::getSingleton().getByName(name);
        ASSERT_TRUE(font) << "font '" << name << "' is missing";
        EXPECT_EQ(font->getType(), Ogre::FT_TRUETYPE) << name;
        EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(font->getSource()))
            << name << " needs '" << font->getSource() << "' (Debian package fonts-dejavu-core)";
    }
}
