// Frame measures and PNG output for the real-window tests.
#include "tests/window/Image.h"

#include "tests/window/Subprocess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace window {

// Starts black. Pixels lie row by row, three bytes each with no padding, which is the layout the
// P6 files below need.
Image::Image(int width, int height) : w(width), h(height), rgb(std::size_t(width) * height * 3, 0) {}

// Does no range check, so callers keep x and y inside the image. In an image 1024 wide, pixel (2,
// 1) starts at byte (1024 + 2) * 3 = 3078.
Rgb Image::at(int x, int y) const
{
    const std::size_t i = (std::size_t(y) * w + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

void Image::set(int x, int y, Rgb colour)
{
    const std::size_t i = (std::size_t(y) * w + x) * 3;
    rgb[i] = colour.r;
    rgb[i + 1] = colour.g;
    rgb[i + 2] = colour.b;
}

// Turns fractions of the image into pixels, with x1 and y1 just past the end. At 768 wide, 0.9 to
// 1.0 gives columns 691 to 767. Regions that share an edge neither overlap nor leave a gap, and
// the clamp keeps at() in range.
void Image::bounds(Region region, int& x0, int& y0, int& x1, int& y1) const
{
    x0 = std::clamp(int(region.left * w), 0, w);
    x1 = std::clamp(int(region.right * w), 0, w);
    y0 = std::clamp(int(region.top * h), 0, h);
    y1 = std::clamp(int(region.bottom * h), 0, h);
}

double Image::meanLuminance(Region region) const
{
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    double sum = 0;
    long count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count) sum += at(x, y).luminance();
    // A region without pixels gives 0 instead of a division by zero.
    return count ? sum / count : 0.0;
}

double Image::litShare(Region region, int threshold) const
{
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    long lit = 0, count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count)
            if (at(x, y).luminance() > threshold) ++lit;
    return count ? double(lit) / count : 0.0;
}

// Counts bright pixels that have a dark one within three pixels straight left, right, up or down.
// Thin strokes on a dark ground count almost whole, while a wide bright area counts only along its
// edge.
int Image::textPixels(Region region, int bright, int dark) const
{
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    constexpr int reach = 3;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (at(x, y).luminance() < bright) continue;
            bool nearDark = false;
            // Neighbours are held against the image's edges, not the region's, so a dark pixel
            // just outside the region still counts.
            for (int d = 1; d <= reach && !nearDark; ++d) {
                if (x - d >= 0 && at(x - d, y).luminance() < dark) nearDark = true;
                if (x + d < w && at(x + d, y).luminance() < dark) nearDark = true;
                if (y - d >= 0 && at(x, y - d).luminance() < dark) nearDark = true;
                if (y + d < h && at(x, y + d).luminance() < dark) nearDark = true;
            }
            if (nearDark) ++count;
        }
    }
    return count;
}

int Image::warmTextPixels(Region region) const
{
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb c = at(x, y);
            // Red 255, green 200, blue 80 passes, with red 175 above blue. White fails on its
            // blue, and pure red on its missing green.
            if (c.r > 215 && c.g > 110 && c.b < 150 && c.r - c.b > 110) ++count;
        }
    }
    return count;
}

double Image::share(Region region, bool (*accept)(Rgb)) const
{
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    long hits = 0, count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count)
            if (accept(at(x, y))) ++hits;
    return count ? double(hits) / count : 0.0;
}

// Finds a thin horizontal line wherever it lies in the region. A line one pixel high that fills
// 90% of its row gives 0.9 here, but only 0.09 as a share of a region ten rows high.
double Image::bestRowShare(Region region, bool (*accept)(Rgb)) const
{
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    double best = 0;
    for (int y = y0; y < y1; ++y) {
        int hits = 0;
        for (int x = x0; x < x1; ++x)
            if (accept(at(x, y))) ++hits;
        if (x1 > x0) best = std::max(best, double(hits) / (x1 - x0));
    }
    return best;
}

double Image::difference(const Image& other, Region region) const
{
    // The largest difference there can be, so images of unequal size never look alike.
    if (other.w != w || other.h != h) return 255.0;
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    double sum = 0;
    long count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x, ++count) {
            const Rgb a = at(x, y), b = other.at(x, y);
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    }
    // The mean over all three channels: if every pixel is off by 6 in one channel only, the result
    // is 2. An empty region gives 0, the same as equal pictures.
    return count ? sum / (3.0 * count) : 0.0;
}

int Image::changedPixels(const Image& other, Region region, int threshold) const
{
    // Negative, so that a check for more than some number of changed pixels fails on unequal sizes
    // instead of passing.
    if (other.w != w || other.h != h) return -1;
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb a = at(x, y), b = other.at(x, y);
            // One channel over the threshold is enough, and a pixel counts once however many
            // channels changed.
            if (std::abs(a.r - b.r) > threshold || std::abs(a.g - b.g) > threshold ||
                std::abs(a.b - b.b) > threshold)
                ++count;
        }
    }
    return count;
}

double Image::changedShare(const Image& other, Region region, int threshold) const
{
    int x0, y0, x1, y1;
    bounds(region, x0, y0, x1, y1);
    const long area = long(x1 - x0) * (y1 - y0);
    const int changed = changedPixels(other, region, threshold);
    // Unequal sizes and empty regions count as wholly changed, so a check that little has changed
    // cannot pass on them.
    return area > 0 && changed >= 0 ? double(changed) / area : 1.0;
}

// Cutting 768 columns from 1024, starting at 128, takes columns 128 to 895. Columns asked for
// beyond either side repeat the edge column.
Image Image::cropColumns(int x0, int width) const
{
    Image out(width, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x) out.set(x, y, at(std::clamp(x0 + x, 0, w - 1), y));
    return out;
}

// Changes only the width, so the picture comes out squeezed or stretched. Each column takes the
// nearest old one, measured from its middle: from 1024 to 768, column 2 reads 2.5 * 1024 / 768 =
// 3.33, so column 3.
Image Image::scaledToWidth(int width) const
{
    Image out(width, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x) out.set(x, y, at(std::min(w - 1, int((x + 0.5) * w / width)), y));
    return out;
}

namespace {
// A screenshot converts in well under a second; a converter that hangs is stopped, and the
// image counts as not written, rather than holding the test until its own timeout.
constexpr std::chrono::milliseconds CONVERT_TIMEOUT(20000);

// A converter that fails or runs out of time gives false.
bool convert(const std::string& from, const std::string& to)
{
    return runTool({"convert", from, to}, {}, CONVERT_TIMEOUT) == 0;
}
}  // namespace

bool Image::savePng(const std::string& path) const
{
    if (empty()) return false;
    // Written first as plain PPM, which needs no image library, and then turned into PNG by the
    // converter. The inner block closes the file before the converter reads it.
    const std::string ppm = path + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << w << " " << h << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
        if (!out) return false;
    }
    const bool ok = convert(ppm, path);
    // The intermediate file goes whether or not the conversion worked.
    std::remove(ppm.c_str());
    return ok;
}

Image Image::loadPng(const std::string& path)
{
    // Decoded beside the other scratch files, never next to a reference in the sources.
    const std::string ppm = (std::filesystem::temp_directory_path() /
                             ("korvane-image-" + std::to_string(getpid()) + ".ppm")).string();
    // Stays empty unless the conversion, the header and the pixels are all good, so the caller
    // needs only to test for empty.
    Image image;
    // Eight bits a channel, no alpha: the exact P6 layout savePng writes.
    if (convert(path, "ppm:" + ppm)) {
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int width = 0, height = 0, maximum = 0;
        in >> magic >> width >> height >> maximum;
        // Exactly one whitespace byte ends the header. Skipping more would swallow first pixels
        // whose values happen to be whitespace codes.
        in.get();
        if (in && magic == "P6" && maximum == 255 && width > 0 && height > 0) {
            Image read(width, height);
            // A file that is too short sets the stream's fail state, so a half-filled image is
            // dropped rather than returned.
            in.read(reinterpret_cast<char*>(read.rgb.data()), std::streamsize(read.rgb.size()));
            if (in) image = std::move(read);
        }
    }
    std::remove(ppm.c_str());
    return image;
}

}  // namespace window
