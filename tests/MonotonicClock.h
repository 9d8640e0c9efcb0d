// Moves the process's monotonic clock forward on demand, so the play clock (an engine timer
// on the steady clock) can be read after minutes of play without waiting for them.
#pragma once

namespace monotonic_clock {

void advance(double seconds);

}  // namespace monotonic_clock
