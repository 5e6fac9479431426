#include "app/calendar_time.h"

#include <optional>

namespace {

std::optional<std::time_t> pinnedTime;

}  // namespace

namespace simhost {

void PinCalendarTime(std::time_t seconds) { pinnedTime = seconds; }

}  // namespace simhost

extern "C" std::time_t time(std::time_t* out) noexcept {
    std::time_t now = 0;
    if (pinnedTime) {
        now = *pinnedTime;
    } else {
        timespec real{};
        clock_gettime(CLOCK_REALTIME, &real);
        now = real.tv_sec;
    }
    if (out != nullptr) *out = now;
    return now;
}
