// Zero-filled blocks from the process heap, for the glider array.
#pragma once

#include <cstddef>

#include "fleet/airfield_reference.h"

namespace thermix {

class ProcessHeapAllocator : public AirfieldReference {
public:
    ProcessHeapAllocator() = default;
    ~ProcessHeapAllocator() override = default;

    // A zero-filled block of `bytes` bytes. When the heap has none: null from
    // calloc; the Windows process heap raises an exception instead
    // (HEAP_GENERATE_EXCEPTIONS), as the host's own allocations do.
    static void* Allocate(std::size_t bytes);
    static void Free(void* block);
};

}  // namespace thermix
