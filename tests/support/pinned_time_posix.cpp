// `time` for the whole test process, exported from the executable
// (-Wl,--export-dynamic-symbol=time, see CMakeLists.txt) so that libraries
// loaded later bind to it before the C library's.
#include <time.h>

#include <atomic>

#include "pinned_time.h"

namespace thermix::test {
namespace {

std::atomic<bool> pinned{false};
std::atomic<std::time_t> pinnedSeconds{0};

std::time_t RealClockSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

}  // namespace

void PinCalendarTime(std::time_t seconds) {
    pinnedSeconds = seconds;
    pinned = true;
}

void UnpinCalendarTime() { pinned = false; }

std::optional<std::time_t> PinnedCalendarTime() {
    if (!pinned) return std::nullopt;
    return pinnedSeconds.load();
}

bool PointAtPinnedTime(void*, std::string&) { return true; }

}  // namespace thermix::test

extern "C" std::time_t time(std::time_t* out) noexcept {
    const std::time_t seconds = thermix::test::pinned ? thermix::test::pinnedSeconds.load()
                                                      : thermix::test::RealClockSeconds();
    if (out != nullptr) *out = seconds;
    return seconds;
}
