#include "services/plugin_library.h"

#include <type_traits>

#include <fmt/format.h>

#include "services/library_image_check.h"
#include "services/shared_library.h"

namespace simhost {
namespace {

void* Resolve(void* handle, const char* name, const std::filesystem::path& path) {
    void* symbol = shared_library::Find(handle, name);
    if (symbol == nullptr) {
        throw PluginLoadError(fmt::format("{} is not a plug-in: it does not export {}", path.string(), name));
    }
    return symbol;
}

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::filesystem::path& named) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(named, error)) {
        throw PluginLoadError(fmt::format("plug-in library {} not found", named.string()));
    }
    // An absolute path: a bare name would send the dynamic loader searching
    // its own folders instead of loading the file checked here.
    const std::filesystem::path path = std::filesystem::absolute(named).lexically_normal();
    if (const auto problem = LibraryImageProblem(path)) {
        throw PluginLoadError(fmt::format("{} cannot be loaded: {}", path.string(), *problem));
    }
    std::string reason;
    void* handle = shared_library::Open(path, reason);
    if (handle == nullptr) throw PluginLoadError(fmt::format("{} cannot be loaded: {}", path.string(), reason));
    std::unique_ptr<PluginLibrary> library(new PluginLibrary(path, handle));
    PluginEntries& entries = library->entries_;
    thermix::ForEachExport(entries, [&](const char* name, auto& entry) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(Resolve(handle, name, path));
    });
    const std::int32_t version = entries.DLLGetSDKVersion();
    if (version != thermix::kSdkVersion) {
        throw PluginLoadError(fmt::format("{} is built for SDK version {}; this host speaks version {}", path.string(),
                                          version, thermix::kSdkVersion));
    }
    return library;
}

PluginLibrary::PluginLibrary(std::filesystem::path path, void* handle) : path_(std::move(path)), handle_(handle) {}

PluginLibrary::~PluginLibrary() { shared_library::Close(handle_); }

}  // namespace simhost
