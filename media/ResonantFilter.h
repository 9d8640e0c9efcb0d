// The sound recipes' one filter: resonant, tunable sample by sample.
#pragma once

namespace media {

// A state-variable filter (Chamberlin), its band-pass and low-pass outputs, tunable per sample.
class ResonantFilter {
public:
    explicit ResonantFilter(float damping) : damping(damping) {}
    void tune(float hertz);
    float bandPass(float in);
    float lowPass(float in);

private:
    void step(float in);
    float damping;
    float coefficient = 0.1f;
    float low = 0, band = 0;
};

}  // namespace media
