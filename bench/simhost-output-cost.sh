#!/usr/bin/env bash
# simhost-output-cost.sh [BUILD_DIR]: what each output costs on top of a
# plain run of the default scenario, as the ratio of callgrind's instruction
# counts over the whole run (the same pinned flight each time, under
# `env -i`): --trace, --replay, --plot as SVG and as PNG.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/bench}
simhost=$build/host/simhost
[[ -x $simhost ]] || { echo "simhost-output-cost: $simhost is not built" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions of one quiet run of the default scenario with these options.
counted() {
    env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null --log-file="$out/log" \
        "$simhost" data/scenarios/default.toml --data data --calendar-time 1700000000 -q "$@" >/dev/null
    sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$out/log"
}

plain=$(counted)
echo "default scenario, instructions over the whole run (callgrind):"
printf '  %-14s %14d\n' plain "$plain"
for output in "--trace $out/flight.csv" "--replay $out/flight.html" "--plot $out/flight.svg" "--plot $out/flight.png"; do
    # shellcheck disable=SC2086  # an option and its file
    count=$(counted $output)
    awk -v name="${output%% *} ${output##*.}" -v count="$count" -v plain="$plain" \
        'BEGIN { printf "  %-14s %14d  %.2f x plain\n", name, count, count / plain }'
done
