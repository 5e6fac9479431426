// Loading a shared library as a host loads the plug-in: every import bound
// at once and its symbols kept to itself (dlopen with RTLD_NOW | RTLD_LOCAL
// on POSIX systems, shared_library_posix.cpp; LoadLibrary on Windows, which
// binds that way anyway, shared_library_windows.cpp).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace thermix::kit {

// Runs on a library just loaded, before the caller can call any of its code
// (only its static initialisers ran): a Windows host points the DLL's
// calendar-time imports at its own clock here. Answers false with `error`
// set to refuse the library.
using PrepareLibrary = bool (*)(void* module, std::string& error);

class SharedLibrary {
public:
    // Loads the library at `path`, then runs `prepare` (when given) on it.
    // Null with `error` set when the library cannot be loaded or `prepare`
    // refuses it.
    static std::unique_ptr<SharedLibrary> Open(const std::filesystem::path& path, std::string& error,
                                               PrepareLibrary prepare = nullptr);

    // True while a library with this path is mapped into the process; does
    // not load it.
    static bool IsLoaded(const std::filesystem::path& path);

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();  // closes, if Close has not run

    // The address of the export `name` (a plain name), or null.
    void* Symbol(const char* name) const;

    // True when an export's address is code to call: a function in its
    // library's symbol table (POSIX), executable memory (Windows). An entry
    // point exported as data would crash the host at its first call.
    static bool IsFunction(void* symbol);

    // Drops this handle. False with `error` set when the loader reports a
    // failure; whether the library really left the process is IsLoaded's
    // answer afterwards.
    bool Close(std::string& error);

    // The platform's handle (dlopen's, or the HMODULE), for the platform's
    // own queries.
    void* Handle() const { return handle_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    SharedLibrary(std::filesystem::path path, void* handle) : path_(std::move(path)), handle_(handle) {}

    std::filesystem::path path_;
    void* handle_;
};

}  // namespace thermix::kit
