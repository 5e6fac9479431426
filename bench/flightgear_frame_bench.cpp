// The FlightGear layer's work in one frame: the user's aircraft decoded from
// a message FlightGear sent (captured) and put on the host's plane, three
// gliders encoded as multiplayer messages, and the ground looked up for the
// four objects in warm cells. The budget is 50 µs a frame.
#include <fstream>
#include <iterator>

#include <benchmark/benchmark.h>

#include "flightgear/earth_frame.h"
#include "flightgear/fgelev_ground.h"
#include "flightgear/mp_message.h"

namespace {

using namespace simhost;
using namespace simhost::flightgear;

std::vector<std::uint8_t> Captured() {
    std::ifstream in(std::filesystem::path(FLIGHTGEAR_FIXTURE_DIR) / "user_attitude.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Airfield Field() {
    Airfield airfield;
    airfield.ident = "X";
    airfield.anchor = GeoAnchor{21.3, -157.9};
    return airfield;
}

void FlightGearLayerFrame(benchmark::State& state) {
    const std::vector<std::uint8_t> datagram = Captured();
    const Airfield field = Field();
    const EarthFrame frame(field);
    FgelevSetup setup;
    setup.program = FAKE_FGELEV;
    FgelevGround ground(setup, frame);
    const WorldPosition gliders[3] = {{10.0, 5.0, 1400.0}, {12.0, 5.0, 1400.0}, {-3.0, 20.0, 2500.0}};
    std::vector<WorldPosition> warm(std::begin(gliders), std::end(gliders));
    warm.push_back({0.0, 0.0, 0.0});
    if (!ground.Warm(warm, std::chrono::seconds(10))) state.SkipWithError("the stand-in fgelev did not answer");
    std::array<std::uint8_t, kPositionBytes> out{};
    for (auto _ : state) {
        const DecodeResult decoded = DecodePosition(datagram);
        GeodeticPose pose = frame.FromEarthCentred(decoded.message.position);
        AttitudeFromRotation(RotationOf(decoded.message.orientation), pose);
        WorldPosition user{};
        Attitude attitude{};
        frame.FromGeodetic(pose, user, attitude);
        benchmark::DoNotOptimize(ground.ElevationAt({0.0, 0.0, 0.0}));
        for (const WorldPosition& glider : gliders) {
            benchmark::DoNotOptimize(ground.ElevationAt(glider));
            PositionMessage message;
            message.callsign = "GLD1";
            message.model = "Models/Geometry/glider.ac";
            const GeodeticPose at = frame.ToGeodetic(glider, {0.05, 1.2, 0.1});
            message.position = frame.ToEarthCentred(at);
            message.orientation = AngleAxisOf(BodyToEarth(at));
            message.linearVelocity = {25.0, 0.0, 0.0};
            benchmark::DoNotOptimize(EncodePosition(message, out));
        }
        benchmark::DoNotOptimize(user);
    }
}
BENCHMARK(FlightGearLayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
