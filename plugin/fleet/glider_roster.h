// The roster: one array of glider records and the host objects that show
// them. All data is static, shared by every object of the chain.
#pragma once

#include <cstdint>

#include "fleet/glider_record.h"
#include "fleet/process_heap_allocator.h"

namespace thermix {

class GliderRoster : public ProcessHeapAllocator {
public:
    GliderRoster();
    // Frees the array (no host call: host objects stay with the host), so a
    // host that loads and unloads the plug-in repeatedly leaks nothing.
    ~GliderRoster() override;
    GliderRoster(const GliderRoster&) = delete;
    GliderRoster& operator=(const GliderRoster&) = delete;

    // Destroys the old roster and allocates requestedCount new records.
    static void ResizeRoster();
    // Destroys every record's host object and frees the array; gliderCount
    // keeps its value.
    static void ReleaseGliders();
    // Allocates gliderCount records with their defaults. When the allocator
    // returns null the roster stays empty (gliderCount 0).
    static void AllocateGliders();

    // The host's time of day in whole seconds since midnight.
    static std::int32_t TimeOfDaySeconds();

    static GliderRecord* gliders;
    static std::int32_t gliderCount;
    static std::uint16_t requestedCount;
};

}  // namespace thermix
