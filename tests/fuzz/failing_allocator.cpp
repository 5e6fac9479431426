#include "failing_allocator.h"

#include <cstddef>
#include <cstdlib>

namespace thermix::fuzz {
namespace {

bool callocFailing = false;
bool reallocFailing = false;

}  // namespace

void SetPluginAllocationFailures(bool callocFails, bool reallocFails) {
    callocFailing = callocFails;
    reallocFailing = reallocFails;
}

}  // namespace thermix::fuzz

// The names the linker's --wrap gives the library's references.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    return thermix::fuzz::callocFailing ? nullptr : std::calloc(count, size);
}

extern "C" void* __wrap_realloc(void* block, std::size_t size) {
    return thermix::fuzz::reallocFailing ? nullptr : std::realloc(block, size);
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
