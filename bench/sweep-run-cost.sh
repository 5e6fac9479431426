#!/usr/bin/env bash
# sweep-run-cost.sh [BUILD_DIR] [SCENARIO]: what one run of a sweep costs,
# counted with callgrind: the instructions of the whole run and those of the
# separation watch alone, per run and per frame. A sweep's run process flies
# its run with the separation watch and writes its rows; a single run with
# --runs-csv does the same work in the same way, so that is what is counted
# (under `env -i`, the calendar time pinned: the same counts on every run).
# Default: the native build and the default scenario.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/native}
scenario=${2:-data/scenarios/default.toml}
simhost=$build/host/simhost
[[ -x $simhost ]] || { echo "sweep-run-cost: $simhost is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "INSTRUCTIONS FRAMES" for one quiet run; callgrind's further
# options follow.
counted() {
    local log out
    log=$(mktemp -p "$work")
    out=$(env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$@" \
        "$simhost" "$scenario" --data data --calendar-time 1700000000 -q --runs-csv "$(mktemp -p "$work")")
    echo "$(sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$log") $(sed -n 's/.* flown in \([0-9][0-9]*\) frames.*/\1/p' <<<"$out")"
}

counted >"$work/run" &
counted --toggle-collect='simhost::SeparationWatch::AfterFrame*' >"$work/watch" &
wait
read -r runCount frames <"$work/run"
read -r watchCount _ <"$work/watch"
[[ -n $runCount && -n $frames && -n $watchCount ]] || { echo "sweep-run-cost: no count" >&2; exit 1; }
awk -v r="$runCount" -v w="$watchCount" -v f="$frames" -v s="$scenario" 'BEGIN {
    printf "one sweep run of %s, %d frames (callgrind):\n", s, f
    printf "  the whole run          %7.1f M instructions (%.1f per frame)\n", r / 1e6, r / f
    printf "  the separation watch   %7.1f M instructions (%.1f per frame, %.1f %% of the run)\n", w / 1e6, w / f, 100 * w / r
}'
