#!/usr/bin/env bash
# frame-cost.sh: the plug-in's cost per frame, three gliders in each state,
# from the bench preset's build (configure it first: cmake --preset bench):
#   - heap allocations per frame, which must be zero (fails otherwise);
#   - the Google Benchmark of OnFrame (BENCH_MIN_TIME seconds per state,
#     default 0.1: enough to print the figures; use more for comparisons);
#   - instructions per frame counted with callgrind
#     (bench/callgrind-frame-cost.sh).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build/bench
cmake --build --preset bench -j "$(nproc)" --target thermix_frame_allocations thermix_frame_bench thermix_frame_cost_driver

echo
"$build/bench/thermix_frame_allocations"
echo
"$build/bench/thermix_frame_bench" --benchmark_min_time="${BENCH_MIN_TIME:-0.1}"
echo
bench/callgrind-frame-cost.sh "$build"
