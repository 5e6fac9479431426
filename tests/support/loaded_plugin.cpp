#include "loaded_plugin.h"

#include <gtest/gtest.h>

#ifndef THERMIX_PLUGIN_PATH
#error "THERMIX_PLUGIN_PATH is set by the build"
#endif

namespace thermix::test {
namespace {

template <class Entry>
bool Resolve(const PluginLibrary& library, const char* name, Entry& entry) {
    const LibrarySymbol symbol = library.Symbol(name);
    if (symbol == nullptr) {
        ADD_FAILURE() << library.Path() << " does not export " << name;
        return false;
    }
    entry = reinterpret_cast<Entry>(symbol);
    return true;
}

}  // namespace

const std::string& LoadedPlugin::BuiltLibraryPath() {
    static const std::string path = THERMIX_PLUGIN_PATH;
    return path;
}

std::unique_ptr<LoadedPlugin> LoadedPlugin::Load(const std::string& path) {
    std::string error;
    std::unique_ptr<PluginLibrary> library = PluginLibrary::Load(path, error);
    if (library == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << error;
        return nullptr;
    }
    std::unique_ptr<LoadedPlugin> plugin(new LoadedPlugin(std::move(library)));
    const PluginLibrary& loaded = *plugin->library_;
    bool complete = Resolve(loaded, exports::kGetSdkVersion, plugin->DLLGetSDKVersion);
    complete = Resolve(loaded, exports::kInitPrivate, plugin->DLLInitPrivate) && complete;
    complete = Resolve(loaded, exports::kGetReferenceNumber, plugin->DLLGetReferenceNumber) && complete;
    complete = Resolve(loaded, exports::kInit, plugin->DLLInit) && complete;
    complete = Resolve(loaded, exports::kKill, plugin->DLLKill) && complete;
    if (!complete) return nullptr;
    return plugin;
}

LoadedPlugin::~LoadedPlugin() {
    if (library_ != nullptr) Unload();
}

bool LoadedPlugin::Unload() {
    if (library_ == nullptr) return true;
    const std::string path = library_->Path();
    std::string error;
    const bool closed = library_->Unload(error);
    library_.reset();
    DLLGetSDKVersion = nullptr;
    DLLInitPrivate = nullptr;
    DLLGetReferenceNumber = nullptr;
    DLLInit = nullptr;
    DLLKill = nullptr;
    if (!closed) {
        ADD_FAILURE() << "unloading " << path << " failed: " << error;
        return false;
    }
    if (PluginLibrary::IsLoaded(path)) {
        ADD_FAILURE() << path << " is still loaded after it was unloaded: something pins it "
                      << "(a unique or global symbol, or a second handle)";
        return false;
    }
    return true;
}

}  // namespace thermix::test
