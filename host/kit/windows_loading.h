// What a Windows host uses when it loads the plug-in DLL: the loader's
// error as text, and the rewriting of the DLL's import address table that
// hands it the host's own calendar time (for a reproducible run). Windows
// binds a DLL's imports by module when it loads it, not by a global symbol
// order as the POSIX loaders do, so the host points the entries of the C
// runtime's time functions at its clock after LoadLibrary and before it
// calls any of the DLL's entry points.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

namespace thermix::kit::windows {

namespace detail {

inline bool Overwrite(ULONG_PTR& slot, ULONG_PTR value, std::string& error) {
    DWORD protection = 0;
    if (VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &protection) == 0) {
        error = "cannot make an import table entry writable (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    slot = value;
    VirtualProtect(&slot, sizeof slot, protection, &protection);
    return true;
}

}  // namespace detail

// Points every import of `module` from the DLL `library` (its name compared
// without regard to case) for which `replacementFor(name)` answers a
// non-zero address at that address; other imports stay as they are, and a
// module without such imports is left alone. Returns false and sets `error`
// when the module's headers cannot be read or an entry cannot be rewritten.
template <class ReplacementFor>
bool RedirectImports(HMODULE module, const char* library, ReplacementFor replacementFor, std::string& error) {
    auto* const base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
        error = "the module has no DOS header";
        return false;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) {
        error = "the module has no PE header";
        return false;
    }
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.Size == 0) return true;

    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
        // The lookup table keeps the imported names; the address table, bound
        // by the loader, holds what the module's code calls through.
        const DWORD lookupTable = entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk;
        const auto* lookup = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookupTable);
        auto* bound = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; lookup->u1.AddressOfData != 0; ++lookup, ++bound) {
            if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
            const ULONG_PTR replacement = replacementFor(reinterpret_cast<const char*>(byName->Name));
            if (replacement != 0 && !detail::Overwrite(bound->u1.Function, replacement, error)) return false;
        }
    }
    return true;
}

// The text of the calling thread's last error: "error N: message".
inline std::string LastErrorText() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = "error " + std::to_string(code);
    if (length != 0 && text != nullptr) {
        message += ": ";
        message.append(text, length);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    }
    LocalFree(text);
    return message;
}

// msvcrt's calendar-time functions as the host hands them to the DLL, each
// answering `Now()` in seconds since 1970: time (the same as _time32, a
// 32-bit count) and _time64.
template <std::int64_t (*Now)()>
struct CalendarTimeImports {
    static __time32_t __cdecl Time32(__time32_t* out) {
        const auto now = static_cast<__time32_t>(Now());
        if (out != nullptr) *out = now;
        return now;
    }

    static __time64_t __cdecl Time64(__time64_t* out) {
        const auto now = static_cast<__time64_t>(Now());
        if (out != nullptr) *out = now;
        return now;
    }

    static ULONG_PTR ReplacementFor(const char* importName) {
        if (std::strcmp(importName, "time") == 0 || std::strcmp(importName, "_time32") == 0) {
            return reinterpret_cast<ULONG_PTR>(&Time32);
        }
        if (std::strcmp(importName, "_time64") == 0) return reinterpret_cast<ULONG_PTR>(&Time64);
        return 0;
    }
};

// Points `module`'s imports of msvcrt.dll's time, _time32 and _time64 at
// functions answering `Now()`; false with `error` set as RedirectImports.
template <std::int64_t (*Now)()>
bool RedirectCalendarTime(HMODULE module, std::string& error) {
    return RedirectImports(module, "msvcrt.dll", &CalendarTimeImports<Now>::ReplacementFor, error);
}

}  // namespace thermix::kit::windows

#endif  // _WIN32
