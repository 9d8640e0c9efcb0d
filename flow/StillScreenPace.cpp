#include "flow/StillScreenPace.h"

#include <algorithm>
#include <chrono>
#include <thread>

void StillScreenPace::wait(double secondsSinceLastFrame)
{
    if (stopped) return;
    if (!started) {
        started = true;
        return;
    }
    const auto wanted = std::chrono::duration<double>(waitSeconds(secondsSinceLastFrame, lastWait));
    // The wait really made, which a sleep may overrun, is what the next frame's time holds.
    const auto before = std::chrono::steady_clock::now();
    if (wanted.count() > 0) std::this_thread::sleep_for(wanted);
    lastWait = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

double StillScreenPace::waitSeconds(double secondsSinceLastFrame, double lastWaitSeconds)
{
    const double frameTook = std::max(0.0, secondsSinceLastFrame - lastWaitSeconds);
    return std::max(0.0, 1.0 / FRAMES_PER_SECOND - frameTook);
}
