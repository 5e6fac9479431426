#!/usr/bin/env bash
# simhost-frame-cost.sh [BUILD_DIR]: simhost's instructions per frame over a
# whole run (callgrind, everything counted: start-up, the plug-in, the host,
# the summary), for the default scenario and for its three tows eight times
# over (bench/eight_rounds.toml), and the ratio of the two: the bookkeeping
# must not grow with the flight. Runs under `env -i` with the calendar time
# pinned, so the counts are the same on every run.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/bench}
simhost=$build/host/simhost
[[ -x $simhost ]] || { echo "simhost-frame-cost: $simhost is not built" >&2; exit 1; }

# Prints "INSTRUCTIONS FRAMES" for one quiet run of a scenario.
counted() {
    local log out
    log=$(mktemp)
    out=$(env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" \
        "$simhost" "$1" --data data --calendar-time 1700000000 -q)
    echo "$(sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$log") $(sed -n 's/.* flown in \([0-9][0-9]*\) frames.*/\1/p' <<<"$out")"
    rm -f "$log"
}

read -r shortCount shortFrames < <(counted data/scenarios/default.toml)
read -r longCount longFrames < <(counted bench/eight_rounds.toml)
[[ -n $shortCount && -n $shortFrames && -n $longCount && -n $longFrames ]] ||
    { echo "simhost-frame-cost: no count" >&2; exit 1; }
awk -v sc="$shortCount" -v sf="$shortFrames" -v lc="$longCount" -v lf="$longFrames" 'BEGIN {
    printf "simhost instructions per frame (callgrind, whole run):\n"
    printf "  default scenario   %9d frames %8.1f\n", sf, sc / sf
    printf "  eight rounds       %9d frames %8.1f  (%+.1f %%)\n", lf, lc / lf, 100 * (lc / lf) / (sc / sf) - 100
}'
