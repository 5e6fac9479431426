// The Windows loader: LoadLibrary, GetProcAddress, FreeLibrary.
#include <windows.h>

#include <cstring>

#include "kit/shared_library.h"
#include "kit/windows_loading.h"

namespace thermix::kit {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path, std::string& error,
                                                   PrepareLibrary prepare) {
    // Windows resolves every import at load time and keeps a DLL's exports
    // to GetProcAddress on its handle. No error dialog: hosts and tests run
    // without a display.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) error = windows::LastErrorText();
    SetErrorMode(previousMode);
    if (module == nullptr) return nullptr;
    if (prepare != nullptr && !prepare(module, error)) {
        FreeLibrary(module);
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(path, module));
}

bool SharedLibrary::IsLoaded(const std::filesystem::path& path) {
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path.c_str(), &module) != 0;
}

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::Symbol(const char* name) const {
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(handle_), name);
    // An export's address as a plain pointer, as dlsym gives it.
    void* symbol = nullptr;
    static_assert(sizeof symbol == sizeof address);
    std::memcpy(&symbol, &address, sizeof symbol);
    return symbol;
}

bool SharedLibrary::IsFunction(void* symbol) {
    MEMORY_BASIC_INFORMATION memory{};
    if (VirtualQuery(symbol, &memory, sizeof memory) == 0) return false;
    constexpr DWORD kExecutable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return memory.State == MEM_COMMIT && (memory.Protect & kExecutable) != 0;
}

bool SharedLibrary::Close(std::string& error) {
    if (handle_ == nullptr) return true;
    HMODULE module = static_cast<HMODULE>(handle_);
    handle_ = nullptr;
    if (FreeLibrary(module) == 0) {
        error = windows::LastErrorText();
        return false;
    }
    return true;
}

}  // namespace thermix::kit
