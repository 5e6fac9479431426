// Loading a shared library the way the host does, behind a small interface
// so that each platform keeps its loader in one file (plugin_library_posix.cpp
// with dlopen; a Windows variant with LoadLibrary). Nothing else in the test
// host calls the platform's loader.
#pragma once

#include <memory>
#include <string>

namespace thermix::test {

// A library's exported function, as the loader hands it out. Callers cast it
// to the function's real type.
extern "C" using LibrarySymbol = void(*)();

class PluginLibrary {
public:
    // Loads the library at `path`, resolving all its symbols now and keeping
    // them out of the process's global scope (RTLD_NOW | RTLD_LOCAL). Returns
    // null and sets `error` when it cannot be loaded.
    static std::unique_ptr<PluginLibrary> Load(const std::string& path, std::string& error);

    // True while a library with this path is mapped into the process. Does
    // not load it.
    static bool IsLoaded(const std::string& path);

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary();  // unloads, if Unload has not run

    // The exported symbol `name`, or null.
    LibrarySymbol Symbol(const char* name) const;

    // Drops this handle. Returns false and sets `error` when the loader
    // reports a failure. Whether the library really left the process is
    // IsLoaded's answer afterwards.
    bool Unload(std::string& error);

    const std::string& Path() const { return path_; }

private:
    PluginLibrary(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}

    std::string path_;
    void* handle_;
};

}  // namespace thermix::test
