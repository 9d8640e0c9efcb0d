// Counts the heap allocations the main thread makes while counting is on, each with the
// function of this program that asked for it: the game's own code, or the bench's frame
// (korvane_bench_counted_frame), under which everything the engine and the renderer allocate
// by themselves falls. The program's malloc family stands in for the C library's (the program's
// symbols come first), so the engine's and the libraries' allocations are counted too. What the
// engine allocates inside a call a play frame cannot do without (moving a node, asking the pickup
// sphere, showing a text that changed) is the engine's, whoever made the call.
#pragma once

#include <map>
#include <string>

namespace Ogre {
class Root;
}

// One frame drawn by the engine; the frame of reference for "not ours".
extern "C" bool korvane_bench_counted_frame(Ogre::Root* root, float seconds);

struct AllocationTally {
    long ours = 0;
    long engine = 0;
    // The game's allocations by the innermost of its functions on the way.
    std::map<std::string, long> byCaller;
    // Of the engine's, those made inside an engine call the game must make in a play frame
    // (counted in engine too), by that call.
    std::map<std::string, long> byRequiredCall;
};

class AllocationCount {
public:
    // Readies the stack walker (its first use allocates) and room for the stacks.
    AllocationCount();
    void start();
    // Stops counting and sorts what was counted since start().
    AllocationTally stop();
};
