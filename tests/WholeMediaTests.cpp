// The start-up's damage checks at their limits: a DDS one byte short or long, or with a header
// that describes other pixels than the file holds; a vertex on, at the edge of and just past
// the rounding margin around its mesh's stored bounds; an index one past its vertex data.
#include "tests/HeadlessEngine.h"

#include "common/WholeMedia.h"

#include <OgreException.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A small texture as the game ships it: header, then its whole mip chain.
constexpr const char* SHIPPED_TEXTURE = "spark.dds";
// Both fixtures create this group for a test and destroy it afterwards. Ogre throws when a group
// name is already taken, so a group left behind would fail the next test.
constexpr const char* SCRATCH_GROUP = "WholeMediaScratch";

// Reads the file in binary so that no byte is translated. A file that cannot be opened gives an
// empty string, which the test's size assertion stops before any case edits it.
std::string shippedTexture()
{
    std::ifstream in(gameDirectory() + "/media/textures/" + SHIPPED_TEXTURE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites four bytes with the low byte first: 0x0102 is stored as 02 01 00 00. Nothing checks
// the range, so at + 4 must not pass the end of the string.
void putLittle(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xff);
}

std::uint32_t little(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The inverse of putLittle, taking the top byte first. The cast to uint8_t matters where char
    // is signed: a byte of 0x80 would otherwise widen to a negative number and set the upper bits.
    for (int i = 3; i >= 0; --i) value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

struct TextureCase {
    const char* name;
    // Edits the file's bytes in place before they are written to the scratch directory.
    std::function<void(std::string&)> damage;
    // True when the check must accept the damaged bytes, false when it must throw.
    bool whole;
};

std::ostream& operator<<(std::ostream& out, const TextureCase& c)
{
    return out << c.name;
}

class TextureCheck : public ::testing::TestWithParam<TextureCase> {
protected:
    void SetUp() override
    {
        HeadlessEngine::instance();
        // The process id keeps test processes running at the same time out of one another's
        // directories.
        scratch = fs::temp_directory_path() / ("korvane-whole-media-" + std::to_string(::getpid()));
        fs::create_directories(scratch);
    }
    void TearDown() override
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // The group is missing if the test stopped at its size assertion, hence the question
        // first. It goes before the directory that it reads from.
        if (groups.resourceGroupExists(SCRATCH_GROUP)) groups.destroyResourceGroup(SCRATCH_GROUP);
        fs::remove_all(scratch);
    }

    fs::path scratch;
};

TEST_P(TextureCheck, TakesOnlyAFileExactlyAsLongAsItsHeaderSays)
{
    const TextureCase& c = GetParam();
    std::string bytes = shippedTexture();
    // The first 128 bytes are the DDS magic word and header. More than that must be there, so that
    // header_only really cuts something off and the header edits stay within the string.
    ASSERT_GT(bytes.size(), 128u);
    c.damage(bytes);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Ogre opens the file.
    std::ofstream(scratch / SHIPPED_TEXTURE, std::ios::binary) << bytes;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup(SCRATCH_GROUP);
    groups.addResourceLocation(scratch.string(), "FileSystem", SCRATCH_GROUP);
    if (c.whole) {
        EXPECT_NO_THROW(requireWholeTexture(SHIPPED_TEXTURE, SCRATCH_GROUP, "Test/Material"));
        return;
    }
    try {
        requireWholeTexture(SHIPPED_TEXTURE, SCRATCH_GROUP, "Test/Material");
        // Reached when nothing was thrown. An exception of another type is not caught below and
        // fails the test too.
        ADD_FAILURE() << "taken as whole";
    } catch (const Ogre::Exception& error) {
        EXPECT_NE(error.getDescription().find(SHIPPED_TEXTURE), std::string::npos) << error.getDescription();
    }
}

// The header's words, counted from the file's start (after the four-byte magic word).
constexpr std::size_t HEIGHT_AT = 12, WIDTH_AT = 16, MIPS_AT = 28;

INSTANTIATE_TEST_SUITE_P(
    Dds, TextureCheck,
    ::testing::Values(
        TextureCase{"as_shipped", [](std::string&) {}, true},
        TextureCase{"one_byte_short", [](std::string& b) { b.pop_back(); }, false},
        TextureCase{"one_byte_more", [](std::string& b) { b.push_back('\0'); }, false},
        TextureCase{"header_only", [](std::string& b) { b.resize(128); }, false},
        TextureCase{"one_mip_level_fewer_in_the_header",
                    [](std::string& b) { putLittle(b, MIPS_AT, little(b, MIPS_AT) - 1); }, false},
        TextureCase{"half_the_size_in_the_header",
                    [](std::string& b) {
                        putLittle(b, HEIGHT_AT, little(b, HEIGHT_AT) / 2);
                        putLittle(b, WIDTH_AT, little(b, WIDTH_AT) / 2);
                        // Halving both sides and dropping one level describes a consistent smaller
                        // texture: 64 x 64 with 7 levels would become 32 x 32 with 6. The header
                        // is plausible in itself, and the surplus bytes alone give it away.
                        putLittle(b, MIPS_AT, little(b, MIPS_AT) - 1);
                    },
                    false}),
    [](const ::testing::TestParamInfo<TextureCase>& info) { return info.param.name; });

// A one-part mesh of three vertices stored with the bounds from (0, 0, 0) to (1, 1, 1); the
// checks allow a margin around them for rounding (a thousandth of the size, at least 1e-4).
constexpr float STORED_MAX = 1.0f;
constexpr float MARGIN = 1e-4f + 1e-3f;

struct MeshCase {
    const char* name;
    float lastVertexX;
    // The triangle's third index. With three vertices 2 is the last valid value and 3 the first
    // one outside.
    std::uint16_t lastIndex;
    bool whole;
};

// Builds the mesh in memory, without a file. SCRATCH_GROUP must exist already, and the caller has
// to free the parts, as TearDown does.
Ogre::MeshPtr makeMesh(const std::string& name, float lastVertexX, std::uint16_t lastIndex)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, SCRATCH_GROUP);
    Ogre::SubMesh* part = mesh->createSubMesh();
    // The part brings its own vertices, so its indices count within part->vertexData and not
    // within data shared by the mesh.
    part->useSharedVertices = false;
    part->vertexData = new Ogre::VertexData;
    part->vertexData->vertexCount = 3;
    part->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    const float positions[] = {0, 0, 0, 0, STORED_MAX, 0, lastVertexX, 0, STORED_MAX};
    // The final true asks for a shadow copy in system memory, from which the written positions can
    // be read back.
    Ogre::HardwareVertexBufferSharedPtr vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        3 * sizeof(float), 3, Ogre::HardwareBuffer::HBU_STATIC, true);
    vertices->writeData(0, sizeof positions, positions);
    part->vertexData->vertexBufferBinding->setBinding(0, vertices);
    const std::uint16_t indices[] = {0, 1, lastIndex};
    part->indexData->indexCount = 3;
    part->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 3, Ogre::HardwareBuffer::HBU_STATIC, true);
    part->indexData->indexBuffer->writeData(0, sizeof indices, indices);
    // As stored in the file: the engine's own padding would widen them.
    mesh->_setBounds(Ogre::AxisAlignedBox(Ogre::Vector3::ZERO, Ogre::Vector3(STORED_MAX)), false);
    return mesh;
}

std::ostream& operator<<(std::ostream& out, const MeshCase& c)
{
    return out << c.name;
}

class MeshCheck : public ::testing::TestWithParam<MeshCase> {
protected:
    void SetUp() override
    {
        HeadlessEngine::instance();
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(SCRATCH_GROUP);
    }
    void TearDown() override
    {
        // The engine frees the parts of a manual mesh only when it was loaded: this one never is.
        if (mesh) {
            while (mesh->getNumSubMeshes() > 0) mesh->destroySubMesh(0);
            // The manager holds a reference of its own, so the mesh must leave it as well as this
            // fixture, and before its group is destroyed.
            Ogre::MeshManager::getSingleton().remove(mesh);
            mesh.reset();
        }
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(SCRATCH_GROUP);
    }

    Ogre::MeshPtr mesh;
};

TEST_P(MeshCheck, TakesVerticesWithinTheMarginAndIndicesWithinTheData)
{
    const MeshCase& c = GetParam();
    // Kept in the fixture, so that TearDown frees the mesh however the test ends.
    mesh = makeMesh("whole_media_test.mesh", c.lastVertexX, c.lastIndex);
    if (c.whole) {
        EXPECT_NO_THROW(requireWholeMeshData(*mesh));
        return;
    }
    try {
        requireWholeMeshData(*mesh);
        ADD_FAILURE() << "taken as whole";
    } catch (const Ogre::Exception& error) {
        EXPECT_NE(error.getDescription().find("whole_media_test.mesh"), std::string::npos) << error.getDescription();
    }
}

// The cases change one thing at a time: the third vertex's x or the third index. The not-a-number
// case matters because ordered comparisons with NaN are false, so a check asking merely whether x
// is above the limit would let it through.
INSTANTIATE_TEST_SUITE_P(
    Bounds, MeshCheck,
    ::testing::Values(
        MeshCase{"vertex_on_the_stored_bounds", STORED_MAX, 2, true},
        MeshCase{"vertex_at_the_margins_edge", STORED_MAX + MARGIN * 0.999f, 2, true},
        MeshCase{"vertex_just_past_the_margin", STORED_MAX + MARGIN * 1.01f, 2, false},
        MeshCase{"vertex_not_a_number", std::numeric_limits<float>::quiet_NaN(), 2, false},
        MeshCase{"index_one_past_the_vertices", STORED_MAX, 3, false}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

}  // namespace
