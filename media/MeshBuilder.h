// Collects triangles part by part (one part per material) and writes them as an OGRE mesh
// with exact bounds. Triangles are wound to agree with their vertex normals, so shape code only has
// to get normals right.
#pragma once

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <string>
#include <vector>

namespace media {

class MeshBuilder {
public:
    // Every following vertex and triangle belongs to a new part drawn with this material.
    void beginPart(const std::string& material);
    unsigned vertex(const Ogre::Vector3& position, const Ogre::Vector3& normal,
                    const Ogre::Vector2& uv);
    // Gives a vertex of the current part a colour; a part with any coloured vertex is written with
    // a diffuse channel (unset vertices white), so unlit materials can use `diffuse vertexcolour`
    // instead of a texture.
    void colour(unsigned vertex, const Ogre::ColourValue& colour);
    // The current part's vertices so far, and one's position, to paint them once a shape is made.
    unsigned vertexCount() const;
    const Ogre::Vector3& position(unsigned vertex) const;
    void triangle(unsigned a, unsigned b, unsigned c);
    void quad(unsigned a, unsigned b, unsigned c, unsigned d);

    size_t triangleCount() const;
    // Builds the engine mesh under `name` and writes it with the engine's own serializer.
    void save(const std::string& name, const std::string& path) const;

private:
    struct Vertex {
        Ogre::Vector3 position;
        Ogre::Vector3 normal;
        Ogre::Vector2 uv;
    };
    struct Part {
        std::string material;
        std::vector<Vertex> vertices;
        std::vector<unsigned> indices;
        std::vector<Ogre::ColourValue> colours;  // empty, or one a vertex
    };
    std::vector<Part> parts;
};

}  // namespace media
