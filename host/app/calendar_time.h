// The calendar time the loaded library sees. The executable defines the C
// library's time() and exports it, so the plug-in's calls reach it: while a
// time is pinned they get that value, otherwise the real clock.
#pragma once

#include <ctime>

namespace simhost {

void PinCalendarTime(std::time_t seconds);

}  // namespace simhost
