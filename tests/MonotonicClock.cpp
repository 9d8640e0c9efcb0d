// Interposes clock_gettime for this test program: CLOCK_MONOTONIC reads the real clock plus
// an offset the test sets. Every other clock is passed through untouched.
#include "tests/MonotonicClock.h"

#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdint>

namespace {
std::atomic<std::int64_t> offsetNanoseconds{0};
// The real clock's reading when it was held, or -1 while it runs.
std::atomic<std::int64_t> heldAtNanoseconds{-1};

using ClockGetTime = int (*)(clockid_t, struct timespec*);

ClockGetTime realClockGetTime()
{
    static ClockGetTime real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real;
}
}  // namespace

void monotonic_clock::advance(double seconds)
{
    offsetNanoseconds += static_cast<std::int64_t>(seconds * 1e9);
}

void monotonic_clock::hold(bool held)
{
    if (!held) {
        heldAtNanoseconds = -1;
        return;
    }
    struct timespec now {};
    realClockGetTime()(CLOCK_MONOTONIC, &now);
    heldAtNanoseconds = now.tv_sec * 1000000000LL + now.tv_nsec;
}

extern "C" int clock_gettime(clockid_t clock, struct timespec* time)
{
    const int result = realClockGetTime()(clock, time);
    if (result == 0 && clock == CLOCK_MONOTONIC) {
        const std::int64_t held = heldAtNanoseconds.load();
        const std::int64_t real = held >= 0 ? held : time->tv_sec * 1000000000LL + time->tv_nsec;
        const std::int64_t total = real + offsetNanoseconds.load();
        time->tv_sec = total / 1000000000LL;
        time->tv_nsec = total % 1000000000LL;
    }
    return result;
}
