#!/usr/bin/env bash
# simhost-frame-cost.sh [BUILD_DIR] [--quick]: simhost's instructions per frame over a
# whole run (callgrind, everything counted: start-up, the plug-in, the host,
# the summary), for the default scenario and for its three tows eight times
# over (bench/eight_rounds.toml), and the ratio of the two. The start-up
# weighs eight times less per frame in the long run, so the bookkeeping's
# growth with the flight shows in the second figure: the frames alone
# (counted only inside the frame loop's step), which must not grow. Runs
# under `env -i` with the calendar time pinned, so the counts are the same on
# every run.
#
# --quick counts the default scenario's whole run alone (one callgrind run of
# about 200 M instructions instead of four) and prints one line,
# "default scenario FRAMES frames PER_FRAME": what scripts/frame-cost.sh
# checks against simhost's budget.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build/bench
quick=""
for arg in "$@"; do
    case $arg in
        --quick) quick=1 ;;
        *) build=$arg ;;
    esac
done
simhost=$build/host/simhost
[[ -x $simhost ]] || { echo "simhost-frame-cost: $simhost is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "INSTRUCTIONS FRAMES" for one quiet run of a scenario; callgrind's
# further options (a --toggle-collect) follow the scenario.
counted() {
    local scenario=$1 log out
    shift
    log=$(mktemp -p "$work")
    out=$(env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$@" \
        "$simhost" "$scenario" --data data --calendar-time 1700000000 -q)
    echo "$(sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$log") $(sed -n 's/.* flown in \([0-9][0-9]*\) frames.*/\1/p' <<<"$out")"
}

if [[ -n $quick ]]; then
    read -r count frames < <(counted data/scenarios/default.toml)
    [[ -n $count && -n $frames ]] || { echo "simhost-frame-cost: no count" >&2; exit 1; }
    awk -v c="$count" -v f="$frames" 'BEGIN { printf "default scenario %d frames %.1f\n", f, c / f }'
    exit 0
fi

# The four runs at once, each into a file of its own.
framesOnly=--toggle-collect='simhost::ScenarioFlight::Run::Frame()'
counted data/scenarios/default.toml >"$work/short" &
counted bench/eight_rounds.toml >"$work/long" &
counted data/scenarios/default.toml "$framesOnly" >"$work/shortFrames" &
counted bench/eight_rounds.toml "$framesOnly" >"$work/longFrames" &
wait

read -r shortCount shortFrames <"$work/short"
read -r longCount longFrames <"$work/long"
read -r shortLoop _ <"$work/shortFrames"
read -r longLoop _ <"$work/longFrames"
[[ -n $shortCount && -n $shortFrames && -n $longCount && -n $longFrames && -n $shortLoop && -n $longLoop ]] ||
    { echo "simhost-frame-cost: no count" >&2; exit 1; }
awk -v sc="$shortCount" -v sf="$shortFrames" -v lc="$longCount" -v lf="$longFrames" \
    -v sl="$shortLoop" -v ll="$longLoop" 'BEGIN {
    printf "simhost instructions per frame (callgrind):     whole run     frames alone\n"
    printf "  default scenario   %9d frames %8.1f            %8.1f\n", sf, sc / sf, sl / sf
    printf "  eight rounds       %9d frames %8.1f (%+.1f %%)   %8.1f (%+.1f %%)\n", lf, lc / lf,
        100 * (lc / lf) / (sc / sf) - 100, ll / lf, 100 * (ll / lf) / (sl / sf) - 100
}'
