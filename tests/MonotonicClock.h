// Moves the process's monotonic clock forward on demand, so the play clock (an engine timer
// on the steady clock) can be read after minutes of play without waiting for them.
#pragma once

namespace monotonic_clock {

void advance(double seconds);
// While held, the clock moves only by advance(): a frame reads exactly the time a test set.
void hold(bool held);

}  // namespace monotonic_clock
