// The checks read the media the way the engine will; meshes keep a copy of their buffers in
// memory (shadow buffers) so that their vertices and indices can be read back at all.
#include "common/WholeMedia.h"

#include "common/CheckedMedia.h"
#include "common/MediaNames.h"

#include <OgreException.h>
#include <OgreHardwareBufferManager.h>
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <OgreTexture.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <cmath>
#include <set>
#include <string>

namespace {

// Bounds are stored rounded; a vertex this much of the box's size outside it is still inside.
constexpr float BOUNDS_TOLERANCE_SHARE = 1e-3f;
constexpr float BOUNDS_TOLERANCE_MIN = 1e-4f;
// DDS keeps its pixels as they are, after a fixed header: a whole file is exactly its header
// and the pixels that header describes. The engine's reader notices neither a file that ends
// early (it reads on into nothing) nor one whose header claims fewer or smaller levels than
// the file holds (it shows the texture at the wrong size).
constexpr const char* RAW_PIXEL_FORMAT = "dds";
// The magic word and the header; a "DX10" format code in the header adds an extension.
constexpr std::size_t DDS_HEADER_BYTES = 4 + 124;
constexpr std::size_t DDS_FORMAT_CODE_OFFSET = 84;
constexpr std::size_t DDS_EXTENDED_HEADER_BYTES = 20;
constexpr const char* DDS_EXTENDED_FORMAT_CODE = "DX10";

// The header's length of a DDS file, from its first bytes (the format code's among them).
std::size_t ddsHeaderBytes(Ogre::DataStream& stream)
{
    char code[4] = {};
    stream.seek(DDS_FORMAT_CODE_OFFSET);
    const bool read = stream.read(code, sizeof code) == sizeof code;
    stream.seek(0);
    const bool extended = read && std::string(code, sizeof code) == DDS_EXTENDED_FORMAT_CODE;
    return DDS_HEADER_BYTES + (extended ? DDS_EXTENDED_HEADER_BYTES : 0);
}

[[noreturn]] void throwDamaged(const std::string& kind, const std::string& name, const std::string& why)
{
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "The " + kind + " '" + name + "' is damaged: " + why,
                "requireWholeMedia");
}

}  // namespace

void requireWholeTexture(const std::string& texture, const std::string& group, const std::string& material)
{
    try {
        Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(texture, group);
        const std::size_t fileBytes = stream->size();
        Ogre::String extension;
        Ogre::String base;
        Ogre::StringUtil::splitBaseFilename(texture, base, extension);
        Ogre::StringUtil::toLowerCase(extension);
        const bool raw = extension == RAW_PIXEL_FORMAT;
        const std::size_t headerBytes = raw ? ddsHeaderBytes(*stream) : 0;
        Ogre::Image image;
        image.load(stream, extension);
        if (raw && fileBytes < headerBytes + image.getSize()) {
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "the file ends before its pixels do.",
                        "requireWholeTextures");
        }
        if (raw && fileBytes > headerBytes + image.getSize()) {
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                        "the file holds more than its header describes (" + std::to_string(fileBytes) +
                            " bytes instead of " + std::to_string(headerBytes + image.getSize()) + ").",
                        "requireWholeTextures");
        }
        // The checked pixels become the texture itself, which the material (that has usually
        // declared it already, with the settings it wants) then finds made: the start-up reads and
        // decodes every file once, not twice. Without a renderer (the rules' own tests) there is
        // nothing to make.
        if (!Ogre::Root::getSingleton().getRenderSystem()) return;
        Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
        const Ogre::TexturePtr declared = textures.getByName(texture, group);
        if (!declared) textures.loadImage(texture, group, image);
        else if (!declared->isLoaded()) declared->loadImage(image);
    } catch (const Ogre::Exception& error) {
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Cannot load texture '" + texture + "' of material '" + material + "': " +
                        error.getDescription(),
                    "requireWholeTextures");
    }
}

namespace {

struct AcceptedBounds {
    Ogre::Vector3 min;
    Ogre::Vector3 max;
};

void requirePositionsInside(const Ogre::VertexData& vertices, const AcceptedBounds& box, const std::string& mesh)
{
    const Ogre::VertexElement* position =
        vertices.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!position) throwDamaged("mesh", mesh, "a part has no vertex positions.");
    const Ogre::HardwareVertexBufferSharedPtr buffer = vertices.vertexBufferBinding->getBuffer(position->getSource());
    if (buffer->getNumVertices() < vertices.vertexStart + vertices.vertexCount)
        throwDamaged("mesh", mesh, "a part has fewer vertices than it says.");
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const auto* base = static_cast<const unsigned char*>(lock.pData);
    for (std::size_t v = vertices.vertexStart; v < vertices.vertexStart + vertices.vertexCount; ++v) {
        float* xyz = nullptr;
        position->baseVertexPointerToElement(const_cast<unsigned char*>(base + v * buffer->getVertexSize()), &xyz);
        for (int axis = 0; axis < 3; ++axis) {
            // Written so that a NaN fails too.
            if (!(xyz[axis] >= box.min[axis] && xyz[axis] <= box.max[axis]))
                throwDamaged("mesh", mesh, "a vertex lies outside the mesh's bounds.");
        }
    }
}

void requireIndicesInside(const Ogre::IndexData& indices, std::size_t vertexCount, const std::string& mesh)
{
    const Ogre::HardwareIndexBufferSharedPtr buffer = indices.indexBuffer;
    if (!buffer) {
        if (indices.indexCount) throwDamaged("mesh", mesh, "a part has indices but no index buffer.");
        return;
    }
    if (buffer->getNumIndexes() < indices.indexStart + indices.indexCount)
        throwDamaged("mesh", mesh, "a part has fewer indices than it says.");
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    for (std::size_t i = indices.indexStart; i < indices.indexStart + indices.indexCount; ++i) {
        const std::size_t index = wide ? static_cast<const Ogre::uint32*>(lock.pData)[i]
                                       : static_cast<const Ogre::uint16*>(lock.pData)[i];
        if (index >= vertexCount) throwDamaged("mesh", mesh, "an index points past its vertex data.");
    }
}

void requireWholeMesh(const media::MeshParts& expected)
{
    const std::string mesh = expected.mesh;
    Ogre::MeshPtr loaded;
    watchMeshMaterials();
    try {
        loaded = Ogre::MeshManager::getSingleton().load(
            mesh, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME,
            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    } catch (const Ogre::FileNotFoundException&) {
        throw;  // a missing mesh, already named
    } catch (const Ogre::ItemIdentityException&) {
        throw;  // a missing material, already named
    } catch (const Ogre::Exception& error) {
        throwDamaged("mesh", mesh, error.getDescription());
    } catch (const std::exception& error) {
        // A damaged count can ask for more memory than there is.
        throwDamaged("mesh", mesh, error.what());
    }
    if (loaded->getNumSubMeshes() != expected.submeshes)
        throwDamaged("mesh", mesh, std::to_string(loaded->getNumSubMeshes()) + " parts instead of " +
                                  std::to_string(expected.submeshes) + ".");
    requireWholeMeshData(*loaded);
}

}  // namespace

void requireWholeMeshData(const Ogre::Mesh& loaded)
{
    const std::string& mesh = loaded.getName();
    const Ogre::AxisAlignedBox& bounds = loaded.getBounds();
    if (!bounds.isFinite()) throwDamaged("mesh", mesh, "its bounds are missing.");
    const Ogre::Vector3 margin = Ogre::Vector3(BOUNDS_TOLERANCE_MIN) + bounds.getSize() * BOUNDS_TOLERANCE_SHARE;
    const AcceptedBounds box{bounds.getMinimum() - margin, bounds.getMaximum() + margin};
    if (loaded.sharedVertexData) requirePositionsInside(*loaded.sharedVertexData, box, mesh);
    for (const Ogre::SubMesh* part : loaded.getSubMeshes()) {
        const Ogre::VertexData* vertices = part->useSharedVertices ? loaded.sharedVertexData : part->vertexData;
        if (!vertices) throwDamaged("mesh", mesh, "a part has no vertex data.");
        if (!part->useSharedVertices) requirePositionsInside(*vertices, box, mesh);
        requireIndicesInside(*part->indexData, vertices->vertexCount, mesh);
    }
}

void requireWholeTextures()
{
    std::set<std::string> checked;
    auto materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
    while (materials.hasMoreElements()) {
        const Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(materials.getNext());
        // Materials made in code (a font's, the engine's own) name no texture file.
        if (material->getOrigin().empty()) continue;
        for (const Ogre::Technique* technique : material->getTechniques()) {
            for (const Ogre::Pass* pass : technique->getPasses()) {
                for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                    for (unsigned frame = 0; frame < unit->getNumFrames(); ++frame) {
                        const std::string& texture = unit->getFrameTextureName(frame);
                        if (texture.empty() || !checked.insert(texture).second) continue;
                        requireWholeTexture(texture, material->getGroup(), material->getName());
                    }
                }
            }
        }
    }
}

void requireWholeMeshes()
{
    for (const media::MeshParts& expected : media::MESH_PARTS) requireWholeMesh(expected);
}
