// Procedural textures: wood planks, painted hull panels, metal sheen, pig skin, the star tile (the
// nebula is a colour function the backdrop mesh samples), the portal swirl, particle sprites and
// the screen panel. Everything is seeded, so every build paints the same pixels.
#include "GameTextures.h"

#include "common/MediaNames.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace media {
namespace textures {

namespace {

using Ogre::ColourValue;
using TB = TextureBuilder;

constexpr int CRATE_SIZE_PX = 256;
constexpr int HULL_SIZE_PX = 256;
constexpr int SHEEN_SIZE_PX = 128;
constexpr int SKIN_SIZE_PX = 128;
constexpr int STAR_TILE_SIZE_PX = 1024;
constexpr int STAR_COUNT = 2600;
constexpr int SWIRL_SIZE_PX = 256;
constexpr int SPRITE_SIZE_PX = 64;
constexpr int SPARK_SIZE_PX = 32;
constexpr int PANEL_WIDTH_PX = 64;
constexpr int PANEL_HEIGHT_PX = 256;
constexpr int PULSE_WIDTH_PX = 64;
constexpr int BANDS_WIDTH_PX = 4;
constexpr int BANDS_HEIGHT_PX = 128;
constexpr int BAND_COUNT = 4;
constexpr int BACKING_WIDTH_PX = 256;
constexpr int BACKING_HEIGHT_PX = 64;

ColourValue mix(const ColourValue& a, const ColourValue& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return a * (1 - t) + b * t;
}

// One board: `along` runs with the grain, `across` over its width in [0,1]; `seed` makes every
// board different.
ColourValue woodAt(float along, float across, unsigned seed)
{
    const ColourValue light(0.72f, 0.52f, 0.30f), dark(0.45f, 0.29f, 0.15f);
    const float tint = TB::hash(seed, 7) * 0.25f;
    const float grain = TB::noise(along * 0.03f, across * 9.0f, 1000, 1000, seed);
    const float fine = TB::noise(along * 0.4f, across * 40.0f, 1000, 1000, seed + 3);
    const float rings = 0.5f + 0.5f * std::sin(across * 18.0f + grain * 9.0f);
    ColourValue c = mix(light, dark, 0.35f * rings + 0.3f * fine + tint);
    // Bevelled edges catch shadow, so the boards read as separate pieces.
    const float edge = std::min(across, 1 - across);
    c *= 0.55f + 0.45f * std::clamp(edge * 8.0f, 0.0f, 1.0f);
    c.a = 1;
    return c;
}

TB crate()
{
    TB t(CRATE_SIZE_PX, CRATE_SIZE_PX);
    const float frame = 30;  // board width of the outer frame, pixels
    const float braceHalf = 15;
    const int planks = 4;
    const float inner = CRATE_SIZE_PX - 2 * frame;
    for (int y = 0; y < CRATE_SIZE_PX; ++y) {
        for (int x = 0; x < CRATE_SIZE_PX; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            ColourValue c;
            if (fy < frame || fy > CRATE_SIZE_PX - frame)
                c = woodAt(fx, std::fmod(fy, CRATE_SIZE_PX - frame) / frame, fy < frame ? 1 : 2);
            else if (fx < frame || fx > CRATE_SIZE_PX - frame)
                c = woodAt(fy, std::fmod(fx, CRATE_SIZE_PX - frame) / frame, fx < frame ? 3 : 4);
            else {
                // Diagonal brace over vertical planks.
                const float d = (fx - frame + fy - frame - inner) / std::sqrt(2.0f);
                if (std::fabs(d) < braceHalf)
                    c = woodAt((fx - fy) * 0.7f, (d + braceHalf) / (2 * braceHalf), 5);
                else {
                    const float p = (fx - frame) / inner * planks;
                    const int index = std::min(planks - 1, int(p));
                    c = woodAt(fy, p - index, 10 + index) * 0.85f;
                    // Shadow cast by the brace on the planks.
                    if (std::fabs(d) < braceHalf + 4) c *= 0.6f;
                }
            }
            c.a = 1;
            t.at(x, y) = c;
        }
    }
    // Nail heads on the frame corners and brace ends.
    for (float nx : {frame / 2, CRATE_SIZE_PX - frame / 2}) {
        for (float ny : {frame / 2, CRATE_SIZE_PX - frame / 2}) {
            for (float dx : {-6.0f, 6.0f}) {
                t.addSpot(nx + dx, ny, 1.6f, ColourValue(-0.5f, -0.5f, -0.5f, 0));
                t.addSpot(nx + dx - 0.6f, ny - 0.6f, 0.8f, ColourValue(0.35f, 0.35f, 0.35f, 0));
            }
        }
    }
    return t;
}

TB hull()
{
    // u runs round the fuselage (a quarter turn is the spine), v along it; panel lines on a
    // staggered grid.
    TB t(HULL_SIZE_PX, HULL_SIZE_PX);
    const ColourValue paint(0.80f, 0.82f, 0.86f), stripe(0.85f, 0.30f, 0.10f),
        line(0.35f, 0.37f, 0.42f);
    const int rowHeight = 32, columnWidth = 64;
    for (int y = 0; y < HULL_SIZE_PX; ++y) {
        for (int x = 0; x < HULL_SIZE_PX; ++x) {
            const int row = y / rowHeight;
            const int shifted = x + (row % 2) * columnWidth / 2;
            const int column = shifted / columnWidth;
            const float u = (x + 0.5f) / HULL_SIZE_PX;
            ColourValue c = paint * (0.93f + 0.07f * TB::hash(unsigned(row * 17 + column), 5));
            const float spine = std::fabs(u - 0.25f);
            if (spine < 0.035f)
                c = stripe;
            else if (spine < 0.045f)
                c = ColourValue(0.15f, 0.15f, 0.18f);
            c *= 0.92f + 0.08f * TB::fractal(u, (y + 0.5f) / HULL_SIZE_PX, 8, 3, 9);
            if (y % rowHeight == 0 || shifted % columnWidth == 0) c = mix(c, line, 0.8f);
            c.a = 1;
            t.at(x, y) = c;
        }
    }
    // Rivets along the seams.
    for (int y = rowHeight / 2; y < HULL_SIZE_PX; y += rowHeight) {
        for (int x = 4; x < HULL_SIZE_PX; x += 16)
            t.addSpot(float(x), float(y - rowHeight / 2 + 3), 0.7f,
                      ColourValue(-0.25f, -0.25f, -0.25f, 0));
    }
    return t;
}

TB sheen()
{
    // A sky-over-ground reflection for spherical environment mapping: polished metal from any side.
    TB t(SHEEN_SIZE_PX, SHEEN_SIZE_PX);
    const ColourValue sky(0.85f, 0.9f, 1.0f), horizon(0.45f, 0.5f, 0.6f),
        ground(0.12f, 0.11f, 0.13f);
    for (int y = 0; y < SHEEN_SIZE_PX; ++y) {
        for (int x = 0; x < SHEEN_SIZE_PX; ++x) {
            const float v = (y + 0.5f) / SHEEN_SIZE_PX;
            ColourValue c =
                v < 0.5f ? mix(sky, horizon, v * 2) : mix(horizon, ground, (v - 0.5f) * 2.2f);
            const float band = std::exp(-std::pow((v - 0.5f) * 18, 2.0f));
            c += ColourValue(0.35f, 0.35f, 0.35f) * band;
            c *= 0.9f + 0.2f * TB::fractal((x + 0.5f) / SHEEN_SIZE_PX, v, 4, 3, 21);
            c.a = 1;
            t.at(x, y) = c;
        }
    }
    t.addSpot(SHEEN_SIZE_PX * 0.3f, SHEEN_SIZE_PX * 0.25f, SHEEN_SIZE_PX * 0.08f,
              ColourValue(0.8f, 0.8f, 0.8f, 0));
    return t;
}

TB pigSkin()
{
    TB t(SKIN_SIZE_PX, SKIN_SIZE_PX);
    const ColourValue pink(1.0f, 0.70f, 0.72f), flush(0.93f, 0.55f, 0.60f);
    for (int y = 0; y < SKIN_SIZE_PX; ++y) {
        for (int x = 0; x < SKIN_SIZE_PX; ++x) {
            const float u = (x + 0.5f) / SKIN_SIZE_PX, v = (y + 0.5f) / SKIN_SIZE_PX;
            ColourValue c = mix(pink, flush, TB::fractal(u, v, 4, 4, 31) * 0.9f - 0.15f);
            c *= 0.96f + 0.06f * TB::noise(u * 64, v * 64, 64, 64, 33);  // skin pores
            c.a = 1;
            t.at(x, y) = c;
        }
    }
    return t;
}

TB starTile()
{
    TB t(STAR_TILE_SIZE_PX, STAR_TILE_SIZE_PX, ColourValue(0, 0, 0, 1));
    const unsigned seed = 41;
    for (int i = 0; i < STAR_COUNT; ++i) {
        const float x = TB::hash(unsigned(i * 4), seed) * STAR_TILE_SIZE_PX;
        const float y = TB::hash(unsigned(i * 4 + 1), seed) * STAR_TILE_SIZE_PX;
        const float brightness = std::pow(TB::hash(unsigned(i * 4 + 2), seed), 3.0f);
        const float hue = TB::hash(unsigned(i * 4 + 3), seed);
        const ColourValue tint = hue < 0.3f   ? ColourValue(0.75f, 0.85f, 1.0f)
                                 : hue < 0.5f ? ColourValue(1.0f, 0.9f, 0.7f)
                                              : ColourValue(1.0f, 1.0f, 1.0f);
        const float radius = 0.55f + 1.1f * brightness;
        t.addSpot(x, y, radius, tint * (0.35f + 1.6f * brightness));
    }
    return t;
}

TB swirl()
{
    TB t(SWIRL_SIZE_PX, SWIRL_SIZE_PX);
    const ColourValue deep(0.05f, 0.10f, 0.45f), bright(0.35f, 0.85f, 1.0f);
    for (int y = 0; y < SWIRL_SIZE_PX; ++y) {
        for (int x = 0; x < SWIRL_SIZE_PX; ++x) {
            const float dx = (x + 0.5f) / SWIRL_SIZE_PX * 2 - 1,
                        dy = (y + 0.5f) / SWIRL_SIZE_PX * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            const float arms = 0.5f + 0.5f * std::sin(angle * 4 + std::log(r + 0.02f) * 7.0f);
            const float grain =
                TB::fractal((angle + Ogre::Math::PI) / Ogre::Math::TWO_PI, r, 6, 4, 61);
            const float glow = std::pow(arms, 2.0f) * (0.5f + grain) + std::exp(-r * r * 18) * 1.5f;
            const float rim = std::clamp((1.0f - r) * 10.0f, 0.0f, 1.0f);
            ColourValue c = mix(deep, bright, glow * 0.8f) * (glow * rim * 0.55f);
            c.a = rim;
            t.at(x, y) = c;
        }
    }
    return t;
}

TB sprite(float softness, float noisiness, unsigned seed)
{
    // White, so the particle colour alone tints it; alpha follows brightness for either blend mode.
    TB t(SPRITE_SIZE_PX, SPRITE_SIZE_PX);
    for (int y = 0; y < SPRITE_SIZE_PX; ++y) {
        for (int x = 0; x < SPRITE_SIZE_PX; ++x) {
            const float dx = (x + 0.5f) / SPRITE_SIZE_PX * 2 - 1,
                        dy = (y + 0.5f) / SPRITE_SIZE_PX * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            float value = std::clamp(1 - r, 0.0f, 1.0f);
            value = std::pow(value, softness);
            value *= 1 - noisiness +
                     noisiness *
                         TB::fractal((x + 0.5f) / SPRITE_SIZE_PX, (y + 0.5f) / SPRITE_SIZE_PX, 4, 3,
                                     seed) *
                         1.6f;
            value = std::clamp(value, 0.0f, 1.0f);
            t.at(x, y) = ColourValue(value, value, value, value);
        }
    }
    return t;
}

TB spark()
{
    TB t(SPARK_SIZE_PX, SPARK_SIZE_PX, ColourValue(0, 0, 0, 0));
    const float c = SPARK_SIZE_PX / 2.0f;
    for (int y = 0; y < SPARK_SIZE_PX; ++y) {
        for (int x = 0; x < SPARK_SIZE_PX; ++x) {
            const float dx = std::fabs(x + 0.5f - c) / c, dy = std::fabs(y + 0.5f - c) / c;
            const float core = std::exp(-(dx * dx + dy * dy) * 14);
            const float rays = std::exp(-dx * 30) * (1 - dy) + std::exp(-dy * 30) * (1 - dx);
            const float v = std::clamp(core + 0.6f * rays, 0.0f, 1.0f);
            t.at(x, y) = ColourValue(v, v, v, v);
        }
    }
    return t;
}

TB screenPanel()
{
    // Dark glass with a lit rule along the top and bottom edges; stretched over the title and
    // controls panels.
    TB t(PANEL_WIDTH_PX, PANEL_HEIGHT_PX);
    const ColourValue top(0.05f, 0.09f, 0.18f, 0.86f), bottom(0.01f, 0.02f, 0.06f, 0.86f);
    const ColourValue rule(0.35f, 0.75f, 1.0f, 0.95f);
    for (int y = 0; y < PANEL_HEIGHT_PX; ++y) {
        for (int x = 0; x < PANEL_WIDTH_PX; ++x) {
            const float v = (y + 0.5f) / PANEL_HEIGHT_PX;
            ColourValue c = mix(top, bottom, v);
            const float edge = std::min(y, PANEL_HEIGHT_PX - 1 - y);
            if (edge < 2)
                c = rule;
            else if (edge < 6)
                c = mix(c, rule, 0.25f);
            t.at(x, y) = c;
        }
    }
    return t;
}

TB markerPulse()
{
    // One beat of an open marker's glow along u; the marker samples one point of it, scrolling.
    TB t(PULSE_WIDTH_PX, 1);
    const ColourValue glow(0.5f, 0.22f, 0.12f);
    for (int x = 0; x < PULSE_WIDTH_PX; ++x) {
        const float beat = 0.5f - 0.5f * std::cos(Ogre::Math::TWO_PI * (x + 0.5f) / PULSE_WIDTH_PX);
        ColourValue c = glow * beat;
        c.a = 1;
        t.at(x, 0) = c;
    }
    return t;
}

TB markerBands()
{
    // Dark latitude lines for a visited marker, a different surface from an open marker's even
    // glow, so the two differ in pattern as well as in colour and brightness.
    TB t(BANDS_WIDTH_PX, BANDS_HEIGHT_PX);
    for (int y = 0; y < BANDS_HEIGHT_PX; ++y) {
        const float phase = (y + 0.5f) / BANDS_HEIGHT_PX * BAND_COUNT;
        const float line = std::pow(0.5f + 0.5f * std::cos(Ogre::Math::TWO_PI * phase), 24.0f);
        const float value = 1.0f - 0.55f * line;
        for (int x = 0; x < BANDS_WIDTH_PX; ++x) t.at(x, y) = ColourValue(value, value, value, 1);
    }
    return t;
}

TB messageBacking()
{
    // A dark band behind the HUD messages, opaque enough to read light text over the ring or the
    // pig, soft at its ends and edges so it does not read as a box.
    TB t(BACKING_WIDTH_PX, BACKING_HEIGHT_PX);
    const ColourValue shade(0.01f, 0.02f, 0.05f);
    const float peakAlpha = 0.72f;
    auto ramp = [](float distanceFromEdge, float width) {
        const float f = std::clamp(distanceFromEdge / width, 0.0f, 1.0f);
        return f * f * (3 - 2 * f);
    };
    for (int y = 0; y < BACKING_HEIGHT_PX; ++y) {
        for (int x = 0; x < BACKING_WIDTH_PX; ++x) {
            const float u = (x + 0.5f) / BACKING_WIDTH_PX, v = (y + 0.5f) / BACKING_HEIGHT_PX;
            ColourValue c = shade;
            c.a = peakAlpha * ramp(std::min(u, 1 - u), 0.2f) * ramp(std::min(v, 1 - v), 0.3f);
            t.at(x, y) = c;
        }
    }
    return t;
}

}  // namespace

ColourValue nebulaAt(const Ogre::Vector3& direction)
{
    const ColourValue violet(0.22f, 0.08f, 0.32f), teal(0.04f, 0.18f, 0.26f),
        ember(0.30f, 0.10f, 0.06f);
    const float cloud = std::pow(TB::fractal(direction, 1.2f, 6, 51), 2.2f);
    const float hue = TB::fractal(direction, 0.9f, 3, 57);
    const float wisps = std::pow(TB::fractal(direction, 2.4f, 5, 59), 3.0f);
    // A band along the sky's equator, like a galaxy seen edge on.
    const float elevation = std::asin(std::clamp(direction.y, -1.0f, 1.0f)) / Ogre::Math::PI;
    const float band = std::exp(-std::pow(elevation * 5.0f, 2.0f));
    ColourValue c = mix(mix(teal, violet, hue * 1.6f), ember, wisps * 2.0f - 0.2f);
    c *= cloud * 2.2f * (0.35f + 0.9f * band);
    c.a = 1;
    return c;
}

std::vector<std::pair<std::string, TextureBuilder>> all()
{
    std::vector<std::pair<std::string, TextureBuilder>> list;
    list.emplace_back(CRATE_TEXTURE, crate());
    list.emplace_back(HULL_TEXTURE, hull());
    list.emplace_back(METAL_TEXTURE, sheen());
    list.emplace_back(PIG_SKIN_TEXTURE, pigSkin());
    list.emplace_back(STAR_TEXTURE, starTile());
    list.emplace_back(PORTAL_TEXTURE, swirl());
    list.emplace_back(FLARE_TEXTURE, sprite(1.6f, 0.0f, 71));
    list.emplace_back(FLAME_TEXTURE, sprite(1.2f, 0.5f, 73));
    list.emplace_back(SPARK_TEXTURE, spark());
    list.emplace_back(SCREEN_PANEL_TEXTURE, screenPanel());
    list.emplace_back(MARKER_PULSE_TEXTURE, markerPulse());
    list.emplace_back(MARKER_BANDS_TEXTURE, markerBands());
    list.emplace_back(MESSAGE_BACKING_TEXTURE, messageBacking());
    return list;
}

}  // namespace textures
}  // namespace media
