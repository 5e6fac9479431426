#include "fleet/glider_roster.h"

#include "shell/host_services.h"

namespace thermix {

GliderRecord* GliderRoster::gliders = nullptr;
std::int32_t GliderRoster::gliderCount = 0;
std::uint16_t GliderRoster::requestedCount = 0;

GliderRoster::GliderRoster() {
    if (gliders != nullptr) {
        Free(gliders);
        gliders = nullptr;
    }
    gliderCount = 0;
}

GliderRoster::~GliderRoster() {
    if (gliders == nullptr) return;
    Free(gliders);
    gliders = nullptr;
}

void GliderRoster::ResizeRoster() {
    ReleaseGliders();
    gliderCount = requestedCount;
    if (gliderCount != 0) AllocateGliders();
}

void GliderRoster::ReleaseGliders() {
    if (gliders == nullptr) return;
    for (std::int32_t i = 0; i < gliderCount; ++i) gliders[i].DestroyHostObject();
    Free(gliders);
    gliders = nullptr;
}

void GliderRoster::AllocateGliders() {
    gliders = static_cast<GliderRecord*>(Allocate(static_cast<std::size_t>(gliderCount) * sizeof(GliderRecord)));
    if (gliders == nullptr) {
        gliderCount = 0;
        return;
    }
    for (std::int32_t i = 0; i < gliderCount; ++i) gliders[i].InitDefaults(i);
}

std::int32_t GliderRoster::TimeOfDaySeconds() {
    const TimeOfDayRecord time = host::GetSimTimeOfDay();
    // 32-bit arithmetic that wraps rather than overflows on odd host values.
    const std::uint32_t seconds = static_cast<std::uint32_t>(time.hours) * 3600u +
                                  static_cast<std::uint32_t>(time.minutes) * 60u +
                                  static_cast<std::uint32_t>(time.seconds);
    return static_cast<std::int32_t>(seconds);
}

}  // namespace thermix
