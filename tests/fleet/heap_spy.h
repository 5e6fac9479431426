// A spy on the C library's heap for white-box tests of the fleet's own code.
// The test executable is linked with --wrap for calloc, malloc, realloc and
// free, so every call from the plug-in's code (and the test's) goes through
// here; the spy forwards to the C library unless a test asked it to fail an
// allocation, and can tell whether a block was freed. (The compiler may turn
// a realloc of a null pointer into a malloc, hence malloc too.)
#pragma once

#include <cstddef>

namespace thermix::fleet_test::heap_spy {

// The next allocation of exactly `bytes` bytes, by calloc, malloc or
// realloc, answers null.
void FailNextAllocationOf(std::size_t bytes);

// From now on, notes whether `block` is passed to free (up to four blocks
// at a time).
void WatchFree(const void* block);
bool Freed(const void* block);

// Back to plain forwarding.
void Reset();

}  // namespace thermix::fleet_test::heap_spy
