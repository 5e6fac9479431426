#!/usr/bin/env bash
# figures.sh [--live] [--soak MINUTES] [--rewrite] [--out FILE]: runs the performance
# measurements and writes docs/performance.md, one table of current figures,
# each row with the machine it was measured on, the date and commit, and the
# command that measures it. The page is written by this script, not edited.
#
# Measured on every run (a few minutes; builds the bench and native presets'
# programs first):
#   - the plug-in's cost per frame in each state (scripts/frame-cost.sh's
#     programs: callgrind instructions, Google Benchmark CPU time, allocations);
#   - simhost's instructions per frame (bench/simhost-frame-cost.sh);
#   - what each output costs against a plain run (bench/simhost-output-cost.sh);
#   - simhost's realtime factor (simhost_bench);
#   - the sweep's throughput against its jobs (scripts/sweep-benchmark.sh) and
#     a sweep of 1,000 runs;
#   - the live mode's frame costs (simhost_live_bench).
# With --live also the live page's frame rate in headless chromium during a
# flight (bench/live_frame_rate.mjs, ten minutes; needs the native build's
# tests/live folder), and with --soak MINUTES a live session of that length
# (bench/live_soak.mjs). A row not measured in this run keeps the one the
# page had, with its own machine and date. --rewrite measures nothing and
# writes the page anew from its rows (after a change to this script's text).
#
# Instruction counts are callgrind's, the same on every run; times and rates
# depend on the machine and on what else runs on it, so each row carries the
# machine's load average at the start of its measurement.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

live=""
soak=""
rewrite=""
page=docs/performance.md
while [[ $# -gt 0 ]]; do
    case $1 in
        --live) live=1 ;;
        --soak) soak=$2; shift ;;
        --rewrite) rewrite=1 ;;
        --out) page=$2; shift ;;
        *) echo "usage: bench/figures.sh [--live] [--soak MINUTES] [--rewrite] [--out FILE]" >&2; exit 2 ;;
    esac
    shift
done

jobs=$(nproc)
declare -A rows
order=()
if [[ -z $rewrite ]]; then
[[ -f build/bench/CMakeCache.txt ]] || cmake --preset bench >/dev/null
[[ -f build/native/CMakeCache.txt ]] || cmake --preset native >/dev/null
cmake --build --preset bench -j "$jobs" --target thermix_frame_allocations thermix_frame_bench \
    thermix_frame_cost_driver simhost_bench simhost_live_bench >/dev/null
cmake --build --preset native -j "$jobs" --target simhost thermix >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
machine="${cpu:-unknown CPU}, $jobs cores"
commit=$(git rev-parse --short HEAD)
git diff --quiet HEAD -- plugin host sdk bench scripts data cmake CMakeLists.txt || commit="$commit+changes"
today=$(date -u +%Y-%m-%d)
load() { cut -d' ' -f1 /proc/loadavg; }

# Rows, keyed by the figure's text: "figure|measured|where|command".
row() { # FIGURE MEASURED LOAD COMMAND
    [[ -v rows[$1] ]] || order+=("$1")
    rows[$1]="$2|$machine, load $3|$today ($commit)|\`$4\`"
}
counted_row() { # FIGURE MEASURED COMMAND: an instruction count, the same on any load
    [[ -v rows[$1] ]] || order+=("$1")
    rows[$1]="$2|$machine|$today ($commit)|\`$3\`"
}

# The plug-in per frame, three gliders in each state.
echo "figures: the plug-in's frame cost" >&2
l=$(load)
build/bench/bench/thermix_frame_allocations >"$work/allocations"
build/bench/bench/thermix_frame_bench --benchmark_min_time=1 >"$work/times" 2>/dev/null
bench/callgrind-frame-cost.sh build/bench >"$work/instructions"
for state in parked towed steering holding rolling stopped; do
    instructions=$(awk -v s="$state" '$1 == s { print $2 }' "$work/instructions")
    cpu_ns=$(awk -v s="OnFrame/$state" '$1 == s { print $4 " " $5 }' "$work/times")
    allocations=$(awk -v s="$state" '$1 == s { print $2 }' "$work/allocations")
    row "plug-in per frame, three gliders $state" \
        "$instructions instructions (budget 600), $cpu_ns CPU, $allocations allocations" "$l" \
        "scripts/frame-cost.sh"
done

# simhost's instructions per frame.
echo "figures: simhost's instructions per frame" >&2
bench/simhost-frame-cost.sh build/native >"$work/simhost"
read -r default_whole default_frames < <(awk '/default scenario/ { print $5, $6 }' "$work/simhost")
read -r eight_whole eight_change eight_frames < <(awk '/eight rounds/ { print $5, $6 $7, $8 " " $9 $10 }' "$work/simhost")
counted_row "simhost instructions per frame, default scenario, whole run" \
    "$default_whole (budget 1,400); the frames alone $default_frames" "bench/simhost-frame-cost.sh build/native"
counted_row "simhost instructions per frame, the default scenario's tows eight times over" \
    "$eight_whole $eight_change; the frames alone $eight_frames (each against the default scenario's)" \
    "bench/simhost-frame-cost.sh build/native"

# What each output costs against a plain run.
echo "figures: the outputs' costs" >&2
bench/simhost-output-cost.sh build/native >"$work/outputs"
plain=$(awk '$1 == "plain" { print $2 }' "$work/outputs")
counted_row "simhost instructions, default scenario, plain run" \
    "$(awk -v p="$plain" 'BEGIN { printf "%.1f M", p / 1e6 }')" "bench/simhost-output-cost.sh build/native"
while read -r option kind count ratio _; do
    counted_row "simhost instructions, default scenario, $option ($kind) against a plain run" \
        "$ratio × ($(awk -v c="$count" -v p="$plain" 'BEGIN { printf "%.1f M on top", (c - p) / 1e6 }'))" \
        "bench/simhost-output-cost.sh build/native"
done < <(awk '$1 ~ /^--/ { print $1, $2, $3, $4 }' "$work/outputs")

# The realtime factor.
echo "figures: simhost's realtime factor" >&2
l=$(load)
build/bench/bench/simhost_bench 7 >"$work/realtime"
while read -r what wall cpu_factor; do
    row "simhost realtime factor, default scenario, $what, 7 runs" \
        "median $wall simulated seconds per wall second ($cpu_factor per CPU second)" "$l" \
        "build/bench/bench/simhost_bench 7"
done < <(awk '/^without trace/ { print "plain", $10, $17 } /^with trace/ { print "--trace", $10, $17 }' "$work/realtime")

# Sweeps.
echo "figures: sweeps" >&2
l=$(load)
scripts/sweep-benchmark.sh 150 >"$work/sweep"
while read -r sweep_jobs seconds rate speedup; do
    row "sweep of 150 runs of the default scenario, --jobs $sweep_jobs" \
        "$rate runs/s ($seconds s), $speedup one job's rate" "$l" "scripts/sweep-benchmark.sh 150"
done < <(awk -F'|' '$2 ~ /^ *[0-9]+ *$/ { gsub(/ /, ""); print $2, $3, $4, $5 }' "$work/sweep")
l=$(load)
TIMEFORMAT='%R %U %S'
{ time build/native/host/simhost sweep data/scenarios/default.toml --runs 1000 --first-calendar-time 1700000000 \
    --out "$work/sweep1000" >/dev/null 2>&1; } 2>"$work/sweep1000.time"
read -r real user sys <"$work/sweep1000.time"
row "sweep of 1,000 runs of the default scenario, --jobs $jobs (the default)" \
    "$real s wall, $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }') s CPU" "$l" \
    "time simhost sweep data/scenarios/default.toml --runs 1000 --first-calendar-time 1700000000 --out sweep/"

# Live mode.
echo "figures: live mode's frame costs" >&2
l=$(load)
build/bench/bench/simhost_live_bench --benchmark_min_time=1 >"$work/live" 2>/dev/null
for benchmark in LiveFrame LiveStateMessage LiveStateSend; do
    measured=$(awk -v b="$benchmark" '$1 ~ "^" b "(/|$)" { printf "%s %s (%s %s CPU)", $2, $3, $4, $5 }' "$work/live")
    case $benchmark in
        LiveFrame) what="one real-time frame: the world, the plug-in's hooks, the state message" ;;
        LiveStateMessage) what="serialising one state message" ;;
        LiveStateSend) what="serialising one state and handing it to the server, a page connected on loopback" ;;
    esac
    row "live mode, $what" "$measured" "$l" "build/bench/bench/simhost_live_bench --benchmark_min_time=1"
done

if [[ -n $live ]]; then
    echo "figures: the live page's frame rate (ten minutes)" >&2
    # playwright-core, which the live browser test's npm ci installs.
    [[ -d build/native/tests/live/node_modules/playwright-core ]] ||
        (cd build/native/tests/live && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    l=$(load)
    node bench/live_frame_rate.mjs build/native/host/simhost build/native/tests/live >"$work/frame_rate"
    row "live page frame time, headless chromium (software WebGL), 1280 × 800, a flight with three gliders" \
        "$(awk '/median/ { gsub(/,/, ""); n++
            for (i = 1; i <= NF; i++) { if ($i == "median") m[n] = $(i + 1); if ($i == "percentile") p[n] = $(i + 1) } } END {
            printf "at the start median %s ms, 90th percentile %s ms; after 40 simulated minutes median %s ms, 90th percentile %s ms (600 frames each)", m[1], p[1], m[2], p[2] }' "$work/frame_rate")" \
        "$l" "node bench/live_frame_rate.mjs build/native/host/simhost build/native/tests/live"
fi
if [[ -n $soak ]]; then
    echo "figures: a live session of $soak minutes" >&2
    l=$(load)
    node --experimental-websocket bench/live_soak.mjs build/native/host/simhost "$soak" >"$work/soak"
    row "live session of $soak minutes with a client" \
        "$(tail -1 "$work/soak" | sed 's/^[0-9.]* min: //')" "$l" \
        "node --experimental-websocket bench/live_soak.mjs build/native/host/simhost $soak"
fi
fi # not --rewrite

# Rows of the page as it was that this run did not measure stay as they were.
kept=()
if [[ -f $page ]]; then
    while IFS='|' read -r _ figure measured where when command _; do
        figure=${figure# }; figure=${figure% }
        [[ -n $figure && $figure != figure && $figure != ---* && ! -v rows[$figure] ]] || continue
        kept+=("| $figure |$measured|$where|$when|$command|")
    done < <(sed -n '/^<!-- figures -->$/,/^<!-- end of figures -->$/p' "$page" | grep '^| ')
fi

{
    cat <<'EOF'
# Performance

<!-- Written by bench/figures.sh: run it again rather than editing this page. -->

Every figure is current: each row says the machine it was measured on, the
date and the commit, and the command that measures it. `bench/figures.sh`
runs them all and writes this page (`--live` adds the live page's frame rate,
`--soak MINUTES` a live session). Instruction counts are callgrind's: they are
the same on every run and compare across commits and machines of one kind.
Times and rates depend on the machine and on what else runs on it, so their
rows give the load average at the start. What the figures were before is in
the [CHANGELOG](../CHANGELOG.md) and the commit messages.

<!-- figures -->
| figure | measured | machine | date (commit) | command |
|---|---|---|---|---|
EOF
    for figure in "${order[@]}"; do
        echo "| $figure | ${rows[$figure]//|/ | } |"
    done
    [[ ${#kept[@]} -eq 0 ]] || printf '%s\n' "${kept[@]}"
    cat <<'EOF'
<!-- end of figures -->

## Budgets

`scripts/frame-cost.sh`, the last stage of `scripts/test.sh`, fails when a
plug-in frame allocates, when any state's plug-in instructions per frame exceed
600 (`PLUGIN_FRAME_BUDGET`), or when simhost's instructions per frame over a
whole run of the default scenario exceed 1,400 (`SIMHOST_FRAME_BUDGET`).
The outputs have aims that are not checked: the trace at 2 times a plain
run's instructions, and the replay page and the plot at 1.5 times.

## How the figures are measured

- The plug-in per frame: what one `OnFrame` costs the plug-in with three
  gliders in each state, against a host whose services do no work
  (`bench/frame_states.h`). The host answers constants chosen so that each
  state lasts: the gliders fly the circuit toward a bearing they never reach,
  so they steer in every frame, or toward one they reach and then hold while
  the clock stands still. "Towed" is one glider on the hook and two parked.
  - Instructions: `bench/callgrind-frame-cost.sh` counts with callgrind under
    `env -i`, only inside `OnFrame` (`--toggle-collect`) and not inside the
    host's services (each service trampoline toggles the count off), over 300
    frames per state, less a run of the same setup without them. The driver
    fixes the calendar time that the plug-in seeds its generator with.
  - Time: `build/bench/bench/thermix_frame_bench` (Google Benchmark, CPU
    time). Debian's library warns that it was built as debug, which affects
    its own bookkeeping, not the plug-in.
  - Allocations: `build/bench/bench/thermix_frame_allocations` defines
    `malloc`, `calloc`, `realloc`, `free` and the operators `new` and `delete`
    itself (the loaded plug-in binds to them), counts calls only while a
    plug-in hook runs, and fails unless every frame allocated nothing. It is
    not built in the sanitizer build, whose runtime owns the allocator.
- simhost per frame: `bench/simhost-frame-cost.sh` counts a whole quiet run
  with callgrind under `env -i` at a pinned calendar time (start-up, the
  plug-in, the host, the summary), for the default scenario and for its three
  tows eight times over (`bench/eight_rounds.toml`). The start-up weighs eight
  times less per frame in the long run, so the growth of the bookkeeping with
  the flight shows in the frames alone (counted only inside the frame loop's
  step), which must not grow.
- The outputs: `bench/simhost-output-cost.sh` counts the same pinned run with
  `--trace`, `--replay`, and `--plot` as SVG and as PNG. Much of the plots'
  cost lies outside the project's code: cairo writing the SVG document and
  fontconfig reading its configuration for the first text, and for the PNG
  libpng writing the rows, with zlib's deflate. The compression level is part
  of the bytes, so it stays at libpng's default. The trace writes each
  number through integer arithmetic, copies a number that is the same bit for
  bit as in the object's row of the frame before (a parked glider's whole
  pose, a towed glider's attitude and speed), and quotes an object's id, name
  and model once; timed as a whole process, much of what a traced run adds to
  the wall time is the system writing its 61 MB. `--trace-every N` divides
  the cost of the trace's rows by N.
- The realtime factor: `simhost_bench` flies the default scenario in-process,
  without and with the per-frame trace, and prints simulated seconds per
  second of wall time and of CPU time.
- Sweeps: `scripts/sweep-benchmark.sh RUNS` flies the same sweep with
  `--jobs` 1, 2, 4, 8 and the core count, and checks that every `runs.csv` is
  the same. The runs share nothing but the parent's pipes, so the rate grows
  with the jobs up to the cores. It falls short of linear because of the
  forking and the short runs' start-up, and other work on the machine slows
  the larger job counts first.
- Live mode: `simhost_live_bench` measures what the world's thread pays per
  frame for the default scenario, once its three gliders exist and the first
  is on tow; most of it is the JSON, against a frame period of 16.7 ms.
  `bench/live_frame_rate.mjs` flies the scenario's autopilot (three tows)
  at 4× in headless Debian chromium (WebGL in software, SwiftShader, at
  1280 × 800; the resolution drops only when the 3D view's own share of a
  frame passes 18 ms), and reads 600 frame times at the start and again
  after 40 simulated minutes (10 minutes of wall time), when the map inset
  holds every track. Software rendering shares the processor with everything else, so a
  loaded machine shows much longer frames; the live browser test fails only
  above 100 ms. `bench/live_soak.mjs` starts `simhost --live --autopilot` on
  a free port, reads every state (one per frame at 60 frames a second), and
  reports the frames missing from the stream and the loop's late and dropped
  frames.
EOF
} >"$page.new"
mv "$page.new" "$page"
echo "figures: wrote $page" >&2
