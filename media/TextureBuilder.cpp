// The noise is a hashed lattice with smoothstep interpolation: cheap, deterministic from run to
// run, tileable.
#include "TextureBuilder.h"

#include <OgreImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace media {

namespace {
// The DDS header's last three words (two capability words and a reserved one), which nothing
// reads: the engine's writer leaves them unset.
constexpr std::streamoff DDS_UNUSED_WORDS_OFFSET = 116;
// Three 32-bit words, bytes 116 to 127, which end the 128 bytes of magic word and header; writing
// more would run into the pixels.
constexpr std::size_t DDS_UNUSED_WORDS_BYTES = 12;
}  // namespace

// The width is widened before multiplying, so the pixel count is not computed in int.
TextureBuilder::TextureBuilder(int width, int height, const Ogre::ColourValue& fill)
    : w(width), h(height), pixels(size_t(width) * height, fill)
{}

Ogre::ColourValue& TextureBuilder::at(int x, int y)
{
    // Wraps both ways: on a width of 256, x = -1 gives 255 and x = 256 gives 0. The second modulo
    // is there for negative remainders.
    x = ((x % w) + w) % w;
    y = ((y % h) + h) % h;
    return pixels[size_t(y) * w + x];
}

void TextureBuilder::blend(int x, int y, const Ogre::ColourValue& colour, float coverage)
{
    Ogre::ColourValue& p = at(x, y);
    const float c = std::clamp(coverage, 0.0f, 1.0f);
    // Alpha is mixed like the colour channels, so painting with a transparent colour also lowers
    // the pixel's alpha.
    p = p * (1 - c) + colour * c;
}

void TextureBuilder::addSpot(float cx, float cy, float radius, const Ogre::ColourValue& colour)
{
    // The weight falls below the 0.004 cut-off at about 1.9 radii, so a square reaching 2.5 radii
    // holds the whole spot.
    const int reach = int(std::ceil(radius * 2.5f));
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y) {
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            // Squared distance in radii, measured from the pixel's centre, hence the 0.5. At one
            // radius the weight is exp(-1.5), about 0.22.
            const float d2 =
                ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy)) /
                (radius * radius);
            const float weight = std::exp(-d2 * 1.5f);
            if (weight < 0.004f) continue;
            Ogre::ColourValue& p = at(x, y);
            p.r += colour.r * weight;
            p.g += colour.g * weight;
            p.b += colour.b * weight;
            // Light adds up, but alpha takes the larger value, so overlapping spots do not pile up
            // opacity.
            p.a = std::max(p.a, colour.a * weight);
        }
    }
}

float TextureBuilder::hash(unsigned index, unsigned seed)
{
    // The arithmetic relies on unsigned wrap-around, which is well defined, so the same index and
    // seed give the same number on each run.
    std::uint32_t v = index * 747796405u + seed * 2891336453u + 1u;
    v = ((v >> ((v >> 28u) + 4u)) ^ v) * 277803737u;
    v = (v >> 22u) ^ v;
    // Only 24 bits are kept because a float holds them exactly; the largest result stays just
    // below 1 instead of rounding up to it.
    return float(v & 0xFFFFFFu) / float(0x1000000);
}

float TextureBuilder::noise(float x, float y, int periodX, int periodY, unsigned seed)
{
    // floor, not a plain cast, which rounds towards zero: -0.3 must fall in cell -1 with fraction
    // 0.7.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto lattice = [&](int i, int j) {
        // Column periodX becomes column 0 again, so the last cell blends into the first and the
        // pattern tiles.
        i = ((i % periodX) + periodX) % periodX;
        j = ((j % periodY) + periodY) % periodY;
        return hash(unsigned(j * periodX + i), seed);
    };
    // Smoothstep flattens the slope at the lattice lines, which hides creases between cells: 0.25
    // becomes about 0.16.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = lattice(x0, y0) * (1 - sx) + lattice(x0 + 1, y0) * sx;
    const float bottom = lattice(x0, y0 + 1) * (1 - sx) + lattice(x0 + 1, y0 + 1) * sx;
    return top * (1 - sy) + bottom * sy;
}

float TextureBuilder::noise(const Ogre::Vector3& at, unsigned seed)
{
    const int x0 = int(std::floor(at.x)), y0 = int(std::floor(at.y)), z0 = int(std::floor(at.z));
    auto smooth = [](float f) { return f * f * (3 - 2 * f); };
    const float sx = smooth(at.x - x0), sy = smooth(at.y - y0), sz = smooth(at.z - z0);
    auto lattice = [&](int i, int j, int k) {
        // Each axis has its own multiplier, so swapped coordinates do not simply give the same
        // value. Negative cells convert to unsigned by wrapping, and nothing is folded to a
        // period.
        return hash(unsigned(i) * 73856093u ^ unsigned(j) * 19349663u ^ unsigned(k) * 83492791u,
                    seed);
    };
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float layers[2];
    // Blends the four corners in x and y on the lower and upper z planes, then between the two
    // planes.
    for (int dz = 0; dz < 2; ++dz) {
        const float top = lerp(lattice(x0, y0, z0 + dz), lattice(x0 + 1, y0, z0 + dz), sx);
        const float bottom =
            lerp(lattice(x0, y0 + 1, z0 + dz), lattice(x0 + 1, y0 + 1, z0 + dz), sx);
        layers[dz] = lerp(top, bottom, sy);
    }
    return lerp(layers[0], layers[1], sz);
}

float TextureBuilder::fractal(const Ogre::Vector3& at, float cellsPerUnit, int octaves,
                              unsigned seed)
{
    float sum = 0, weight = 0, amplitude = 1, cells = cellsPerUnit;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the finer ones are not shrunken copies of the first.
        sum += amplitude * noise(at * cells, seed + unsigned(o) * 101u);
        weight += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    // Dividing by the summed amplitudes, 1.75 for three octaves, keeps the result in the range of
    // a single noise. At least one octave is needed, or this is 0 / 0.
    return sum / weight;
}

float TextureBuilder::fractal(float x, float y, int baseCells, int octaves, unsigned seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        // The period equals the cell count of the octave, so x = 1 meets x = 0 in each of them: 4,
        // 8, then 16 cells from a base of 4.
        sum += amplitude * noise(x * cells, y * cells, cells, cells, seed + unsigned(o) * 101u);
        weight += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    return sum / weight;
}

std::vector<Ogre::ColourValue> TextureBuilder::halved(const std::vector<Ogre::ColourValue>& level,
                                                      int& width, int& height)
{
    // A side that is already one pixel stays one pixel while the other keeps halving.
    const int stepX = width > 1 ? 2 : 1, stepY = height > 1 ? 2 : 1;
    // An odd side rounds down: 5 pixels become 2 and the last column is not sampled.
    const int halfWidth = width / stepX, halfHeight = height / stepY;
    std::vector<Ogre::ColourValue> half(size_t(halfWidth) * halfHeight,
                                        Ogre::ColourValue(0, 0, 0, 0));
    for (int y = 0; y < halfHeight; ++y) {
        for (int x = 0; x < halfWidth; ++x) {
            Ogre::ColourValue sum(0, 0, 0, 0);
            for (int dy = 0; dy < stepY; ++dy) {
                for (int dx = 0; dx < stepX; ++dx)
                    sum += level[size_t(y * stepY + dy) * width + x * stepX + dx];
            }
            half[size_t(y) * halfWidth + x] = sum / float(stepX * stepY);
        }
    }
    // Updated only now, because the loops index the old level by its old width.
    width = halfWidth;
    height = halfHeight;
    return half;
}

void TextureBuilder::save(const std::string& path) const
{
    // The file carries the whole mip chain down to one pixel, each level the box-filtered half of
    // the one above, so the engine uploads the levels as they are and builds none while the game
    // starts. Painted values may exceed 1 (stars are added up): they are clamped first, as a shown
    // pixel would be.
    std::vector<Ogre::ColourValue> level(pixels.size());
    std::transform(pixels.begin(), pixels.end(), level.begin(), [](Ogre::ColourValue p) {
        p.saturate();
        return p;
    });
    std::vector<std::uint8_t> bytes;
    int levelWidth = w, levelHeight = h;
    // Counts the levels below the full-size one: a 4 by 2 texture stores 4x2, 2x1 and 1x1, so this
    // ends at 2.
    std::uint32_t mipmaps = 0;
    for (;;) {
        for (const Ogre::ColourValue& p : level) {
            for (const float channel : {p.r, p.g, p.b, p.a})
                bytes.push_back(std::uint8_t(std::lround(channel * 255.0f)));
        }
        // Tested after the level is stored, so the single-pixel level is in the file too.
        if (levelWidth == 1 && levelHeight == 1) break;
        level = halved(level, levelWidth, levelHeight);
        ++mipmaps;
    }
    Ogre::Image image;
    // The false leaves ownership of the memory with the vector, which therefore has to outlive the
    // save below. The levels lie one after another, largest first.
    image.loadDynamicImage(bytes.data(), w, h, 1, Ogre::PF_BYTE_RGBA, false, 1, mipmaps);
    image.save(path);
    // Zeroed, so that every build writes the same bytes.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the saved content, where writing alone would
    // empty the file, so only these bytes are overwritten.
    file.seekp(DDS_UNUSED_WORDS_OFFSET);
    const char zeros[DDS_UNUSED_WORDS_BYTES] = {};
    file.write(zeros, sizeof zeros);
}

}  // namespace media
