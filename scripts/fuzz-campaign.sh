#!/usr/bin/env bash
# fuzz-campaign.sh WORKERS MINUTES [FUZZER]: a long fuzz run of one fuzzer of
# the fuzz build: FUZZER is hooks (the default, the hook fuzzer and
# tests/fuzz/corpus), reader (thermix_reader_fuzzer and
# tests/fuzz/reader_corpus) or live_message (thermix_live_message_fuzzer and
# tests/fuzz/live_message_corpus). WORKERS libFuzzer processes (-jobs, -workers: each fuzzes on
# its own and picks up what the others add) share one working corpus,
# started from a copy of the committed corpus, for MINUTES minutes. Prints the coverage (edges and features) at
# the start and the end, the total executions and executions per second, and
# every finding with the command that reproduces it; exits 1 when there was
# a finding. The working corpus, the findings and the workers' logs stay in
# build/fuzz/campaign-FUZZER/ (the committed corpus is never changed).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

usage() {
    echo "usage: scripts/fuzz-campaign.sh WORKERS MINUTES [hooks|reader|live_message] (WORKERS 1 to 64, MINUTES 1 to 1440)" >&2
    exit 2
}
[[ $# -eq 2 || $# -eq 3 ]] || usage
workers=$1
minutes=$2
target=${3:-hooks}
[[ $workers =~ ^[0-9]+$ && $workers -ge 1 && $workers -le 64 ]] || usage
[[ $minutes =~ ^[0-9]+$ && $minutes -ge 1 && $minutes -le 1440 ]] || usage
case $target in
    hooks) fuzzer=build/fuzz/tests/fuzz/thermix_hook_fuzzer committed=tests/fuzz/corpus ;;
    reader | live_message)
        fuzzer=build/fuzz/tests/fuzz/thermix_${target}_fuzzer committed=tests/fuzz/${target}_corpus ;;
    *) usage ;;
esac

[[ -x $fuzzer ]] || { echo "fuzz-campaign: $fuzzer is not built (cmake --build --preset fuzz)" >&2; exit 1; }

# Longer than any seed: a session of many frames needs room.
max_len=16384
campaign=build/fuzz/campaign-$target
corpus=$campaign/corpus
findings=$campaign/findings
rm -rf "$campaign"
mkdir -p "$corpus" "$findings"
cp "$committed"/* "$corpus/"

# The coverage of a corpus: one pass over it, nothing mutated.
coverage() {
    "$fuzzer" -runs=0 -max_len=$max_len "$1" 2>&1 | sed -n 's/.*INITED cov: \([0-9]*\) ft: \([0-9]*\).*/edges \1, features \2/p' | tail -1
}

echo "fuzz-campaign: $target, $workers workers for $minutes min, inputs up to $max_len bytes"
echo "start: $(coverage "$corpus") over $(ls "$corpus" | wc -l) inputs"

started=$SECONDS
set +e
# A worker writes its log to fuzz-N.log in the current folder.
(cd "$campaign" && "../../../$fuzzer" -rss_limit_mb=2048 -jobs="$workers" -workers="$workers" \
    -max_total_time=$((minutes * 60)) -max_len=$max_len -timeout=10 -print_final_stats=1 \
    -artifact_prefix=findings/ corpus > /dev/null 2>&1)
set -e
elapsed=$((SECONDS - started))

# Each worker's final statistics: stat::number_of_executed_units: N
executions=$(cat "$campaign"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)/\1/p' |
    awk '{ total += $1 } END { print total + 0 }')
echo "end:   $(coverage "$corpus") over $(ls "$corpus" | wc -l) inputs"
echo "executions: $executions in ${elapsed} s, $((executions / (elapsed > 0 ? elapsed : 1))) per second"

status=0
for finding in "$findings"/*; do
    [[ -e $finding ]] || continue
    status=1
    echo "FINDING: $finding"
    echo "  reproduce: $fuzzer $finding"
    "$fuzzer" "$finding" 2>&1 | grep -E 'thermix fuzz|ERROR|SUMMARY' | head -5 | sed 's/^/  /'
done
[[ $status -eq 0 ]] && echo "no finding"
exit $status
