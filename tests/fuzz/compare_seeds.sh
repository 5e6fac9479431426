#!/usr/bin/env bash
# compare_seeds.sh SEED_WRITER CORPUS: fails unless every seed the writer
# makes is in CORPUS, byte for byte.
set -euo pipefail
writer=$1
corpus=$2
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$writer" "$fresh"
status=0
for seed in "$fresh"/*; do
  name=$(basename "$seed")
  if ! cmp -s "$seed" "$corpus/$name"; then
    echo "FAIL: $corpus/$name differs from the seed writer's output (rerun it: $writer $corpus)"
    status=1
  fi
done
exit $status
