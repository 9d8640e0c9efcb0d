// Turns the collected parts into sub-meshes with software buffers: the tool has no render system.
#include "MeshBuilder.h"

#include <OgreAxisAlignedBox.h>
#include <OgreException.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSubMesh.h>

#include <cstdint>
#include <cstring>

namespace media {

// Repeating a material still opens a separate part, which becomes its own sub-mesh, and vertex
// numbers start again from 0.
void MeshBuilder::beginPart(const std::string& material)
{
    parts.push_back(Part{material, {}, {}, {}});
}

// Returns the vertex's index within the current part, valid only until the next beginPart.
// Vertices are not merged, so shapes can repeat a position with another normal or texture
// coordinate.
unsigned MeshBuilder::vertex(const Ogre::Vector3& position, const Ogre::Vector3& normal,
                             const Ogre::Vector2& uv)
{
    if (parts.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "vertex before beginPart",
                    "MeshBuilder::vertex");
    Part& part = parts.back();
    part.vertices.push_back(Vertex{position, normal.normalisedCopy(), uv});
    return static_cast<unsigned>(part.vertices.size() - 1);
}

void MeshBuilder::colour(unsigned vertex, const Ogre::ColourValue& colour)
{
    if (parts.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "colour before beginPart",
                    "MeshBuilder::colour");
    Part& part = parts.back();
    // Pads with white up to the current vertex count: with four vertices, colouring number 2 gives
    // white, white, colour, white. An index past the last vertex makes at() throw.
    part.colours.resize(part.vertices.size(), Ogre::ColourValue::White);
    part.colours.at(vertex) = colour;
}

unsigned MeshBuilder::vertexCount() const
{
    return parts.empty() ? 0u : static_cast<unsigned>(parts.back().vertices.size());
}

// Needs a part already begun. The reference points into the part's vector, so adding another
// vertex can invalidate it.
const Ogre::Vector3& MeshBuilder::position(unsigned vertex) const
{
    return parts.back().vertices.at(vertex).position;
}

// Compares the face's cross product with the sum of the three vertex normals and swaps b and c if
// they oppose. With a (0,0,0), b (0,1,0), c (1,0,0) and normals along +Z, the cross product is
// (0,0,-1), so a, c, b is stored, which is counter-clockwise seen from +Z.
void MeshBuilder::triangle(unsigned a, unsigned b, unsigned c)
{
    Part& part = parts.back();
    const Vertex& va = part.vertices.at(a);
    const Vertex& vb = part.vertices.at(b);
    const Vertex& vc = part.vertices.at(c);
    const Ogre::Vector3 face = (vb.position - va.position).crossProduct(vc.position - va.position);
    // The cross product's length is twice the area, so this drops triangles whose doubled area is
    // below 1e-7. Their vertices stay in the part.
    if (face.squaredLength() < 1e-14f)
        return;  // degenerate (a pole or a closed-up seam): nothing to draw
    const bool agrees = face.dotProduct(va.normal + vb.normal + vc.normal) >= 0.0f;
    part.indices.insert(part.indices.end(), {a, agrees ? b : c, agrees ? c : b});
}

// Corners must go round the outline. Each half is tested by itself, so a quad pinched at a pole (a
// and b in one place) still yields its second triangle.
void MeshBuilder::quad(unsigned a, unsigned b, unsigned c, unsigned d)
{
    triangle(a, b, c);
    triangle(a, c, d);
}

size_t MeshBuilder::triangleCount() const
{
    size_t count = 0;
    for (const Part& part : parts) count += part.indices.size() / 3;
    return count;
}

void MeshBuilder::save(const std::string& name, const std::string& path) const
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
    Ogre::AxisAlignedBox bounds;
    float radius = 0.0f;

    for (const Part& part : parts) {
        Ogre::SubMesh* sub = mesh->createSubMesh();
        // Indices count from 0 in each part, so each sub-mesh needs its own vertex data.
        sub->useSharedVertices = false;
        // A sub-mesh keeps its material only if one of that name exists; the real one comes from
        // the scripts when the game loads the mesh, so a blank stand-in is enough to carry the name
        // into the file.
        if (!Ogre::MaterialManager::getSingleton().resourceExists(part.material, Ogre::RGN_DEFAULT))
            Ogre::MaterialManager::getSingleton().create(part.material, Ogre::RGN_DEFAULT);
        sub->setMaterialName(part.material);
        sub->vertexData = new Ogre::VertexData();
        sub->vertexData->vertexCount = part.vertices.size();

        Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
        // Doubles as the next element's offset: 12 + 12 + 8 = 32 bytes, or 36 with a colour. The
        // floats packed below must follow the same order.
        size_t stride = 0;
        stride += decl->addElement(0, stride, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
        stride += decl->addElement(0, stride, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
        stride += decl->addElement(0, stride, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0)
                      .getSize();
        const bool coloured = !part.colours.empty();
        if (coloured)  // four bytes R, G, B, A in memory: the order GL reads a colour in
            stride +=
                decl->addElement(0, stride, Ogre::VET_UBYTE4_NORM, Ogre::VES_DIFFUSE).getSize();

        std::vector<float> packed;
        packed.reserve(part.vertices.size() * stride / sizeof(float));
        for (size_t i = 0; i < part.vertices.size(); ++i) {
            const Vertex& v = part.vertices[i];
            packed.insert(packed.end(), {v.position.x, v.position.y, v.position.z, v.normal.x,
                                         v.normal.y, v.normal.z, v.uv.x, v.uv.y});
            if (coloured) {
                // Vertices added after the last colour() call lie beyond the colour list and are
                // written white.
                const Ogre::ColourValue c = i < part.colours.size() ? part.colours[i].saturateCopy()
                                                                    : Ogre::ColourValue::White;
                // Saturating first keeps each channel within its byte, and adding 0.5 rounds to
                // nearest: 0.5 becomes 128, 1.0 becomes 255.
                const std::uint32_t bytes =
                    std::uint32_t(c.r * 255 + 0.5f) | std::uint32_t(c.g * 255 + 0.5f) << 8 |
                    std::uint32_t(c.b * 255 + 0.5f) << 16 | std::uint32_t(c.a * 255 + 0.5f) << 24;
                float slot;
                // Copies the bits unchanged into a float-sized slot; a numeric conversion would
                // scramble the four channels.
                std::memcpy(&slot, &bytes, sizeof slot);
                packed.push_back(slot);
            }
            bounds.merge(v.position);
            // The radius is measured from the mesh's origin, not from the centre of the box.
            radius = std::max(radius, v.position.length());
        }
        Ogre::HardwareVertexBufferSharedPtr vbuf =
            Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
                stride, part.vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        vbuf->writeData(0, vbuf->getSizeInBytes(), packed.data(), true);
        sub->vertexData->vertexBufferBinding->setBinding(0, vbuf);

        // Decided by the vertex count, since that limits the index values: below 65536 vertices
        // every index fits in 16 bits, however many triangles there are.
        const bool small = part.vertices.size() < 65536;
        Ogre::HardwareIndexBufferSharedPtr ibuf =
            Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
                small ? Ogre::HardwareIndexBuffer::IT_16BIT : Ogre::HardwareIndexBuffer::IT_32BIT,
                part.indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        if (small) {
            std::vector<std::uint16_t> narrow(part.indices.begin(), part.indices.end());
            ibuf->writeData(0, ibuf->getSizeInBytes(), narrow.data(), true);
        } else {
            ibuf->writeData(0, ibuf->getSizeInBytes(), part.indices.data(), true);
        }
        sub->indexData->indexBuffer = ibuf;
        sub->indexData->indexCount = part.indices.size();
        sub->indexData->indexStart = 0;
    }

    mesh->_setBounds(bounds, false);
    mesh->_setBoundingSphereRadius(radius);
    Ogre::MeshSerializer().exportMesh(mesh.get(), path);
    // Takes the mesh out of the manager, which frees its name for a later save.
    Ogre::MeshManager::getSingleton().remove(mesh);
}

}  // namespace media
