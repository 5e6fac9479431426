#!/usr/bin/env bash
# fuzz-hooks.sh [SECONDS]: runs the hook fuzzer of the fuzz build for SECONDS
# (default 60) from a copy of the committed corpus, so the committed corpus
# is never changed. A crash, a sanitizer report or a failed fuzz-host check
# fails the run; the input that caused it is kept in build/fuzz/artifacts
# (minimize it with -minimize_crash=1, then commit it to tests/fuzz/corpus as
# regression-<what it shows>).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-60}
fuzzer=build/fuzz/tests/fuzz/thermix_hook_fuzzer
artifacts=build/fuzz/artifacts

[[ -x $fuzzer ]] || { echo "fuzz-hooks: $fuzzer is not built (cmake --build --preset fuzz)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fuzz/corpus/* "$work/"
mkdir -p "$artifacts"

# -max_len: longer than any seed, so that a session of many frames fits.
"$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work"
