// The POSIX loader: dlopen, dlsym, dlclose.
#include <dlfcn.h>

#include <cstring>

#include "plugin_library.h"

namespace thermix::test {
namespace {

std::string LastLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown loader error";
}

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = LastLoaderError();
        return nullptr;
    }
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(path, handle));
}

bool PluginLibrary::IsLoaded(const std::string& path) {
    // RTLD_NOLOAD finds an object already mapped (by name or by file
    // identity) and never maps a new one; the reference it takes is dropped
    // again at once.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

LibrarySymbol PluginLibrary::Symbol(const char* name) const {
    void* address = dlsym(handle_, name);
    // dlsym hands out code addresses as object pointers; copying the bits
    // is the portable way to turn one into a function pointer.
    LibrarySymbol symbol = nullptr;
    static_assert(sizeof symbol == sizeof address);
    std::memcpy(&symbol, &address, sizeof symbol);
    return symbol;
}

bool PluginLibrary::Unload(std::string& error) {
    if (handle_ == nullptr) return true;
    void* handle = handle_;
    handle_ = nullptr;
    if (dlclose(handle) != 0) {
        error = LastLoaderError();
        return false;
    }
    return true;
}

}  // namespace thermix::test
