// Loading the plug-in library and resolving its five exports.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "kit/shared_library.h"
#include "thermix/plugin_abi.h"

namespace simhost {

// The library could not be used as a plug-in; the message says why.
class PluginLoadError : public std::runtime_error {
public:
    explicit PluginLoadError(const std::string& message) : std::runtime_error(message) {}
};

using PluginEntries = thermix::PluginExports;

class PluginLibrary {
public:
    // Opens the library at the absolute form of `path`, after a look at
    // its file (see LibraryImageProblem), resolves the exports by their
    // plain names and checks the SDK version; throws PluginLoadError.
    static std::unique_ptr<PluginLibrary> Open(const std::filesystem::path& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const PluginEntries& Entries() const { return entries_; }
    const std::filesystem::path& Path() const { return library_->Path(); }

private:
    explicit PluginLibrary(std::unique_ptr<thermix::kit::SharedLibrary> library);

    std::unique_ptr<thermix::kit::SharedLibrary> library_;
    PluginEntries entries_;
};

}  // namespace simhost
