// An RGBA canvas for the generated textures, with tileable value noise, written as a DDS file that
// carries its whole mip chain (the engine's own DDS codec writes it).
#pragma once

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <string>
#include <vector>

namespace media {

class TextureBuilder {
public:
    TextureBuilder(int width, int height, const Ogre::ColourValue& fill = Ogre::ColourValue::Black);

    int width() const { return w; }
    int height() const { return h; }
    Ogre::ColourValue& at(int x, int y);
    // Paints `colour` over the pixel with the given coverage; coordinates wrap round, so textures
    // stay tileable.
    void blend(int x, int y, const Ogre::ColourValue& colour, float coverage);
    // A soft round spot of `radius` pixels, added (for glows and stars).
    void addSpot(float cx, float cy, float radius, const Ogre::ColourValue& colour);

    // Smooth value noise in [0,1] that tiles with the given period (in lattice cells).
    static float noise(float x, float y, int periodX, int periodY, unsigned seed);
    // Several octaves of noise; x and y run over [0,1) across the texture, so the result tiles.
    static float fractal(float x, float y, int baseCells, int octaves, unsigned seed);
    // Smooth value noise in [0,1] over all of space, for patterns painted by direction rather than
    // by texture coordinates (they then have no seam and no pole); one lattice cell per unit.
    static float noise(const Ogre::Vector3& at, unsigned seed);
    // Several octaves of it, the first with `cellsPerUnit` lattice cells per unit.
    static float fractal(const Ogre::Vector3& at, float cellsPerUnit, int octaves, unsigned seed);
    // A deterministic pseudo-random number in [0,1) for the integer `index`.
    static float hash(unsigned index, unsigned seed);

    // Writes the texture with every mip level; the path's extension must be .dds.
    void save(const std::string& path) const;

private:
    // The next mip level down; updates width and height to its size.
    static std::vector<Ogre::ColourValue> halved(const std::vector<Ogre::ColourValue>& level,
                                                 int& width, int& height);

    int w;
    int h;
    std::vector<Ogre::ColourValue> pixels;
};

}  // namespace media
