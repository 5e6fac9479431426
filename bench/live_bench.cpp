// Live mode's costs on the world's thread: one real-time frame (the world,
// the plug-in and the state message) and one state's serialisation and
// hand-over to the server with a page connected, for the default scenario
// once its three gliders exist and the first is on tow.
#include <atomic>
#include <cstdlib>
#include <thread>

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

#include "live/live_server.h"
#include "live/live_state.h"
#include "scenario/runner.h"
#include "scenario/scenario_parser.h"
#include "world/home_airfield.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

class TowedFlight {
public:
    TowedFlight()
        : scenario_(simhost::LoadScenarioFile(std::string(SIMHOST_BENCH_DATA_DIR) + "/scenarios/default.toml",
                                              simhost::LoadAirfields(SIMHOST_BENCH_DATA_DIR))),
          flight_(scenario_, Options(), nullptr) {
        flight_.EndByScenario(false);
        while (!OnTow() && flight_.TheWorld().Clock().Elapsed() < 300.0) flight_.Frame();
        if (!OnTow()) {
            fmt::print(stderr, "live_bench: no glider went on tow\n");
            std::exit(1);
        }
    }

    bool OnTow() const {
        const auto& gliders = flight_.Tracker().Histories();
        return gliders.size() == 3 && gliders[0].phase == simhost::GliderPhase::kTowed;
    }

    std::string State() {
        return simhost::StateMessage(flight_.TheWorld(), flight_.Tracker(), flight_.Ui(), simhost::LiveStatus{});
    }

    simhost::ScenarioFlight& Flight() { return flight_; }

private:
    static simhost::RunOptions Options() {
        simhost::RunOptions options;
        options.plugin = SIMHOST_BENCH_PLUGIN;
        options.dataDirectory = SIMHOST_BENCH_DATA_DIR;
        return options;
    }

    simhost::Scenario scenario_;
    simhost::ScenarioFlight flight_;
};

TowedFlight& Towed() {
    static TowedFlight flight;
    return flight;
}

// BENCHMARK registers functions of this very signature.
// cppcheck-suppress constParameterCallback
void LiveFrame(benchmark::State& state) {
    TowedFlight& towed = Towed();
    for (auto _ : state) {
        towed.Flight().Frame();
        benchmark::DoNotOptimize(towed.State());
    }
}
BENCHMARK(LiveFrame);

void LiveStateMessage(benchmark::State& state) {
    TowedFlight& towed = Towed();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string message = towed.State();
        bytes = message.size();
        benchmark::DoNotOptimize(message.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(LiveStateMessage);

// With a page connected on loopback: what the world's thread pays per
// update (the server's own thread writes it to the socket).
void LiveStateSend(benchmark::State& state) {
    TowedFlight& towed = Towed();
    simhost::ServerSettings settings;
    settings.port = 0;
    simhost::LiveServer server(settings, {}, {[](bool) { return std::string("{}"); }, {}, {}, {}});
    std::thread serving([&server] { server.Run(); });
    net::io_context io;
    websocket::stream<net::ip::tcp::socket> page(io);
    page.next_layer().connect({net::ip::make_address("127.0.0.1"), server.Port()});
    const std::string host = fmt::format("127.0.0.1:{}", server.Port());
    page.set_option(websocket::stream_base::decorator(
        [&host](websocket::request_type& request) { request.set("Origin", "http://" + host); }));
    page.handshake(host, "/ws");
    std::atomic<std::uint64_t> received{0};
    std::thread reading([&] {
        beast::flat_buffer buffer;
        beast::error_code error;
        for (;;) {
            page.read(buffer, error);
            if (error) break;
            buffer.consume(buffer.size());
            ++received;
        }
    });
    for (auto _ : state) server.Broadcast(towed.State());
    server.Shutdown("{}");
    serving.join();
    reading.join();
    state.counters["received"] = static_cast<double>(received);
}
BENCHMARK(LiveStateSend)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
