// The built libthermix as the host sees it: loaded afresh, its five entry
// points resolved by their plain names, and unloaded again.
#pragma once

#include <memory>
#include <string>

#include "kit/shared_library.h"
#include "thermix/plugin_abi.h"

namespace thermix::test {

// The five entry points (DLLInit, ...) are the members of PluginExports;
// null once the library is unloaded.
class LoadedPlugin : public PluginExports {
public:
    // The library the build made ($<TARGET_FILE:thermix>).
    static const std::string& BuiltLibraryPath();

    // Loads the library and resolves the five exports. On failure the test
    // fails and the result is null.
    static std::unique_ptr<LoadedPlugin> Load(const std::string& path = BuiltLibraryPath());

    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;
    ~LoadedPlugin();

    // Unloads the library and checks that it left the process (so the next
    // load starts from load-time statics). Returns false after failing the
    // test.
    bool Unload();
    bool Loaded() const { return library_ != nullptr; }

private:
    explicit LoadedPlugin(std::unique_ptr<kit::SharedLibrary> library) : library_(std::move(library)) {}

    std::unique_ptr<kit::SharedLibrary> library_;
};

}  // namespace thermix::test
