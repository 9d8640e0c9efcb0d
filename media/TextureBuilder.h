// An RGBA canvas for the generated textures, with tileable value noise, and a PNG writer through the engine's image codecs.
#pragma once

#include <OgreColourValue.h>

#include <string>
#include <vector>

namespace media {

class TextureBuilder {
public:
    TextureBuilder(int width, int height, const Ogre::ColourValue& fill = Ogre::ColourValue::Black);

    int width() const { return w; }
    int height() const { return h; }
    Ogre::ColourValue& at(int x, int y);
    // Paints `colour` over the pixel with the given coverage; coordinates wrap round, so textures stay tileable.
    void blend(int x, int y, const Ogre::ColourValue& colour, float coverage);
    // A soft round spot of `radius` pixels, added (for glows and stars).
    void addSpot(float cx, float cy, float radius, const Ogre::ColourValue& colour);

    // Smooth value noise in [0,1] that tiles with the given period (in lattice cells).
    static float noise(float x, float y, int periodX, int periodY, unsigned seed);
    // Several octaves of noise; x and y are in [0,1) across the texture, so the result tiles across it.
    static float fractal(float x, float y, int baseCells, int octaves, unsigned seed);
    // A deterministic pseudo-random number in [0,1) for the integer `index`.
    static float hash(unsigned index, unsigned seed);

    void save(const std::string& path) const;

private:
    int w;
    int h;
    std::vector<Ogre::ColourValue> pixels;
};

}  // namespace media
