// Live mode in a build without Boost (the Windows and 32-bit x86 builds):
// its server is written with Boost.Beast, so --live is refused before the
// run starts.
#include "live/live_run.h"

namespace simhost {
namespace {

constexpr const char* kNoLiveMode =
    "this build of simhost has no live mode (its server needs Boost.Asio); it flies runs headless";

}  // namespace

std::vector<PageAsset> LoadPageAssets(const std::filesystem::path&, const std::filesystem::path&) {
    throw AssetError(kNoLiveMode);
}

// No page is read without a live mode.
std::vector<std::filesystem::path> PageAssetFiles(const std::filesystem::path&, const std::filesystem::path&) {
    return {};
}

LiveReport RunLive(const Scenario&, const RunOptions&, const LiveSettings&, Console*,
                   const std::function<void(const std::string&)>&) {
    throw ServerError(kNoLiveMode);
}

}  // namespace simhost
