#include "app/default_paths.h"

#include <vector>

#ifndef SIMHOST_SOURCE_DATA_DIR
#error "SIMHOST_SOURCE_DATA_DIR is set by the build"
#endif
#ifndef SIMHOST_BUILT_PLUGIN
#error "SIMHOST_BUILT_PLUGIN is set by the build"
#endif
#if !defined(SIMHOST_INSTALLED_DATA_DIR) || !defined(SIMHOST_INSTALLED_PLUGIN)
#error "SIMHOST_INSTALLED_DATA_DIR and SIMHOST_INSTALLED_PLUGIN are set by the build"
#endif

namespace simhost {
namespace {

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : executable.parent_path();
}

template <class Test>
std::optional<std::filesystem::path> FirstOf(const std::vector<std::filesystem::path>& candidates, Test test) {
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (test(candidate, error)) return candidate.lexically_normal();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> FindDataDirectory() {
    const std::filesystem::path here = ExecutableDirectory();
    return FirstOf({here / "data", here / SIMHOST_INSTALLED_DATA_DIR, SIMHOST_SOURCE_DATA_DIR},
                   [](const std::filesystem::path& path, std::error_code& error) {
                       return std::filesystem::is_directory(path, error);
                   });
}

std::optional<std::filesystem::path> FindBuiltPlugin() {
    const std::filesystem::path here = ExecutableDirectory();
    return FirstOf({here / "libthermix.so", here / SIMHOST_INSTALLED_PLUGIN, here / ".." / "plugin" / "libthermix.so",
                    SIMHOST_BUILT_PLUGIN},
                   [](const std::filesystem::path& path, std::error_code& error) {
                       return std::filesystem::is_regular_file(path, error);
                   });
}

}  // namespace simhost
