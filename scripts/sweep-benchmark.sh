#!/usr/bin/env bash
# sweep-benchmark.sh [RUNS] [SCENARIO]: how a sweep's throughput grows with
# its processes. Flies the same sweep (RUNS runs, default 200, of the
# default scenario, pinned from calendar time 1700000000) with --jobs 1, 2,
# 4, 8 and the machine's core count, from the native build, and prints a
# table of runs per second and the speed-up over one job. The machine's
# load average is printed with it: other work on the machine slows the
# larger job counts first.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=${1:-200}
scenario=${2:-data/scenarios/default.toml}
simhost=build/native/host/simhost
[[ -x $simhost ]] || { echo "sweep-benchmark.sh: build the native preset first ($simhost is missing)" >&2; exit 2; }
cores=$(nproc)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "sweep of $runs runs of $scenario on $cores cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| jobs | seconds | runs/s | speed-up |"
echo "|-----:|--------:|-------:|---------:|"
first=""
for jobs in $(printf '%s\n' 1 2 4 8 "$cores" | sort -n -u); do
    start=$(date +%s.%N)
    "$simhost" sweep "$scenario" --runs "$runs" --first-calendar-time 1700000000 --jobs "$jobs" --out "$out/$jobs" > /dev/null
    end=$(date +%s.%N)
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    rate=$(awk -v n="$runs" -v s="$seconds" 'BEGIN { print n / s }')
    [[ -n $first ]] || first=$rate
    awk -v j="$jobs" -v s="$seconds" -v r="$rate" -v f="$first" \
        'BEGIN { printf "| %4d | %7.1f | %6.1f | %7.2fx |\n", j, s, r, r / f }'
    cmp -s "$out/$jobs/runs.csv" "$out/1/runs.csv" || { echo "sweep-benchmark.sh: runs.csv of --jobs $jobs differs from --jobs 1" >&2; exit 1; }
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
