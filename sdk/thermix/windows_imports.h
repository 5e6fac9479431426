// Rewriting a loaded Windows module's import address table, as a host does
// to hand the plug-in DLL its own versions of C library functions (the
// calendar time of a reproducible run). Windows binds a DLL's imports by
// module when it loads it, not by a global symbol order as the POSIX loaders
// do, so the host points the chosen entries at its functions after
// LoadLibrary and before it calls any of the DLL's entry points.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>

namespace thermix::windows {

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

}  // namespace thermix::windows

#endif  // _WIN32
