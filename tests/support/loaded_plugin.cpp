#include "loaded_plugin.h"

#include <gtest/gtest.h>

#include "kit/plugin_exports.h"
#include "pinned_time.h"

#ifndef THERMIX_PLUGIN_PATH
#error "THERMIX_PLUGIN_PATH is set by the build"
#endif

namespace thermix::test {
namespace {

// Every missing export fails the test, not only the first.
bool ResolveAll(const kit::SharedLibrary& library, PluginExports& exports) {
    const std::vector<std::string> missing = kit::ResolveExports(library, exports);
    for (const std::string& name : missing) ADD_FAILURE() << library.Path() << " does not export " << name;
    return missing.empty();
}

}  // namespace

const std::string& LoadedPlugin::BuiltLibraryPath() {
    static const std::string path = THERMIX_PLUGIN_PATH;
    return path;
}

std::unique_ptr<LoadedPlugin> LoadedPlugin::Load(const std::string& path) {
    std::string error;
    std::unique_ptr<kit::SharedLibrary> library = kit::SharedLibrary::Open(path, error, &PointAtPinnedTime);
    if (library == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << error;
        return nullptr;
    }
    std::unique_ptr<LoadedPlugin> plugin(new LoadedPlugin(std::move(library)));
    if (!ResolveAll(*plugin->library_, *plugin)) return nullptr;
    return plugin;
}

LoadedPlugin::~LoadedPlugin() {
    if (library_ != nullptr) Unload();
}

bool LoadedPlugin::Unload() {
    if (library_ == nullptr) return true;
    const std::string path = library_->Path().string();
    std::string error;
    const bool closed = library_->Close(error);
    library_.reset();
    static_cast<PluginExports&>(*this) = {};
    if (!closed) {
        ADD_FAILURE() << "unloading " << path << " failed: " << error;
        return false;
    }
    if (kit::SharedLibrary::IsLoaded(path)) {
        ADD_FAILURE() << path << " is still loaded after it was unloaded: something pins it "
                      << "(a unique or global symbol, or a second handle)";
        return false;
    }
    return true;
}

}  // namespace thermix::test
