// The C library's time() as the loaded plug-in sees it on POSIX systems:
// the executable defines it and exports it (thermix_export_time), so the
// plug-in's calls bind here and get simhost's calendar clock. Compiled into
// each executable that loads the plug-in, not into a library, so that the
// definition is always linked.
#include "common/calendar_clock.h"

extern "C" std::time_t time(std::time_t* out) noexcept {
    const std::time_t now = simhost::CalendarTimeNow();
    if (out != nullptr) *out = now;
    return now;
}
