#include "live/live_run.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "kit/file_kind.h"
#include "live/live_session.h"
#include "live/live_state.h"

namespace simhost {
namespace {

struct AssetFile {
    const char* path;  // as requested
    const char* file;  // in its folder
    bool fromThree;    // in the 3D library's folder, else the page's
    const char* contentType;
};

constexpr AssetFile kAssets[] = {
    {"/", "index.html", false, "text/html; charset=utf-8"},
    {"/style.css", "style.css", false, "text/css; charset=utf-8"},
    {"/live.js", "live.js", false, "text/javascript; charset=utf-8"},
    {"/scene.js", "scene.js", false, "text/javascript; charset=utf-8"},
    {"/panels.js", "panels.js", false, "text/javascript; charset=utf-8"},
    {"/controls.js", "controls.js", false, "text/javascript; charset=utf-8"},
    {"/map.js", "map.js", false, "text/javascript; charset=utf-8"},
    {"/resolution.js", "resolution.js", false, "text/javascript; charset=utf-8"},
    {"/connection.js", "connection.js", false, "text/javascript; charset=utf-8"},
    {"/attitude.js", "attitude.js", false, "text/javascript; charset=utf-8"},
    {"/touchdown.js", "touchdown.js", false, "text/javascript; charset=utf-8"},
    {"/three.module.js", "three.module.js", true, "text/javascript; charset=utf-8"},
    {"/three.core.js", "three.core.js", true, "text/javascript; charset=utf-8"},
};

std::string ReadWhole(const std::filesystem::path& path) {
    // A named pipe would block the start for ever.
    if (const auto kind = thermix::kit::NotADataFile(path)) {
        throw AssetError(fmt::format("the live page's file {} is {}, not a file to serve", path.string(), *kind));
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || text.str().empty()) throw AssetError(fmt::format("cannot read the live page's file {}", path.string()));
    return text.str();
}

using Seconds = std::chrono::duration<double>;

}  // namespace

std::vector<std::filesystem::path> PageAssetFiles(const std::filesystem::path& pageDirectory,
                                                  const std::filesystem::path& threeDirectory) {
    std::vector<std::filesystem::path> files;
    for (const AssetFile& asset : kAssets)
        files.push_back((asset.fromThree ? threeDirectory : pageDirectory) / asset.file);
    return files;
}

std::vector<PageAsset> LoadPageAssets(const std::filesystem::path& pageDirectory,
                                      const std::filesystem::path& threeDirectory) {
    if (!std::filesystem::is_regular_file(threeDirectory / "three.module.js")) {
        throw AssetError(
            fmt::format("three.js is missing: no {}; the build installs it with npm ci (cmake --build --preset native)",
                        (threeDirectory / "three.module.js").string()));
    }
    const std::vector<std::filesystem::path> files = PageAssetFiles(pageDirectory, threeDirectory);
    std::vector<PageAsset> assets;
    for (std::size_t i = 0; i < files.size(); ++i) {
        assets.push_back({kAssets[i].path, kAssets[i].contentType, ReadWhole(files[i])});
    }
    return assets;
}

LiveReport RunLive(const Scenario& scenario, const RunOptions& options, const LiveSettings& settings, Console* console,
                   const std::function<void(const std::string& address)>& ready) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<PageAsset> assets = LoadPageAssets(settings.pageDirectory, settings.threeDirectory);
    // The session exists only once the server listens; the server's
    // handlers reach it through this pointer, set before any client can
    // connect (Run starts accepting).
    LiveSession* session = nullptr;
    LiveServer server(
        settings.server, std::move(assets),
        {[&session](bool control) { return HelloMessage(session->Description(), control); },
         [&session](ClientId client, ClientRequest request) { session->Post(client, std::move(request)); },
         [&session](ClientId) { session->ReleaseControls(); }, [&session] { session->Stop("interrupted"); }});
    ScenarioFlight flight(scenario, options, console);
    SteadyFrameClock clock;
    LiveSession live(flight, {settings.autopilot, 60, scenario.name.empty() ? scenario.file : scenario.name}, clock);
    session = &live;
    live.SendTo([&server](std::string message) { server.Broadcast(std::move(message)); },
                [&server](ClientId client, std::string message) { server.Send(client, std::move(message)); });
    live.Start();
    // Once the world's thread ends (Stop, Ctrl+C, an error), the server
    // says so to the page and ends too.
    std::thread watcher([&live, &server, &settings] {
        live.Join();
        server.Shutdown(StoppedMessage(live.EndReason(), settings.outputs));
    });
    ready(server.Address());
    server.Run();
    watcher.join();
    LiveReport report{flight.Finish(live.EndReason()), live.Loop().Frames(), live.Loop().LateFrames(),
                      live.Loop().DroppedFrames()};
    report.run.wallSeconds = Seconds(std::chrono::steady_clock::now() - started).count();
    return report;
}

}  // namespace simhost
