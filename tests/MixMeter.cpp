// libebur128 does the measuring; the filters are the textbook bilinear-transform biquads.
#include "tests/MixMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace soundtest {

namespace {

constexpr double PI = 3.14159265358979323846;
// The meter's momentary window: a sound shorter than this gets silence on both sides.
constexpr double PAD_SECONDS = 0.4;

struct MeterDeleter {
    // ebur128_destroy wants the address of the pointer so that it can null it; here that is the
    // parameter's own copy, which is enough because unique_ptr is done with its pointer by then.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

// `mode` has to name each measurement the caller will query later, since libebur128 only keeps the
// data for the modes asked for here.
Meter openMeter(int channels, int mode)
{
    return Meter(ebur128_init(static_cast<unsigned>(channels), RATE_HZ, mode));
}

// Coefficients are already divided by a0, and the four history values belong to one channel's
// signal, so each channel needs its own fresh copy.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value is overwritten first; the other way round, both history slots would hold
        // the newest sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// One Butterworth section of quality `q` at `hertz`.
Biquad section(float hertz, double q, bool high)
{
    const double w = 2 * PI * hertz / RATE_HZ;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    // b2 equals b0 in both shapes. For the low pass at 0 Hz the numerator sums to 2(1 - c) and the
    // denominator to 2 - 2c, a gain of 1; the high pass sums to 0 there.
    const double b0 = high ? (1 + c) / 2 : (1 - c) / 2;
    const double b1 = high ? -(1 + c) : 1 - c;
    return {b0 / a0, b1 / a0, b0 / a0, -2 * c / a0, (1 - alpha) / a0};
}

std::vector<float> filtered(const std::vector<float>& samples, int channels, float hertz, bool high, bool ring)
{
    std::vector<float> out(samples.size());
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    for (int channel = 0; channel < channels; ++channel) {
        // The fourth-order Butterworth's two sections.
        Biquad first = section(hertz, 0.54119610, high), second = section(hertz, 1.3065630, high);
        // A ring runs lap 0 only to charge the filters' history, then keeps the output of lap 1.
        // Anything else starts directly at lap 1 from a zero history.
        for (int lap = ring ? 0 : 1; lap < 2; ++lap) {
            for (std::size_t f = 0; f < frames; ++f) {
                // Interleaved position: in stereo, frame 3 of channel 1 is sample 7.
                const std::size_t i = f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel);
                const float y = static_cast<float>(second.step(first.step(samples[i])));
                if (lap == 1) out[i] = y;
            }
        }
    }
    return out;
}

}  // namespace

Loudness measure(const std::vector<float>& samples, int channels)
{
    Meter meter = openMeter(channels, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_S | EBUR128_MODE_M);
    const std::vector<float> silence(static_cast<std::size_t>(PAD_SECONDS * RATE_HZ) * static_cast<std::size_t>(channels));
    Loudness loudness;
    // Loudness readings are normally negative, so the struct's default of 0 would win each
    // std::max; minus infinity lets the first real reading replace it.
    loudness.loudestMomentaryLufs = loudness.loudestShortTermLufs = -HUGE_VAL;
    auto feed = [&](const std::vector<float>& part) {
        // A tenth of a second at a time, the loudest momentary and short-term loudness kept.
        const std::size_t step = RATE_HZ / 10 * static_cast<std::size_t>(channels);
        // `step` is a whole number of frames, so `at` always falls on the first channel; the last
        // part may be shorter.
        for (std::size_t at = 0; at < part.size(); at += step) {
            const std::size_t count = std::min(step, part.size() - at) / static_cast<std::size_t>(channels);
            ebur128_add_frames_float(meter.get(), part.data() + at, count);
            double m = 0, s = 0;
            if (ebur128_loudness_momentary(meter.get(), &m) == EBUR128_SUCCESS)
                loudness.loudestMomentaryLufs = std::max(loudness.loudestMomentaryLufs, m);
            if (ebur128_loudness_shortterm(meter.get(), &s) == EBUR128_SUCCESS)
                loudness.loudestShortTermLufs = std::max(loudness.loudestShortTermLufs, s);
        }
    };
    feed(silence);
    feed(samples);
    feed(silence);
    ebur128_loudness_global(meter.get(), &loudness.integratedLufs);
    double peak = 0;
    for (int channel = 0; channel < channels; ++channel) {
        double channelPeak = 0;
        ebur128_true_peak(meter.get(), static_cast<unsigned>(channel), &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    // Amplitude ratio, hence 20: a peak of 1 gives 0 and 0.5 about -6. The floor turns digital
    // silence into -240 rather than minus infinity.
    loudness.truePeakDbtp = 20 * std::log10(std::max(peak, 1e-12));
    for (float s : samples) loudness.largestSample = std::max(loudness.largestSample, std::fabs(s));
    return loudness;
}

// `from` and `to` count entries of `heard`, not audio frames; an end beyond the last entry is cut
// off there, and an empty range gives an empty vector.
std::vector<float> interleaved(const std::vector<FrameMix>& heard, std::size_t from, std::size_t to)
{
    std::vector<float> samples;
    for (std::size_t f = from; f < to && f < heard.size(); ++f)
        samples.insert(samples.end(), heard[f].samples.begin(), heard[f].samples.end());
    return samples;
}

Loudness measure(const std::vector<FrameMix>& heard, std::size_t from, std::size_t to)
{
    return measure(interleaved(heard, from, to), 2);
}

std::vector<LoudnessPoint> loudnessCurve(const std::vector<float>& stereo, double stepSeconds)
{
    Meter meter = openMeter(2, EBUR128_MODE_S | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK);
    std::vector<LoudnessPoint> curve;
    // Counted in samples, two per frame. `stepSeconds` must cover at least one audio frame,
    // because a step of 0 would never move the loop on.
    const std::size_t step = static_cast<std::size_t>(stepSeconds * RATE_HZ) * 2;
    for (std::size_t at = 0; at < stereo.size(); at += step) {
        const std::size_t count = std::min(step, stereo.size() - at) / 2;
        ebur128_add_frames_float(meter.get(), stereo.data() + at, count);
        // The time stamp is the end of the part just fed: with steps of 0.1 s the first point
        // stands at 0.1, not 0.
        LoudnessPoint point{static_cast<double>(at + count * 2) / 2 / RATE_HZ, 0, 0, 0};
        ebur128_loudness_momentary(meter.get(), &point.momentaryLufs);
        ebur128_loudness_shortterm(meter.get(), &point.shortTermLufs);
        double left = 0, right = 0;
        // Reads the peak of the latest ebur128_add_frames_float call alone, so each point has its
        // own peak, unlike the running maximum that `measure` reads.
        ebur128_prev_true_peak(meter.get(), 0, &left);
        ebur128_prev_true_peak(meter.get(), 1, &right);
        point.truePeakDbtp = 20 * std::log10(std::max({left, right, 1e-12}));
        curve.push_back(point);
    }
    return curve;
}

std::vector<float> highPass(const std::vector<float>& samples, int channels, float hertz, bool ring)
{
    return filtered(samples, channels, hertz, true, ring);
}

std::vector<float> lowPass(const std::vector<float>& samples, int channels, float hertz, bool ring)
{
    return filtered(samples, channels, hertz, false, ring);
}

double energyOf(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return sum;
}

// Energies are squared amplitudes, hence 10 and not 20: four times the energy is about +6 dB. With
// both floored, two silences compare as 0 dB.
double decibels(double energy, double reference)
{
    return 10 * std::log10(std::max(energy, 1e-30) / std::max(reference, 1e-30));
}

}  // namespace soundtest
