/*
 * Linked with --wrap, the __wrap_ functions receive the program's heap calls, consult FailsNow or
 * NoteFree, and otherwise forward to the __real_ ones. The public functions only arm and read the
 * state behind those two: one pending size and four watch slots. That state is global and outlives
 * a test, so Reset has to run before the next one relies on it.
 */
#include "heap_spy.h"

#include <algorithm>
#include <array>
#include <optional>

extern "C" {
// The linker binds these names to the C library's own functions; a plain malloc here would come
// back to the spy.
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_malloc(std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);
}

namespace thermix::fleet_test::heap_spy {
namespace {

struct WatchedBlock {
    const void* block = nullptr;
    bool freed = false;
};

std::optional<std::size_t> failingSize;
std::array<WatchedBlock, 4> watched{};

}  // namespace

void FailNextAllocationOf(std::size_t bytes) { failingSize = bytes; }

// A null block marks a free slot. A slot stays taken after its block is freed, until Reset.
void WatchFree(const void* block) {
    const auto free = std::find_if(watched.begin(), watched.end(), [](const WatchedBlock& w) { return !w.block; });
    if (free != watched.end()) *free = WatchedBlock{block, false};
}

bool Freed(const void* block) {
    return std::any_of(watched.begin(), watched.end(),
                       [block](const WatchedBlock& w) { return w.block == block && w.freed; });
}

void Reset() {
    failingSize.reset();
    watched.fill(WatchedBlock{});
}

// True once for the allocation the test wants to fail.
bool FailsNow(std::size_t bytes) {
    if (failingSize != bytes) return false;
    // Disarmed before answering, so a later request of the same size succeeds.
    failingSize.reset();
    return true;
}

void NoteFree(const void* block) {
    for (WatchedBlock& w : watched) {
        if (block != nullptr && w.block == block) w.freed = true;
    }
}

}  // namespace thermix::fleet_test::heap_spy

namespace spy = thermix::fleet_test::heap_spy;

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    return spy::FailsNow(count * size) ? nullptr : __real_calloc(count, size);
}

extern "C" void* __wrap_malloc(std::size_t size) { return spy::FailsNow(size) ? nullptr : __real_malloc(size); }

extern "C" void* __wrap_realloc(void* block, std::size_t size) {
    return spy::FailsNow(size) ? nullptr : __real_realloc(block, size);
}

extern "C" void __wrap_free(void* block) {
    spy::NoteFree(block);
    __real_free(block);
}
