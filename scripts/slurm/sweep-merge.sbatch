#!/usr/bin/env bash
# The merge of a sweep's shards (submit-sweep.sh submits it to start once
# every shard succeeded): writes SWEEP_OUT/runs.csv, outliers.txt,
# summary.txt and sweep.png, the bytes the sweep flown in one go writes,
# and prints the statistics into the job's log.
set -uo pipefail

: "${SWEEP_SIMHOST:?} ${SWEEP_OUT:?} ${SWEEP_SHARDS:?}"
shards=()
for ((i = 1; i <= SWEEP_SHARDS; i++)); do shards+=("$SWEEP_OUT/shards/$i"); done
exec "$SWEEP_SIMHOST" sweep-merge "${shards[@]}" --out "$SWEEP_OUT"
