// Zero-filled blocks from the process heap, for the glider array.
#pragma once

#include <cstddef>

#include "fleet/airfield_reference.h"

namespace thermix {

class ProcessHeapAllocator : public AirfieldReference {
public:
    ProcessHeapAllocator() = default;
    ~ProcessHeapAllocator() override = default;

    // A zero-filled block of `bytes` bytes, or null when the heap has none.
    static void* Allocate(std::size_t bytes);
    static void Free(void* block);
};

}  // namespace thermix
