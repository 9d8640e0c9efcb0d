// The title and controls screens are still pictures: nothing of the game moves before play.
// Drawn as fast as the machine can, they would only keep its cores busy (every one of them with
// a software renderer) and leave no time between frames. So on those screens a frame starts no
// sooner than a display's frame after the one before; the time a frame leaves over is where the
// effects' warm-up builds its drawing states unseen, without making any picture late.
#pragma once

class StillScreenPace {
public:
    // How many pictures a second the still screens show: what a common display shows.
    static constexpr double FRAMES_PER_SECOND = 60.0;

    // Waits, before this frame's input is read, for what is left of a display's frame. The
    // engine measures the time since the last frame from one frame's start to the next, the
    // wait made in that frame included; the first frame has no frame before it to wait for.
    void wait(double secondsSinceLastFrame);
    // For frames nobody sees (the renderer's preparation): no wait from then on.
    void stop() { stopped = true; }

    // The wait itself: a display's frame less what the last frame took after its own wait.
    static double waitSeconds(double secondsSinceLastFrame, double lastWaitSeconds);
    double lastWaitSeconds() const { return lastWait; }

private:
    bool started = false;
    bool stopped = false;
    double lastWait = 0.0;
};
