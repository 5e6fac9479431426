// frame_allocations [FRAMES]: counts the heap allocations the plug-in makes
// per frame, three gliders in each state (frame_states.h), over FRAMES
// frames per state (default 300). Prints one line per state, with the
// allocations of the fleet's rebuild before it for comparison (a rebuild
// allocates the roster and the pilots), and exits 1 if any measured frame
// allocated: the frame path must allocate nothing.
//
// The program defines malloc, calloc, realloc, free and the operators new
// and delete itself; the loaded plug-in binds to these definitions, so its
// calls are counted too. Only calls made while a plug-in hook runs count.
// (A sanitizer build replaces the allocator itself; this program is not
// built there.)
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "frame_states.h"

// glibc's own entry points of its allocator, which the definitions below
// forward to.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

bool insideHook = false;
std::size_t allocations = 0;

void Count() {
    if (insideHook) ++allocations;
}

void* NewBlock(std::size_t size) {
    Count();
    void* block = __libc_malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    Count();
    return __libc_realloc(block, size);
}
void free(void* block) { __libc_free(block); }
}

void* operator new(std::size_t size) { return NewBlock(size); }
void* operator new[](std::size_t size) { return NewBlock(size); }
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t) noexcept { __libc_free(block); }

int main(int argc, char** argv) {
    using thermix::bench::FrameStates;
    const unsigned long frames = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 300;
    FrameStates fleet;
    FrameStates::SetHookBracket([] { insideHook = true; }, [] { insideHook = false; });
    std::size_t total = 0;
    for (thermix::bench::FleetState state : thermix::bench::kAllStates) {
        allocations = 0;
        fleet.Enter(state);
        const std::size_t rebuild = allocations;
        allocations = 0;
        const unsigned long measured = std::min<unsigned long>(frames, FrameStates::FramesItLasts(state));
        for (unsigned long i = 0; i < measured; ++i) fleet.Frame();
        std::printf("%-9s %zu allocations in %lu frames (the rebuild before them: %zu)\n",
                    thermix::bench::StateName(state), allocations, measured, rebuild);
        total += allocations;
    }
    FrameStates::SetHookBracket(nullptr, nullptr);
    if (total != 0) {
        std::printf("FAIL: the frame path allocated %zu times\n", total);
        return 1;
    }
    return 0;
}
