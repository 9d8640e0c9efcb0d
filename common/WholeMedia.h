// What the game loads is checked whole at start-up, also what it shows only late (the pig,
// the portal): the engine paints a placeholder for a texture it cannot read and draws a
// damaged mesh as it stands, and only logs either. Each fault throws the engine's exception
// naming the texture or the mesh.
#pragma once

#include <OgrePrerequisites.h>

#include <string>

// Every texture a script-defined material names can be read and decoded in full; each is then
// made from the pixels just checked, so it is read only once.
void requireWholeTextures();

// Every mesh of the media contract has all its parts, every index inside its vertex data and
// every vertex inside the bounds stored with the mesh.
void requireWholeMeshes();

// One texture file of a resource group, read and decoded in full; a DDS must be exactly as long
// as its header says. The material is named in the error.
void requireWholeTexture(const std::string& texture, const std::string& group, const std::string& material);

// A loaded mesh (with buffers that can be read back): finite bounds, every vertex inside them
// (within a rounding margin), every index inside its vertex data.
void requireWholeMeshData(const Ogre::Mesh& mesh);
