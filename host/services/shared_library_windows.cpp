#include <windows.h>

#include <cstring>

#include "common/calendar_clock.h"
#include "services/shared_library.h"
#include "thermix/windows_imports.h"

namespace simhost::shared_library {
namespace {

// The runtime's time (the same as _time32, a 32-bit count) and _time64, as
// the plug-in DLL calls them from msvcrt.dll.
extern "C" __time32_t __cdecl CalendarTime32(__time32_t* out) {
    const auto now = static_cast<__time32_t>(CalendarTimeNow());
    if (out != nullptr) *out = now;
    return now;
}

extern "C" __time64_t __cdecl CalendarTime64(__time64_t* out) {
    const auto now = static_cast<__time64_t>(CalendarTimeNow());
    if (out != nullptr) *out = now;
    return now;
}

ULONG_PTR CalendarTimeFor(const char* importName) {
    if (std::strcmp(importName, "time") == 0 || std::strcmp(importName, "_time32") == 0) {
        return reinterpret_cast<ULONG_PTR>(&CalendarTime32);
    }
    if (std::strcmp(importName, "_time64") == 0) return reinterpret_cast<ULONG_PTR>(&CalendarTime64);
    return 0;
}

std::string LastError() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = "error " + std::to_string(code);
    if (length != 0 && text != nullptr) {
        message += ": ";
        message.append(text, length);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    }
    LocalFree(text);
    return message;
}

}  // namespace

Handle Open(const std::filesystem::path& path, std::string& error) {
    // Windows resolves every import at load time and keeps a DLL's exports
    // to GetProcAddress on its handle. No error dialog: simhost runs headless.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) error = LastError();
    SetErrorMode(previousMode);
    if (module == nullptr) return nullptr;
    // Only the DLL's static initialisers, which read no clock, ran so far.
    if (!thermix::windows::RedirectImports(module, "msvcrt.dll", &CalendarTimeFor, error)) {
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
