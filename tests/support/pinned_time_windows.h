// Pinning the calendar time on Windows.
//
// A DLL reads the calendar time through its import table, from the C
// runtime's DLL, and Windows binds imports by module, not by a global symbol
// order as the POSIX loaders do. So the test host rewrites the entries of a
// loaded module's import table that name the runtime's time functions to
// point at its own clock (pinned_time.h), before the module's code runs.
#pragma once

#include <windows.h>

#include <string>

namespace thermix::test {

// Points `module`'s imports of msvcrt.dll's time, _time32 and _time64 at the
// pinned clock; imports of other functions stay as they are. A module without
// them is left alone. Returns false and sets `error` when its import table
// cannot be read or rewritten.
bool RedirectCalendarTime(HMODULE module, std::string& error);

}  // namespace thermix::test
