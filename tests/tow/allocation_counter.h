// Counting the heap allocations a loaded library makes.
//
// The test executable defines malloc, calloc, realloc, free and the aligned
// allocators itself and exports them, so the plug-in's calls (and those of
// the C and C++ libraries it calls, operator new included) land here before
// they reach the C library's heap. Nothing is counted until a test opens a
// CountingScope; a PausedScope inside it hides the test host's own work.
#pragma once

#include <cstddef>

namespace thermix::test::allocations {

// Counts every allocation from construction to destruction.
class CountingScope {
public:
    CountingScope();
    ~CountingScope();
    CountingScope(const CountingScope&) = delete;
    CountingScope& operator=(const CountingScope&) = delete;
};

// Inside a CountingScope: neither counts nor fails allocations.
class PausedScope {
public:
    PausedScope();
    ~PausedScope();
    PausedScope(const PausedScope&) = delete;
    PausedScope& operator=(const PausedScope&) = delete;
};

// Allocations counted since the last Reset.
std::size_t Count();
void Reset();

// While set, every counted malloc and realloc answers null without
// allocating (a realloc of null may reach the heap as a malloc); calloc
// still succeeds. FailedAllocations counts the refusals since the last
// FailMallocAndRealloc(true).
void FailMallocAndRealloc(bool fail);
std::size_t FailedAllocations();

}  // namespace thermix::test::allocations
