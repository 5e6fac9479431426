#include "services/plugin_library.h"

#include <fmt/format.h>

#include "kit/file_kind.h"
#include "kit/plugin_exports.h"
#include "services/library_image_check.h"

#ifdef _WIN32
#include "common/calendar_clock.h"
#include "kit/windows_loading.h"
#endif

namespace simhost {
namespace {

#ifdef _WIN32
std::int64_t CalendarSeconds() { return static_cast<std::int64_t>(CalendarTimeNow()); }

// The DLL's imports of the C runtime's calendar time pointed at simhost's
// calendar clock, before any of its entry points runs. (On POSIX systems
// simhost exports its own `time`, which the loader binds the plug-in to.)
bool PointAtCalendarClock(void* module, std::string& error) {
    return thermix::kit::windows::RedirectCalendarTime<&CalendarSeconds>(static_cast<HMODULE>(module), error);
}
constexpr thermix::kit::PrepareLibrary kPrepare = &PointAtCalendarClock;
#else
constexpr thermix::kit::PrepareLibrary kPrepare = nullptr;
#endif

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::filesystem::path& named) {
    if (const auto kind = thermix::kit::NotADataFile(named)) {
        throw PluginLoadError(fmt::format("plug-in library {} is {}, not a library file", named.string(), *kind));
    }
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
    auto loaded = thermix::kit::SharedLibrary::Open(path, reason, kPrepare);
    if (loaded == nullptr) throw PluginLoadError(fmt::format("{} cannot be loaded: {}", path.string(), reason));
    std::unique_ptr<PluginLibrary> library(new PluginLibrary(std::move(loaded)));
    PluginEntries& entries = library->entries_;
    const std::vector<std::string> missing = thermix::kit::ResolveExports(*library->library_, entries);
    if (!missing.empty()) {
        throw PluginLoadError(
            fmt::format("{} is not a plug-in: it does not export {}", path.string(), missing.front()));
    }
    thermix::ForEachExport(entries, [&](const char* name, auto&) {
        if (!thermix::kit::SharedLibrary::IsFunction(library->library_->Symbol(name))) {
            throw PluginLoadError(
                fmt::format("{} is not a plug-in: its export {} is data, not a function", path.string(), name));
        }
    });
    const std::int32_t version = entries.DLLGetSDKVersion();
    if (version != thermix::kSdkVersion) {
        throw PluginLoadError(fmt::format("{} is built for SDK version {}; this host speaks version {}", path.string(),
                                          version, thermix::kSdkVersion));
    }
    return library;
}

PluginLibrary::PluginLibrary(std::unique_ptr<thermix::kit::SharedLibrary> library) : library_(std::move(library)) {}

PluginLibrary::~PluginLibrary() = default;

}  // namespace simhost
