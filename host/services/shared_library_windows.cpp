#include <windows.h>

#include <cstdint>
#include <cstring>

#include "common/calendar_clock.h"
#include "kit/windows_loading.h"
#include "services/shared_library.h"

namespace simhost::shared_library {
namespace {

std::int64_t CalendarSeconds() { return static_cast<std::int64_t>(CalendarTimeNow()); }

}  // namespace

Handle Open(const std::filesystem::path& path, std::string& error) {
    // Windows resolves every import at load time and keeps a DLL's exports
    // to GetProcAddress on its handle. No error dialog: simhost runs headless.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) error = thermix::kit::windows::LastErrorText();
    SetErrorMode(previousMode);
    if (module == nullptr) return nullptr;
    // Only the DLL's static initialisers, which read no clock, ran so far.
    if (!thermix::kit::windows::RedirectCalendarTime<&CalendarSeconds>(module, error)) {
        FreeLibrary(module);
        return nullptr;
    }
    return module;
}

void* Find(Handle library, const char* name) {
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(library), name);
    // An export's address as a plain pointer, as dlsym gives it.
    void* symbol = nullptr;
    static_assert(sizeof symbol == sizeof address);
    std::memcpy(&symbol, &address, sizeof symbol);
    return symbol;
}

void Close(Handle library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace simhost::shared_library
