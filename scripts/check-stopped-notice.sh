#!/usr/bin/env bash
# check-stopped-notice.sh [JOBS]: checks the roll-out notice's formatter
# against the C library's "%.2f" for every one of the 2^32 floats (all
# signs, NaN patterns and infinities), JOBS ranges at a time (default 6),
# from the bench preset's build (configure it first: cmake --preset bench).
# Takes minutes; not part of CI, whose tests check a dense sample.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${1:-6}
build=build/bench
cmake --build --preset bench -j "$jobs" --target stopped_notice_all_floats
checker=$build/bench/stopped_notice_all_floats

chunks=64
chunk=$(( (1 << 32) / chunks ))
start=$(date +%s)
results=$(seq 0 $((chunks - 1)) | xargs -P "$jobs" -I{} sh -c "'$checker' \$(( {} * $chunk )) $chunk || true")
echo "$results" | grep -v '^checked' || true
echo "$results" | awk '/^checked/ { checked += $2; mismatches += $4 }
    END { printf "floats checked %.0f, mismatches %.0f\n", checked, mismatches; exit mismatches != 0 || checked != 4294967296 }'
echo "took $(( $(date +%s) - start )) s with $jobs jobs"
