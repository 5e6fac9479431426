#include "heap_watch.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (GCC installs no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(  // NOLINT(bugprone-reserved-identifier)
    void (*onAllocate)(const volatile void*, std::size_t), void (*onFree)(const volatile void*));
#endif

namespace thermix::validator {
namespace {

// The hooks run inside the allocator: a fixed table, no allocation.
constexpr std::size_t kMostWatched = 1 << 16;
const volatile void* watched[kMostWatched];
std::size_t watchedCount = 0;
bool inside = false;

void Allocated(const volatile void* block) {
    if (!inside || block == nullptr) return;
    if (watchedCount == kMostWatched) {
        static const char message[] = "thermix_validator: too many heap blocks to watch\n";
        static_cast<void>(write(STDERR_FILENO, message, sizeof message - 1));
        std::abort();
    }
    watched[watchedCount++] = block;
}

void Freed(const volatile void* block) {
    for (std::size_t i = 0; i < watchedCount; ++i) {
        if (watched[i] == block) {
            watched[i] = watched[--watchedCount];
            return;
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
void OnAllocate(const volatile void* block, std::size_t) { Allocated(block); }

[[maybe_unused]] const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &Freed) != 0;
#endif

}  // namespace

void EnterPlugin() { inside = true; }
void LeavePlugin() { inside = false; }
std::size_t WatchedBlocks() { return watchedCount; }

}  // namespace thermix::validator

#if !defined(__SANITIZE_ADDRESS__)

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

void* Watch(void* block) {
    thermix::validator::Allocated(block);
    return block;
}

void* NewBlock(std::size_t size) {
    void* block = Watch(__libc_malloc(size == 0 ? 1 : size));
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void FreeBlock(void* block) {
    if (block != nullptr) thermix::validator::Freed(block);
    __libc_free(block);
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) { return Watch(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return Watch(__libc_calloc(count, size)); }
void* realloc(void* block, std::size_t size) {
    void* moved = __libc_realloc(block, size);
    if (block != nullptr && (moved != nullptr || size == 0)) thermix::validator::Freed(block);
    return Watch(moved);
}
void free(void* block) { FreeBlock(block); }
}

void* operator new(std::size_t size) { return NewBlock(size); }
void* operator new[](std::size_t size) { return NewBlock(size); }
void operator delete(void* block) noexcept { FreeBlock(block); }
void operator delete[](void* block) noexcept { FreeBlock(block); }
void operator delete(void* block, std::size_t) noexcept { FreeBlock(block); }
void operator delete[](void* block, std::size_t) noexcept { FreeBlock(block); }

#endif
