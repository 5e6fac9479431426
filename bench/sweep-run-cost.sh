#!/usr/bin/env bash
# sweep-run-cost.sh [BUILD_DIR] [SCENARIO]: what one run of a sweep costs,
# counted with callgrind: a sweep of one run (calendar time pinned, under
# `env -i`, so the counts are the same every time), and in it the run's
# own process (forked from the sweep's; its log is the one whose parent is
# the sweep's process): its instructions, and those of the separation watch
# alone, per run and per frame (the frames of the same run flown alone).
# Default: the native build and the default scenario.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/native}
scenario=${2:-data/scenarios/default.toml}
simhost=$build/host/simhost
[[ -x $simhost ]] || { echo "sweep-run-cost: $simhost is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The run process's count in a one-run sweep; callgrind's further options
# follow. Each sweep logs into a folder of its own, a log per process.
run_count() {
    local logs
    logs=$(mktemp -d -p "$work")
    env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null --log-file="$logs/%p" "$@" \
        "$simhost" sweep "$scenario" --data data --runs 1 --jobs 1 --first-calendar-time 1700000000 \
        --out "$logs/out" > /dev/null
    local log parent
    for log in "$logs"/[0-9]*; do
        parent=$(sed -n 's/.*Parent PID: \([0-9]*\).*/\1/p' "$log")
        if [[ -f $logs/$parent ]]; then
            sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$log"
            return
        fi
    done
}

run_count > "$work/run" &
run_count --toggle-collect='simhost::SeparationWatch::AfterFrame*' > "$work/watch" &
frames=$("$simhost" "$scenario" --data data --calendar-time 1700000000 -q |
    sed -n 's/.* flown in \([0-9][0-9]*\) frames.*/\1/p')
wait
runCount=$(cat "$work/run")
watchCount=$(cat "$work/watch")
[[ -n $runCount && -n $frames && -n $watchCount ]] || { echo "sweep-run-cost: no count" >&2; exit 1; }
awk -v r="$runCount" -v w="$watchCount" -v f="$frames" -v s="$scenario" 'BEGIN {
    printf "one sweep run of %s, %d frames (callgrind, the run process):\n", s, f
    printf "  the whole run          %7.1f M instructions (%.1f per frame)\n", r / 1e6, r / f
    printf "  the separation watch   %7.1f M instructions (%.1f per frame, %.1f %% of the run)\n", w / 1e6, w / f, 100 * w / r
}'
