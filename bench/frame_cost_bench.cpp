// Google Benchmark of OnFrame: three gliders in each state (frame_states.h),
// against a host whose services do no work. One iteration is one frame.
// A rolling fleet stops after some hundred frames; it is rebuilt, outside
// the timing, before it does.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "frame_states.h"

namespace {

using thermix::bench::FleetState;
using thermix::bench::FrameStates;

FrameStates& Fleet() {
    static FrameStates fleet;
    return fleet;
}

void OnFrame(benchmark::State& run, FleetState state) {
    FrameStates& fleet = Fleet();
    fleet.Enter(state);
    std::size_t framesLeft = FrameStates::FramesItLasts(state);
    for (auto _ : run) {
        if (framesLeft == 0) {
            run.PauseTiming();
            fleet.Enter(state);
            framesLeft = FrameStates::FramesItLasts(state);
            run.ResumeTiming();
        }
        fleet.Frame();
        --framesLeft;
    }
}

BENCHMARK_CAPTURE(OnFrame, parked, FleetState::kParked);
BENCHMARK_CAPTURE(OnFrame, towed, FleetState::kTowed);
BENCHMARK_CAPTURE(OnFrame, steering, FleetState::kSteering);
BENCHMARK_CAPTURE(OnFrame, holding, FleetState::kHolding);
BENCHMARK_CAPTURE(OnFrame, rolling, FleetState::kRolling);
BENCHMARK_CAPTURE(OnFrame, stopped, FleetState::kStopped);

}  // namespace

BENCHMARK_MAIN();
