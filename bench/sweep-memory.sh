#!/usr/bin/env bash
# sweep-memory.sh [RUNS...]: the memory of a sweep's own process (not its
# run processes) against the number of runs: its peak resident set, which
# bench/peak_memory_at_exit.cpp (built here, preloaded) reads with
# getrusage as the process exits, for sweeps of bench/sweep_memory.toml (a
# short run with a row each; default 10,000, 100,000 and 1,000,000 runs,
# --jobs ${JOBS:-4}). The bookkeeping per run is what grows with the runs;
# the flights do not matter to it. SIMHOST picks the program (default: the
# native build's).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

simhost=${SIMHOST:-build/native/host/simhost}
[[ -x $simhost ]] || { echo "sweep-memory: $simhost is not built" >&2; exit 1; }
[[ $# -gt 0 ]] || set -- 10000 100000 1000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -shared -fPIC -o "$work/peak.so" bench/peak_memory_at_exit.cpp

echo "| runs | seconds | runs/s | peak resident set of the sweep's process |"
echo "|-----:|--------:|-------:|-----------------------------------------:|"
for runs in "$@"; do
    start=$(date +%s.%N)
    PEAK_MEMORY_FILE=$work/peak LD_PRELOAD=$work/peak.so "$simhost" sweep bench/sweep_memory.toml --data data \
        --runs "$runs" --first-calendar-time 1700000000 --jobs "${JOBS:-4}" --out "$work/$runs" > /dev/null 2>&1
    end=$(date +%s.%N)
    peak=$(tail -n 1 "$work/peak")
    awk -v n="$runs" -v a="$start" -v b="$end" -v p="$peak" \
        'BEGIN { printf "| %d | %.0f | %.0f | %.1f MB |\n", n, b - a, n / (b - a), p / 1024 }'
    rm -rf "${work:?}/$runs"
done
