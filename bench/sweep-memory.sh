#!/usr/bin/env bash
# sweep-memory.sh [RUNS...]: the memory of a sweep's own process (not its
# run processes) against the number of runs: its peak resident set
# (VmHWM), read from /proc while it runs and last just before it ends, for
# sweeps of bench/sweep_memory.toml (a short run with a row each; default
# 10,000, 100,000 and 1,000,000 runs, --jobs ${JOBS:-4}). The bookkeeping
# per run is what grows with the runs; the flights do not matter to it.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

simhost=${SIMHOST:-build/native/host/simhost}
[[ -x $simhost ]] || { echo "sweep-memory: $simhost is not built" >&2; exit 1; }
[[ $# -gt 0 ]] || set -- 10000 100000 1000000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "| runs | seconds | runs/s | peak resident set of the sweep's process |"
echo "|-----:|--------:|-------:|-----------------------------------------:|"
for runs in "$@"; do
    start=$(date +%s.%N)
    "$simhost" sweep bench/sweep_memory.toml --data data --runs "$runs" --first-calendar-time 1700000000 \
        --jobs "${JOBS:-4}" --out "$out/$runs" > /dev/null 2>&1 &
    pid=$!
    peak=""
    while kill -0 "$pid" 2> /dev/null; do
        now=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2> /dev/null || true)
        [[ -n $now ]] && peak=$now
        sleep 0.2
    done
    wait "$pid"
    end=$(date +%s.%N)
    awk -v n="$runs" -v a="$start" -v b="$end" -v p="$peak" \
        'BEGIN { printf "| %d | %.0f | %.0f | %.1f MB |\n", n, b - a, n / (b - a), p / 1024 }'
    rm -rf "${out:?}/$runs"
done
