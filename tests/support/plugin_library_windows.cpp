// The Windows loader: LoadLibrary, GetProcAddress, FreeLibrary, as the host
// loads a plug-in DLL. A loaded module's calendar-time imports are pointed at
// the pinned clock (pinned_time_windows.h) before any entry point is called
// (only its static initialisers, which read no clock, run inside LoadLibrary).
#include <windows.h>

#include <cstring>

#include "kit/windows_loading.h"
#include "pinned_time_windows.h"
#include "plugin_library.h"

namespace thermix::test {

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string& error) {
    // Windows resolves every import at load time and keeps the DLL's exports
    // to GetProcAddress on its handle, which is what RTLD_NOW | RTLD_LOCAL ask
    // for elsewhere. No error dialog: the tests run without a display.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) error = thermix::kit::windows::LastErrorText();
    SetErrorMode(previousMode);
    if (module == nullptr) return nullptr;
    if (!RedirectCalendarTime(module, error)) {
        FreeLibrary(module);
        return nullptr;
    }
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(path, module));
}

bool PluginLibrary::IsLoaded(const std::string& path) {
    HMODULE module = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path.c_str(), &module) != 0;
}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

LibrarySymbol PluginLibrary::Symbol(const char* name) const {
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(handle_), name);
    // FARPROC and LibrarySymbol are both function pointers without arguments;
    // copying the bits keeps the compiler from warning about the cast.
    LibrarySymbol symbol = nullptr;
    static_assert(sizeof symbol == sizeof address);
    std::memcpy(&symbol, &address, sizeof symbol);
    return symbol;
}

bool PluginLibrary::Unload(std::string& error) {
    if (handle_ == nullptr) return true;
    HMODULE module = static_cast<HMODULE>(handle_);
    handle_ = nullptr;
    if (FreeLibrary(module) == 0) {
        error = thermix::kit::windows::LastErrorText();
        return false;
    }
    return true;
}

}  // namespace thermix::test
