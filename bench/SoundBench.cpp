// Bench-only program: what sound costs. The game brought up by its own start-up code in a real
// window, with OpenAL Soft's null output as its device (it mixes like a sound card's, on its
// own thread, and plays nothing), then cruising play frames timed in blocks that take turns:
// with sound, and the same with the listener's sound off and the device's mixing stopped.
// Also what the sound adds to the start-up (reading and checking every file, opening the
// device, making the buffers), against a start-up without it, in turns; and the share of one
// core the mixing thread takes while the game plays.
//
//   korvane_soundbench [block frames] [rounds]
//
// Prints key=value lines: "sound play", "sound startup", "sound thread".
#include "tests/HeadlessEngine.h"

#include "audio/AudioDevice.h"
#include "bench/ScreenWalk.h"
#include "audio/SoundLibrary.h"
#include "audio/SoundStage.h"
#include "flow/PFrameListener.h"

#include <OgreRoot.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <time.h>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int STARTUP_ROUNDS = 20;

double millisecondsSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

// CPU time in milliseconds of each of this process's threads, by thread id: the first field of
// /proc's schedstat, in nanoseconds (the tick counts of stat are too coarse for a block).
std::map<std::string, double> threadCpu()
{
    std::map<std::string, double> cpu;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return cpu;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        double nanoseconds = 0;
        if (std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/schedstat") >> nanoseconds)
            cpu[entry->d_name] = nanoseconds / 1.0e6;
    }
    closedir(tasks);
    return cpu;
}

// The CPU the threads not in `known` took between two readings.
double newThreadsCpu(const std::map<std::string, double>& known, const std::map<std::string, double>& from,
                     const std::map<std::string, double>& to)
{
    double total = 0;
    for (const auto& [thread, ms] : to) {
        if (known.count(thread)) continue;
        const auto before = from.find(thread);
        total += ms - (before == from.end() ? 0.0 : before->second);
    }
    return total;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

std::string spread(const std::string& key, const std::vector<double>& values)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s=%.4f %s_p10=%.4f %s_p90=%.4f", key.c_str(), percentile(values, 0.5),
                  key.c_str(), percentile(values, 0.1), key.c_str(), percentile(values, 0.9));
    return text;
}

struct Block {
    double wallMs;
    double workMs;
    double mixerMs;
};

}  // namespace

int main(int argc, char** argv)
{
    const int blockFrames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    // A device that mixes and plays nothing, whatever the machine has; set before the game
    // opens it.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-soundbench-XXXXXX").string();
    const char* folder = mkdtemp(pattern.data());
    if (!folder) return 1;
    const std::string config = std::string(folder) + "/alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers = null\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);
    try {
        // The devices outlive the application, whose listener lets go of them as it goes.
        FakeKeyboard keyboard;
        FakeMouse mouse;
        PApplication app;
        if (!PApplicationTestAccess::startUpWithoutDialog(app)) throw std::runtime_error("start-up refused");
        Ogre::Root* root = PApplicationTestAccess::root(app);
        SoundStage* stage = PApplicationTestAccess::soundStage(app);
        if (!stage->hasDevice()) throw std::runtime_error("OpenAL Soft's null output did not open");
        PFrameListener* listener = PApplicationTestAccess::installFrameListener(app, &keyboard, &mouse);
        root->getRenderSystem()->_initRenderTargets();
        root->clearEventTimes();
        auto frame = [&] {
            if (!root->renderOneFrame()) throw std::runtime_error("the render loop ended early");
        };
        if (!walkIntoPlay(frame, keyboard, *listener)) throw std::runtime_error("play was not reached");
        mouse.hold(OIS::MB_Left);
        for (int i = 0; i < 60; ++i) frame();

        // OpenAL Soft mixes on a thread it starts when the device starts or resumes: with the
        // device stopped, every thread there is now is the renderer's or the game's own.
        stage->output()->suspend(true);
        const std::map<std::string, double> known = threadCpu();
        auto block = [&](bool sound) {
            listener->sounds.attach(sound ? stage : nullptr, PApplicationTestAccess::camera(app),
                                    PApplicationTestAccess::sceneMgr(app));
            stage->output()->suspend(!sound);
            frame();
            const std::map<std::string, double> cpuStart = threadCpu();
            const double workStart = threadCpuMilliseconds();
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < blockFrames; ++i) frame();
            const double wall = millisecondsSince(start), work = threadCpuMilliseconds() - workStart;
            return Block{wall, work, newThreadsCpu(known, cpuStart, threadCpu())};
        };
        std::vector<double> wallRatio, workRatio, wallOn, workOn, mixerShare;
        for (int round = 0; round < rounds; ++round) {
            // The order turns every round, so load that comes and goes falls on both alike.
            const bool soundFirst = round % 2 == 0;
            const Block first = block(soundFirst), second = block(!soundFirst);
            const Block& on = soundFirst ? first : second;
            const Block& off = soundFirst ? second : first;
            wallRatio.push_back(on.wallMs / off.wallMs);
            workRatio.push_back(on.workMs / off.workMs);
            wallOn.push_back(on.wallMs / blockFrames);
            workOn.push_back(on.workMs / blockFrames);
            mixerShare.push_back(100.0 * on.mixerMs / on.wallMs);
        }
        stage->output()->suspend(false);
        std::cout << "sound play " << spread("wall_ratio", wallRatio) << " " << spread("work_ratio", workRatio) << " "
                  << spread("wall_ms", wallOn) << " " << spread("work_ms", workOn) << " rounds=" << rounds
                  << " block=" << blockFrames << "\n";
        std::cout << "sound thread " << spread("mixer_core_percent", mixerShare) << "\n";

        // What sound adds to the start-up: the whole of the game's own sound set-up, in turns
        // with a start-up that leaves it out (which costs nothing, so it is the set-up alone).
        std::vector<double> withSound, without;
        for (int round = 0; round < STARTUP_ROUNDS; ++round) {
            // Timed up to the stage being ready; closing the device again (its thread is
            // joined) is no part of a start-up.
            const Clock::time_point start = Clock::now();
            std::unique_ptr<SoundStage> another;
            {
                const SoundLibrary sounds;
                another = std::make_unique<SoundStage>(sounds, AudioDevice::openDefault());
            }
            withSound.push_back(millisecondsSince(start));
            if (!another->hasDevice()) throw std::runtime_error("no second device");
            another.reset();
            const Clock::time_point none = Clock::now();
            without.push_back(millisecondsSince(none));
        }
        std::vector<double> added;
        for (std::size_t i = 0; i < withSound.size(); ++i) added.push_back(withSound[i] - without[i]);
        std::cout << "sound startup " << spread("added_ms", added) << " rounds=" << STARTUP_ROUNDS << "\n";
    } catch (const std::exception& error) {
        std::cerr << "korvane_soundbench: " << error.what() << std::endl;
        std::remove(config.c_str());
        rmdir(folder);
        return 1;
    }
    std::remove(config.c_str());
    rmdir(folder);
    return 0;
}
