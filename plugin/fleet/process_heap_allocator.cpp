#include "fleet/process_heap_allocator.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace thermix {

#if defined(_WIN32)

// The host expects the process heap, which signals an exhausted heap itself.
void* ProcessHeapAllocator::Allocate(std::size_t bytes) {
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY | HEAP_GENERATE_EXCEPTIONS, bytes);
}

void ProcessHeapAllocator::Free(void* block) { HeapFree(GetProcessHeap(), 0, block); }

#else

void* ProcessHeapAllocator::Allocate(std::size_t bytes) { return std::calloc(1, bytes); }

void ProcessHeapAllocator::Free(void* block) { std::free(block); }

#endif

}  // namespace thermix
