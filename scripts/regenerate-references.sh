#!/usr/bin/env bash
# Writes the reference trace of every scenario, tests/host/references/NAME.reference.csv:
# the native build's simhost flies data/scenarios/NAME.toml at the calendar time
# 1700000000 and traces every object every 600 frames (10 s). The test
# simhost_reference_trace_tests compares fresh runs with them; regenerate them
# when a change to the flight is meant, and review the difference:
#   scripts/regenerate-references.sh && git diff --stat tests/host/references
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

JOBS=${JOBS:-$(nproc)}
cmake --preset native > /dev/null
cmake --build --preset native -j "$JOBS" --target simhost thermix

simhost=build/native/host/simhost
references=tests/host/references
mkdir -p "$references"
for scenario in data/scenarios/*.toml; do
    name=$(basename "$scenario" .toml)
    "$simhost" "$scenario" --data data --calendar-time 1700000000 --quiet \
        --trace "$references/$name.reference.csv" --trace-every 600 > /dev/null
    echo "$references/$name.reference.csv"
done
