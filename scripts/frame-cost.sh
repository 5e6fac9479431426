#!/usr/bin/env bash
# frame-cost.sh: the plug-in's cost per frame, three gliders in each state,
# and simhost's, from the bench preset's build (configure it first:
# cmake --preset bench). Fails on any budget overrun:
#   - heap allocations per frame, which must be zero;
#   - the Google Benchmark of OnFrame (BENCH_MIN_TIME seconds per state,
#     default 0.1: enough to print the figures; use more for comparisons),
#     printed only;
#   - the plug-in's instructions per frame in each state, counted with
#     callgrind (bench/callgrind-frame-cost.sh), which must not exceed
#     PLUGIN_FRAME_BUDGET (default 600);
#   - simhost's instructions per frame over a whole run of the default
#     scenario, counted with callgrind (bench/simhost-frame-cost.sh --quick)
#     on the native preset's simhost (the bench preset's without a native
#     build), which must not exceed SIMHOST_FRAME_BUDGET (default 1400).
# The instruction counts are the same on every run, so a budget is checked
# against an exact figure, not a noisy time. Set a budget low to see the
# check fail, e.g. PLUGIN_FRAME_BUDGET=300 scripts/frame-cost.sh.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

plugin_budget=${PLUGIN_FRAME_BUDGET:-600}
simhost_budget=${SIMHOST_FRAME_BUDGET:-1400}

build=build/bench
cmake --build --preset bench -j "$(nproc)" --target thermix_frame_allocations thermix_frame_bench thermix_frame_cost_driver
# simhost is measured as the native preset builds it (scripts/test.sh has built
# it by this stage, so this build does nothing there); without a native build,
# the bench preset's.
if [[ -f build/native/CMakeCache.txt ]]; then
    simhost_build=build/native
    cmake --build --preset native -j "$(nproc)" --target simhost thermix
else
    simhost_build=$build
    cmake --build --preset bench -j "$(nproc)" --target simhost thermix
fi

echo
"$build/bench/thermix_frame_allocations"
echo
"$build/bench/thermix_frame_bench" --benchmark_min_time="${BENCH_MIN_TIME:-0.1}"
echo

overruns=()
plugin_figures=$(bench/callgrind-frame-cost.sh "$build")
echo "$plugin_figures"
# Lines "  STATE INSTRUCTIONS" after the heading.
while read -r state instructions; do
    if awk -v i="$instructions" -v b="$plugin_budget" 'BEGIN { exit !(i > b) }'; then
        overruns+=("plug-in, $state: $instructions instructions per frame, over its budget of $plugin_budget")
    fi
done < <(tail -n +2 <<<"$plugin_figures")
[[ $(tail -n +2 <<<"$plugin_figures" | wc -l) -eq 6 ]] || { echo "frame-cost.sh: expected six states' figures" >&2; exit 1; }

echo
read -r _ _ frames _ simhost_per_frame < <(bench/simhost-frame-cost.sh "$simhost_build" --quick)
[[ -n $simhost_per_frame ]] || { echo "frame-cost.sh: no figure for simhost" >&2; exit 1; }
echo "simhost instructions per frame (callgrind, $simhost_build), default scenario, whole run of $frames frames: $simhost_per_frame"
if awk -v i="$simhost_per_frame" -v b="$simhost_budget" 'BEGIN { exit !(i > b) }'; then
    overruns+=("simhost, default scenario: $simhost_per_frame instructions per frame, over its budget of $simhost_budget")
fi

echo
if [[ ${#overruns[@]} -gt 0 ]]; then
    printf 'frame-cost.sh: %s\n' "${overruns[@]}" >&2
    exit 1
fi
echo "frame-cost.sh: every state within $plugin_budget instructions per frame, simhost within $simhost_budget"
