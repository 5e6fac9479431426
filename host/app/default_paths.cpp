#include "app/default_paths.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef SIMHOST_SOURCE_DATA_DIR
#error "SIMHOST_SOURCE_DATA_DIR is set by the build"
#endif
#if !defined(SIMHOST_LIVE_PAGE_DIR) || !defined(SIMHOST_THREE_DIR)
#error "SIMHOST_LIVE_PAGE_DIR and SIMHOST_THREE_DIR are set by the build"
#endif
#ifndef SIMHOST_BUILT_PLUGIN
#error "SIMHOST_BUILT_PLUGIN is set by the build"
#endif
#ifndef SIMHOST_PLUGIN_FILE_NAME
#error "SIMHOST_PLUGIN_FILE_NAME is set by the build"
#endif
#if !defined(SIMHOST_INSTALLED_DATA_DIR) || !defined(SIMHOST_INSTALLED_PLUGIN)
#error "SIMHOST_INSTALLED_DATA_DIR and SIMHOST_INSTALLED_PLUGIN are set by the build"
#endif

namespace simhost {

#ifdef _WIN32
std::filesystem::path ExecutablePath() {
    std::wstring executable(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, executable.data(), static_cast<DWORD>(executable.size()));
        if (length == 0) return {};
        if (length < executable.size()) {
            executable.resize(length);
            return executable;
        }
        executable.resize(executable.size() * 2);
    }
}
#else
std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable;
}
#endif

#ifdef _WIN32
std::filesystem::path StandardStreamFile(int) { return {}; }
#else
std::filesystem::path StandardStreamFile(int descriptor) {
    std::error_code error;
    const std::filesystem::path link = "/proc/self/fd/" + std::to_string(descriptor);
    std::filesystem::path file = std::filesystem::read_symlink(link, error);
    if (error || !std::filesystem::is_regular_file(link, error)) return {};
    return file;
}
#endif

namespace {

std::filesystem::path ExecutableDirectory() {
    const std::filesystem::path executable = ExecutablePath();
    return executable.empty() ? std::filesystem::current_path() : executable.parent_path();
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
    return FirstOf({here / SIMHOST_PLUGIN_FILE_NAME, here / SIMHOST_INSTALLED_PLUGIN,
                    here / ".." / "plugin" / SIMHOST_PLUGIN_FILE_NAME, SIMHOST_BUILT_PLUGIN},
                   [](const std::filesystem::path& path, std::error_code& error) {
                       return std::filesystem::is_regular_file(path, error);
                   });
}

std::filesystem::path DefaultLivePageDirectory() {
    const std::filesystem::path here = ExecutableDirectory();
    return FirstOf({here / "live"},
                   [](const std::filesystem::path& path, std::error_code& error) {
                       return std::filesystem::is_regular_file(path / "index.html", error);
                   })
        .value_or(SIMHOST_LIVE_PAGE_DIR);
}

std::filesystem::path DefaultThreeDirectory() {
    const std::filesystem::path here = ExecutableDirectory();
    return FirstOf({here / "live" / "three"},
                   [](const std::filesystem::path& path, std::error_code& error) {
                       return std::filesystem::is_regular_file(path / "three.module.js", error);
                   })
        .value_or(SIMHOST_THREE_DIR);
}

}  // namespace simhost
