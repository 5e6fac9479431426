#include "common/calendar_clock.h"

#include <chrono>
#include <optional>

namespace simhost {
namespace {

std::optional<std::time_t> pinnedTime;

}  // namespace

void PinCalendarTime(std::time_t seconds) { pinnedTime = seconds; }

// The real clock is read through std::chrono, never through time(), which
// the executable may define to answer this very function.
std::time_t CalendarTimeNow() {
    if (pinnedTime) return *pinnedTime;
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

}  // namespace simhost
