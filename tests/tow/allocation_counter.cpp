/*
 * Replaces the C allocation functions with versions that count a call, or refuse it, before
 * handing it to glibc's allocator. The scopes switch the shared statics that Counted reads, and
 * both Note and Refused go through Counted, so a pause stops counting and failing alike.
 */
#include "allocation_counter.h"

#include <cerrno>
#include <cstdlib>

// glibc's own allocator under the names it keeps for code that replaces the
// public ones.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace thermix::test::allocations {
namespace {

// Plain statics: the allocator runs before any constructor and on every
// thread, and the tests drive the plug-in from one thread only.
bool counting = false;
int pauseDepth = 0;
std::size_t count = 0;
bool failing = false;
std::size_t failed = 0;

bool Counted() { return counting && pauseDepth == 0; }

void Note() {
    if (Counted()) ++count;
}

// The caller asks this before Note, so a refused call raises failed but not count.
bool Refused() {
    if (!failing || !Counted()) return false;
    ++failed;
    return true;
}

}  // namespace

// The flag is a bool, so the end of a nested CountingScope would also stop the outer one;
// PausedScope keeps a depth and may nest.
CountingScope::CountingScope() { counting = true; }
CountingScope::~CountingScope() { counting = false; }
PausedScope::PausedScope() { ++pauseDepth; }
PausedScope::~PausedScope() { --pauseDepth; }

std::size_t Count() { return count; }
void Reset() { count = 0; }

void FailMallocAndRealloc(bool fail) {
    // Only the change from off to on clears the tally, so it can still be read after failing is
    // switched off.
    if (fail && !failing) failed = 0;
    failing = fail;
}

std::size_t FailedAllocations() { return failed; }

}  // namespace thermix::test::allocations

namespace counter = thermix::test::allocations;

extern "C" {

void* malloc(std::size_t size) noexcept {
    if (counter::Refused()) return nullptr;
    counter::Note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    counter::Note();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    // The old block stays valid and still belongs to the caller, as C requires of a failed
    // realloc.
    if (counter::Refused()) return nullptr;
    counter::Note();
    return __libc_realloc(block, size);
}

void free(void* block) noexcept { __libc_free(block); }

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    counter::Note();
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    counter::Note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    // With 8-byte pointers, 24 fails as no power of two and 4 as no multiple of 8. Neither is
    // counted.
    if (!powerOfTwo || alignment % sizeof(void*) != 0) return EINVAL;
    counter::Note();
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *out = block;
    return 0;
}

}  // extern "C"
