// The calendar time that the loaded plug-in sees.
//
// The plug-in seeds the C library's generator with time(nullptr). The test
// executable defines `time` itself and exports it, so the dynamic loader
// binds the plug-in's calls to this definition instead of the C library's:
// while a time is pinned every call answers it, otherwise the real clock.
// (The test host never calls rand() or srand(): the plug-in owns the
// generator.)
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace thermix::test {

// From now on time() answers `seconds`, in the plug-in as in the tests.
void PinCalendarTime(std::time_t seconds);

// time() answers the real clock again.
void UnpinCalendarTime();

// The pinned time, or nothing when time() follows the clock.
std::optional<std::time_t> PinnedCalendarTime();

// What the loader runs on a library it has just loaded
// (kit::SharedLibrary::Open): on Windows, points the library's imports of
// the calendar time at the pinned clock (pinned_time_windows.h); on POSIX
// systems nothing is needed, the executable's `time` reaches the library.
bool PointAtPinnedTime(void* module, std::string& error);

}  // namespace thermix::test
