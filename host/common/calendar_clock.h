// The calendar time the loaded plug-in sees: a pinned time, for a
// reproducible run, or else the real clock. How the plug-in's calls of the C
// library's time() reach it depends on the platform: on POSIX systems the
// executable defines and exports time() (app/calendar_time.cpp); on Windows
// the loader points the library's imports of it here
// (services/shared_library_windows.cpp).
#pragma once

#include <ctime>

namespace simhost {

void PinCalendarTime(std::time_t seconds);

// The pinned time, or the real clock's whole seconds since 1970.
std::time_t CalendarTimeNow();

}  // namespace simhost
