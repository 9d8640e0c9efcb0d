// Loudness and true peak as EBU R128 (ITU-R BS.1770) defines them, measured by libebur128 on
// what the ear heard or on a sound file, and the few filters the sound tests split a mix with.
#pragma once

#include "tests/SoundEar.h"

#include <vector>

namespace soundtest {

struct Loudness {
    double integratedLufs = 0;
    double truePeakDbtp = 0;
    float largestSample = 0;
    double loudestMomentaryLufs = 0;
    double loudestShortTermLufs = 0;
};

// `samples` interleaved, `channels` of them (1 or 2), at the ear's rate. A sound shorter than
// the meter's blocks is measured with silence around it, which its gate leaves out.
Loudness measure(const std::vector<float>& samples, int channels);
// The frames [from, to) of what the ear heard, left and right interleaved.
std::vector<float> interleaved(const std::vector<FrameMix>& heard, std::size_t from, std::size_t to);
Loudness measure(const std::vector<FrameMix>& heard, std::size_t from, std::size_t to);

// Momentary and short-term loudness every `stepSeconds` of an interleaved stereo mix.
struct LoudnessPoint {
    double seconds, momentaryLufs, shortTermLufs, truePeakDbtp;
};
std::vector<LoudnessPoint> loudnessCurve(const std::vector<float>& stereo, double stepSeconds);

// Fourth-order Butterworth filters (two second-order sections), each channel on its own; a
// ring is filtered twice round so that its start carries on from its end.
std::vector<float> highPass(const std::vector<float>& samples, int channels, float hertz, bool ring = false);
std::vector<float> lowPass(const std::vector<float>& samples, int channels, float hertz, bool ring = false);
double energyOf(const std::vector<float>& samples);
// The level difference of two energies in decibels (loudness units for loudness).
double decibels(double energy, double reference);

}  // namespace soundtest
