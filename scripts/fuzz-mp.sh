#!/usr/bin/env bash
# fuzz-mp.sh [SECONDS]: runs the FlightGear multiplayer decoder's fuzzer of
# the fuzz build for SECONDS (default 30) from a copy of its committed
# corpus (tests/fuzz/mp_corpus). A crash or a failed check fails the run;
# the input is kept in build/fuzz/artifacts.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-30}
fuzzer=build/fuzz/tests/fuzz/simhost_mp_message_fuzzer
artifacts=build/fuzz/artifacts

[[ -x $fuzzer ]] || { echo "fuzz-mp: $fuzzer is not built (cmake --build --preset fuzz)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fuzz/mp_corpus/* "$work/"
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -max_len=1400 -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work"
