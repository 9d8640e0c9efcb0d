// A state's picture against its reference in the sources: how far they differ, the evidence
// a failure leaves behind, and the accept mode that makes the picture the new reference.
#pragma once

#include "tests/window/Image.h"

#include <string>

namespace visual {

struct Difference {
    // Pixels where some channel is off by more than the noise of the renderer.
    int changedPixels = 0;
    // The largest mean difference per channel (0..255) of any block of the picture: a small
    // thing that changed, such as one marker's colour, stands out here though the whole
    // picture barely moves.
    double worstBlock = 0.0;
    // Black where the two agree, the changed pixels bright red over a dim copy of the picture.
    window::Image map;
};

Difference compare(const window::Image& actual, const window::Image& reference);
// Every pixel the same.
bool identical(const window::Image& a, const window::Image& b);
// Within the tolerance llvmpipe's own run-to-run noise needs.
bool withinTolerance(const Difference& difference);
std::string describe(const Difference& difference);

// KORVANE_ACCEPT_VISUALS=1 in the environment: write the references instead of comparing.
bool acceptMode();
std::string referencePath(const std::string& state);

}  // namespace visual
