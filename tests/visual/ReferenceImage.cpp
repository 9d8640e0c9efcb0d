// Per-pixel and per-block comparison with the tolerances measured on llvmpipe.
#include "tests/visual/ReferenceImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace visual {
namespace {
// A channel may be off by this much before its pixel counts as changed.
constexpr int PIXEL_TOLERANCE = 24;
// Changed pixels a picture may have in all.
constexpr int CHANGED_PIXELS_MAX = 200;
// Side of the square blocks in pixels, and the mean difference per channel one may show.
constexpr int BLOCK_PIXELS = 16;
constexpr double BLOCK_DIFFERENCE_MAX = 4.0;

int channelDifference(window::Rgb a, window::Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int summedDifference(window::Rgb a, window::Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
}  // namespace

Difference compare(const window::Image& actual, const window::Image& reference)
{
    Difference difference;
    if (actual.width() != reference.width() || actual.height() != reference.height()) {
        difference.changedPixels = std::max(actual.width() * actual.height(),
                                            reference.width() * reference.height());
        difference.worstBlock = 255.0;
        return difference;
    }
    const int width = actual.width(), height = actual.height();
    difference.map = window::Image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const window::Rgb a = actual.at(x, y);
            const bool changed = channelDifference(a, reference.at(x, y)) > PIXEL_TOLERANCE;
            if (changed) ++difference.changedPixels;
            const std::uint8_t dim = std::uint8_t(a.luminance() / 4);
            difference.map.set(x, y, changed ? window::Rgb{255, 0, 0} : window::Rgb{dim, dim, dim});
        }
    }
    for (int y0 = 0; y0 < height; y0 += BLOCK_PIXELS) {
        for (int x0 = 0; x0 < width; x0 += BLOCK_PIXELS) {
            const int x1 = std::min(width, x0 + BLOCK_PIXELS), y1 = std::min(height, y0 + BLOCK_PIXELS);
            long sum = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) sum += summedDifference(actual.at(x, y), reference.at(x, y));
            const double mean = double(sum) / (3.0 * (x1 - x0) * (y1 - y0));
            difference.worstBlock = std::max(difference.worstBlock, mean);
        }
    }
    return difference;
}

bool identical(const window::Image& a, const window::Image& b)
{
    const Difference difference = compare(a, b);
    // A block's mean is zero only where each of its pixels matches exactly.
    return !difference.map.empty() && difference.worstBlock == 0.0;
}

bool withinTolerance(const Difference& difference)
{
    return difference.changedPixels <= CHANGED_PIXELS_MAX && difference.worstBlock <= BLOCK_DIFFERENCE_MAX;
}

std::string describe(const Difference& difference)
{
    std::ostringstream text;
    text << difference.changedPixels << " pixels changed (at most " << CHANGED_PIXELS_MAX
         << " allowed), worst " << BLOCK_PIXELS << "-pixel block off by " << difference.worstBlock
         << " (at most " << BLOCK_DIFFERENCE_MAX << ")";
    return text.str();
}

bool acceptMode()
{
    const char* value = std::getenv("KORVANE_ACCEPT_VISUALS");
    return value && std::strcmp(value, "1") == 0;
}

std::string referencePath(const std::string& state)
{
    return std::string(KORVANE_VISUAL_REFERENCE_DIR) + "/" + state + ".png";
}

}  // namespace visual
