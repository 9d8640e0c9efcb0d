// A captured frame of a window, with the few measures the real-window tests judge it by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace window {

struct Rgb {
    std::uint8_t r, g, b;
    int luminance() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

// A rectangle in fractions of the image, the way the overlays place their elements.
struct Region {
    float left, top, right, bottom;
};

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    bool empty() const { return w == 0 || h == 0; }
    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb colour);

    // Mean luminance 0..255 of a region (the whole image by default).
    double meanLuminance(Region region = {0, 0, 1, 1}) const;
    // Share of pixels in the region that are not (nearly) black.
    double litShare(Region region = {0, 0, 1, 1}, int threshold = 12) const;
    // Pixels that look like overlay text: bright, with a dark pixel close beside them
    // (glyphs are thin strokes; the scene behind a translucent panel is dim and soft).
    int textPixels(Region region, int bright = 170, int dark = 90) const;
    // Bright orange-to-yellow pixels: the colour of the HUD's message line.
    int warmTextPixels(Region region) const;
    // Share of the region's pixels the test accepts, and the best such share of any one row
    // (a panel's one-pixel rule).
    double share(Region region, bool (*accept)(Rgb)) const;
    double bestRowShare(Region region, bool (*accept)(Rgb)) const;
    // Mean absolute difference per channel, 0..255, over a region of two equal-size images.
    double difference(const Image& other, Region region = {0, 0, 1, 1}) const;

    // Pixels in the region where some channel differs by more than the threshold: a caption
    // that changes a digit changes a hundred or more, a still scene next to none.
    int changedPixels(const Image& other, Region region, int threshold = 60) const;
    // The same as a share of the region's pixels.
    double changedShare(const Image& other, Region region, int threshold = 60) const;

    // The columns [x0, x0 + width) as an image of their own.
    Image cropColumns(int x0, int width) const;
    // The whole image squeezed or stretched to a new width (nearest neighbour).
    Image scaledToWidth(int width) const;

    // PNG through ImageMagick's convert; false if it could not be written.
    bool savePng(const std::string& path) const;
    // The same way back; an empty image if the file is missing or not a picture.
    static Image loadPng(const std::string& path);

private:
    void bounds(Region region, int& x0, int& y0, int& x1, int& y1) const;

    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgb;
};

}  // namespace window
