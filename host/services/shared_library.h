// The platform's loader for the plug-in library: dlopen and dlsym on POSIX
// systems (shared_library_posix.cpp), LoadLibrary and GetProcAddress on
// Windows (shared_library_windows.cpp), where the library's imports of the
// C library's calendar time are also pointed at simhost's calendar clock
// (common/calendar_clock.h) before any of its entry points runs.
#pragma once

#include <filesystem>
#include <string>

namespace simhost::shared_library {

using Handle = void*;

// Loads the library, resolving everything it imports now and keeping its
// symbols to itself; null with `error` set when it cannot be loaded.
Handle Open(const std::filesystem::path& path, std::string& error);

// The address of one of its exports by its plain name, or null.
void* Find(Handle library, const char* name);

void Close(Handle library);

}  // namespace simhost::shared_library
