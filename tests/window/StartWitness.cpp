// Preloaded into a game under test, a witness of its start: a stand-in for a library that
// draws from the C library's random sequence before the game starts
// (COURSE_WITNESS_DRAWS_BEFORE numbers as it loads); the engine's random units as the game
// scatters its course (the first COURSE_WITNESS_UNITS units the engine hands out, one a line in
// hexadecimal floating point, to the file COURSE_WITNESS_FILE); and every change to the
// environment with how many threads the process had then ("NAME THREADS", one a line, to the
// file SETENV_WITNESS_FILE); and how each process started, before its program ran (its first
// argument, the signals it ignored and blocked, its descriptors above the three streams and
// where they led: "ARGUMENT IGNORED BLOCKED TARGET...", one line a start, to STARTS_WITNESS_FILE).
// Without those variables it changes nothing.
#include <OgreMath.h>

#include <dirent.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

using EngineUnit = float (*)();
using SetEnvironment = int (*)(const char*, const char*, int);

long numberFrom(const char* variable)
{
    const char* text = std::getenv(variable);
    if (!text) return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0 ? value : 0;
}

__attribute__((constructor)) void drawAsALibraryWould()
{
    for (long i = numberFrom("COURSE_WITNESS_DRAWS_BEFORE"); i > 0; --i) std::rand();
}

std::string firstArgument()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string program, argument;
    std::getline(in, program, '\0');
    std::getline(in, argument, '\0');
    return argument.empty() ? "-" : argument;
}

std::string statusField(const std::string& field)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return line.substr(line.find_first_not_of(" \t", field.size() + 1));
    return "?";
}

__attribute__((constructor)) void witnessTheStart()
{
    const char* path = std::getenv("STARTS_WITNESS_FILE");
    if (!path) return;
    std::string line = firstArgument() + " " + statusField("SigIgn") + " " + statusField("SigBlk");
    if (DIR* descriptors = opendir("/proc/self/fd")) {
        const int own = dirfd(descriptors);
        while (const dirent* entry = readdir(descriptors)) {
            const int descriptor = std::atoi(entry->d_name);
            if (entry->d_name[0] == '.' || descriptor <= STDERR_FILENO || descriptor == own) continue;
            char target[4096];
            const ssize_t length = readlink((std::string("/proc/self/fd/") + entry->d_name).c_str(), target, sizeof target - 1);
            line += " " + std::string(target, length > 0 ? std::size_t(length) : 0);
        }
        closedir(descriptors);
    }
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::mutex witnessed;
long unitsWritten = 0;

void witness(float unit)
{
    const std::lock_guard<std::mutex> one(witnessed);
    const char* path = std::getenv("COURSE_WITNESS_FILE");
    if (!path || unitsWritten >= numberFrom("COURSE_WITNESS_UNITS")) return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%a\n", static_cast<double>(unit));
        std::fclose(file);
        ++unitsWritten;
    }
}
int threadsNow()
{
    int threads = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++threads;
        closedir(tasks);
    }
    return threads;
}
}  // namespace

extern "C" int setenv(const char* name, const char* value, int overwrite)
{
    static const SetEnvironment real = reinterpret_cast<SetEnvironment>(dlsym(RTLD_NEXT, "setenv"));
    const int threads = threadsNow();
    if (const char* path = std::getenv("SETENV_WITNESS_FILE")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s %d\n", name, threads);
            std::fclose(file);
        }
    }
    return real(name, value, overwrite);
}

// The engine's one way to a random unit, in its own library.
Ogre::Real Ogre::Math::UnitRandom()
{
    static const EngineUnit real = reinterpret_cast<EngineUnit>(dlsym(RTLD_NEXT, "_ZN4Ogre4Math10UnitRandomEv"));
    const float unit = real();
    witness(unit);
    return unit;
}
