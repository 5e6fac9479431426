#!/usr/bin/env bash
# fuzz-readers.sh [SECONDS]: runs each fuzzer of simhost's readers in the
# fuzz build for SECONDS (default 30): thermix_reader_fuzzer (TOML text
# through the airfield database, scenario, window and model readers) and
# thermix_live_message_fuzzer (any text through the live protocol's
# decoder), each from a copy of its committed corpus, so the corpus is never
# changed. A crash, a sanitizer report or a failed check fails the run; the
# input that caused it is kept in build/fuzz/artifacts/NAME- (minimize it with
# -minimize_crash=1; once mended, commit it to tests/fuzz/NAME_corpus as
# regression-<what it shows>).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-30}
[[ $seconds =~ ^[0-9]+$ && $seconds -ge 1 ]] || { echo "usage: scripts/fuzz-readers.sh [SECONDS]" >&2; exit 2; }
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"

for name in reader live_message; do
    fuzzer=build/fuzz/tests/fuzz/thermix_${name}_fuzzer
    [[ -x $fuzzer ]] || { echo "fuzz-readers: $fuzzer is not built (cmake --build --preset fuzz)" >&2; exit 1; }
    work=$(mktemp -d)
    cp "tests/fuzz/${name}_corpus/"* "$work/"
    echo "fuzz-readers: $name for $seconds s"
    # -max_len: room for a scenario of many steps; -rss_limit_mb bounds a
    # document that makes the reader allocate without end.
    status=0
    "$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$work" || status=$?
    rm -rf "$work"
    [[ $status -eq 0 ]] || exit "$status"
done
