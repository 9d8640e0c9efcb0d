// The media tool: writes every generated mesh (engine mesh format), texture (DDS, with its
// mip chain) and sound (WAV) into the run folder. Usage: korvane_media_tool <media folder>. Needs no render
// system, window or plug-in: the mesh serializer and the DDS codec are the engine's core.
#include "GameMeshes.h"
#include "GameSounds.h"
#include "GameTextures.h"
#include "common/MediaNames.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreRoot.h>

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

void writeMeshes(const std::filesystem::path& folder)
{
    using namespace media;
    const std::pair<const char*, MeshBuilder (*)()> table[] = {
        {CRATE_MESH, meshes::crate},
        {RING_MESH, meshes::greatRing},
        {MARKER_MESH, meshes::marker},
        {STARGATE1_MESH, meshes::stargateInner},
        {STARGATE2_MESH, meshes::stargateOuter},
        {PORTAL_MESH, meshes::portal},
        {BACKDROP_MESH, meshes::backdrop},
        {SHIP_MESH, meshes::fighter},
        {PIG_MESH, meshes::pig},
    };
    for (const auto& [name, build] : table) {
        const MeshBuilder mesh = build();
        mesh.save(name, (folder / name).string());
        std::cout << name << ": " << mesh.triangleCount() << " triangles\n";
    }
}

void writeTextures(const std::filesystem::path& folder)
{
    for (const auto& [name, texture] : media::textures::all()) {
        texture.save((folder / name).string());
        std::cout << name << ": " << texture.width() << "x" << texture.height() << "\n";
    }
}

void writeSounds(const std::filesystem::path& folder)
{
    for (const auto& [file, made] : media::sounds::all()) {
        made.save((folder / file.file).string());
        std::cout << file.file << ": " << made.seconds() << " s\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <media folder>\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // The two folders hold only what this tool writes: anything an older tool left there (a
    // texture in another format, a mesh that is gone) would still be found by the game.
    for (const char* folder : {"models", "textures", "sounds"}) {
        std::filesystem::remove_all(out / folder);
        std::filesystem::create_directories(out / folder);
    }

    // The engine log goes to a file only, so the build output stays readable, and into the
    // working folder, not the media folder: what lies there is installed with the game, and a
    // log of build paths and times would make every package differ.
    auto logs = std::make_unique<Ogre::LogManager>();
    logs->createLog("media_tool.log", true, false, false);
    try {
        auto root = std::make_unique<Ogre::Root>("", "", "");
        auto buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        Ogre::MaterialManager::getSingleton().initialise();
        writeMeshes(out / "models");
        writeTextures(out / "textures");
        writeSounds(out / "sounds");
        buffers.reset();
        root.reset();
    } catch (const Ogre::Exception& e) {
        std::cerr << "media tool: " << e.getFullDescription() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "media tool: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
