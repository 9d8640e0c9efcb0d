// The sound recipes' envelopes and oscillator: plain functions of time in seconds.
#pragma once

namespace media {

// Attack-decay shapes, 0 outside [0, length).
float envelope(float t, float attackSeconds, float lengthSeconds);
float decay(float t, float attackSeconds, float halfLifeSeconds);
float sine(float phaseCycles);

}  // namespace media
