// simhost --live: the scenario's world and the plug-in in real time, the
// page served to the browser, until the page's Stop or Ctrl+C.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "live/live_server.h"
#include "scenario/runner.h"

namespace simhost {

struct LiveSettings {
    ServerSettings server;
    std::filesystem::path pageDirectory;   // index.html and the page's modules
    std::filesystem::path threeDirectory;  // three.module.js and three.core.js
    bool autopilot = false;
    std::vector<std::string> outputs;  // what the run writes as it ends, for the page to name
};

// A page file is missing or unreadable.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& message) : std::runtime_error(message) {}
};

// The page's fixed list of files, read at once; throws AssetError naming
// the first one that cannot be read.
std::vector<PageAsset> LoadPageAssets(const std::filesystem::path& pageDirectory,
                                      const std::filesystem::path& threeDirectory);

// The files LoadPageAssets reads, for the run to claim as its inputs.
std::vector<std::filesystem::path> PageAssetFiles(const std::filesystem::path& pageDirectory,
                                                  const std::filesystem::path& threeDirectory);

struct LiveReport {
    RunReport run;
    std::uint64_t frames = 0;
    std::uint64_t lateFrames = 0;     // run a frame period or more after they were due
    std::uint64_t droppedFrames = 0;  // given up beyond the catch-up limit
};

// Reads the page, listens (both before the plug-in starts), flies the
// scenario live and reports the run as RunScenario does, with the real-time
// loop's figures. `ready` is told
// the page's address once everything runs. Throws AssetError, ServerError
// and whatever ScenarioFlight throws.
LiveReport RunLive(const Scenario& scenario, const RunOptions& options, const LiveSettings& settings, Console* console,
                   const std::function<void(const std::string& address)>& ready);

}  // namespace simhost
