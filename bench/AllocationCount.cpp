// The malloc family counted on the main thread while counting is on: each allocation's stack is
// kept raw (the room is made beforehand, so keeping it allocates nothing), and only read after
// counting stops, with the symbols this program exports (it is linked with them exported).
#include "bench/AllocationCount.h"

#include <OgreRoot.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
constexpr int STACK_DEPTH = 64;
// Room for this many allocations' stacks: far more than a bench's counted frames make.
constexpr std::size_t STACK_ROOM = 4000000;

thread_local bool counting = false;
thread_local bool walking = false;
std::vector<void*> stacks;

}  // namespace

// Exported, so that the stacks can tell it apart from who asked.
extern "C" __attribute__((noinline)) void korvane_bench_note_allocation()
{
    if (!counting || walking) return;
    walking = true;
    void* frames[STACK_DEPTH];
    const int depth = backtrace(frames, STACK_DEPTH);
    if (stacks.size() + std::size_t(depth) + 1 <= stacks.capacity()) {
        for (int i = 0; i < depth; ++i) stacks.push_back(frames[i]);
        stacks.push_back(nullptr);
    }
    walking = false;
}

namespace {

// The standard library's templates built into this program, and the pass-through functions that
// hand a library's own call on (the renderer's view of the window's size): not who asked.
bool passesOn(const std::string& name)
{
    for (const char* start : {"std::", "void std::", "bool std::", "__gnu_cxx::", "operator new", "XGetGeometry",
                              "xcb_get_geometry"}) {
        if (name.rfind(start, 0) == 0) return true;
    }
    return false;
}

// The engine calls a play frame must make, and that allocate inside the engine: a moved node is
// queued for the engine's next update of the scene, the pickup sphere's answer is made afresh by
// each execute(), and a caption is handed over in the engine's own text type, made by the engine
// from the game's text, and keeps its own copy of it (the game writes a caption only when its
// text changes). Their allocations are the engine's.
constexpr const char* REQUIRED_ENGINE_CALLS[] = {"Ogre::Node::requestUpdate", "Ogre::Node::queueNeedUpdate",
                                                 "Ogre::RegionSceneQuery::execute", "Ogre::OverlayElement::setCaption",
                                                 "Ogre::TextAreaOverlayElement::setCaption", "Ogre::UTFString::"};

std::string demangled(const char* symbol);

// The required engine call a function outside this program is, else empty. Asked once per
// function: the answers are kept.
const std::string& requiredCall(const Dl_info& info, std::map<void*, std::string>& known)
{
    const auto found = known.find(info.dli_saddr);
    if (found != known.end()) return found->second;
    std::string& answer = known[info.dli_saddr];
    const std::string name = demangled(info.dli_sname);
    for (const char* call : REQUIRED_ENGINE_CALLS) {
        if (name.rfind(call, 0) == 0) answer = call;
    }
    return answer;
}

std::string demangled(const char* symbol)
{
    if (!symbol) return "?";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : symbol;
}
}  // namespace

extern "C" {
void* malloc(std::size_t size)
{
    korvane_bench_note_allocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    korvane_bench_note_allocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    korvane_bench_note_allocation();
    return __libc_realloc(block, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    korvane_bench_note_allocation();
    *block = __libc_memalign(alignment, size);
    return *block ? 0 : 12;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    korvane_bench_note_allocation();
    return __libc_memalign(alignment, size);
}

__attribute__((noinline)) bool korvane_bench_counted_frame(Ogre::Root* root, float seconds)
{
    const bool going = root->renderOneFrame(seconds);
    // Kept on the stack under the frame: no tail call.
    asm volatile("" ::: "memory");
    return going;
}
}

AllocationCount::AllocationCount()
{
    void* frames[STACK_DEPTH];
    backtrace(frames, STACK_DEPTH);
    stacks.reserve(STACK_ROOM);
}

void AllocationCount::start()
{
    stacks.clear();
    counting = true;
}

AllocationTally AllocationCount::stop()
{
    counting = false;
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&korvane_bench_counted_frame), &self);
    // This file's own functions on the way in are not who asked.
    const std::set<void*> ownFunctions = {reinterpret_cast<void*>(&malloc), reinterpret_cast<void*>(&calloc),
                                          reinterpret_cast<void*>(&realloc), reinterpret_cast<void*>(&posix_memalign),
                                          reinterpret_cast<void*>(&aligned_alloc), reinterpret_cast<void*>(&korvane_bench_note_allocation)};
    AllocationTally tally;
    std::map<void*, std::string> engineCalls;
    bool decided = false;
    std::string required;
    for (void* address : stacks) {
        if (!address) {
            if (!decided) ++tally.engine;
            decided = false;
            required.clear();
            continue;
        }
        if (decided) continue;
        Dl_info info{};
        // A return address points just past its call.
        if (!dladdr(static_cast<char*>(address) - 1, &info)) continue;
        if (info.dli_fbase != self.dli_fbase) {
            // The outermost required call on the way in names it.
            if (info.dli_saddr && info.dli_sname) {
                const std::string& call = requiredCall(info, engineCalls);
                if (!call.empty()) required = call;
            }
            continue;
        }
        if (ownFunctions.count(info.dli_saddr)) continue;
        if (info.dli_saddr == self.dli_saddr) {
            decided = true;
            ++tally.engine;
            continue;
        }
        const std::string caller = demangled(info.dli_sname);
        if (passesOn(caller)) continue;
        decided = true;
        if (!required.empty()) {
            ++tally.engine;
            ++tally.byRequiredCall[required];
            continue;
        }
        ++tally.ours;
        ++tally.byCaller[caller];
    }
    return tally;
}
