// Builds each of the game's meshes in its own units (see the size notes in GameMeshes.cpp); writes
// nothing itself.
#pragma once

#include "MeshBuilder.h"

namespace media {
namespace meshes {

MeshBuilder crate();
MeshBuilder greatRing();
MeshBuilder marker();
MeshBuilder stargateInner();
MeshBuilder stargateOuter();
MeshBuilder portal();
MeshBuilder backdrop();
MeshBuilder fighter();
MeshBuilder pig();

}  // namespace meshes
}  // namespace media
