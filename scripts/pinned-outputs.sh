#!/usr/bin/env bash
# Flies every scenario at a pinned calendar time and writes each of its
# outputs (timeline, trace, plot, replay page, IGC logs, KML) to OUT_DIR, with
# a SHA-256 list of them in OUT_DIR/SHA256SUMS. Compare two trees' outputs:
#   scripts/pinned-outputs.sh /tmp/before     # on the old tree
#   scripts/pinned-outputs.sh /tmp/after      # on the new tree
#   diff /tmp/before/SHA256SUMS /tmp/after/SHA256SUMS
# BUILD_DIR picks the build to fly (default: build/native, built first).
set -euo pipefail

if [[ $# -ne 1 || $1 == -h || $1 == --help ]]; then
    echo "usage: scripts/pinned-outputs.sh OUT_DIR" >&2
    exit 2
fi

cd "$(dirname "${BASH_SOURCE[0]}")/.."
out=$(realpath -m "$1")
build=${BUILD_DIR:-build/native}
JOBS=${JOBS:-$(nproc)}

if [[ -z ${BUILD_DIR:-} ]]; then
    cmake --preset native > /dev/null
    cmake --build --preset native -j "$JOBS" --target simhost thermix > /dev/null
fi
simhost=$(realpath "$build/host/simhost")
data=$(realpath data)

mkdir -p "$out"
for scenario in data/scenarios/*.toml; do
    name=$(basename "$scenario" .toml)
    scenario=$(realpath "$scenario")
    mkdir -p "$out/$name/igc"
    # Relative output names, so that the timeline's "written to" lines are the
    # same whatever OUT_DIR is; the wall time on standard error is dropped.
    (cd "$out/$name" &&
        "$simhost" "$scenario" --data "$data" --calendar-time 1700000000 --verbose \
            --trace trace.csv --plot plot.png --replay replay.html \
            --igc igc --kml flight.kml > timeline.txt 2> stderr.raw)
    grep -v 'of wall time' "$out/$name/stderr.raw" > "$out/$name/stderr.txt" || true
    rm "$out/$name/stderr.raw"
done
(cd "$out" && find . -type f ! -name SHA256SUMS | LC_ALL=C sort | xargs sha256sum > SHA256SUMS)
echo "pinned-outputs: $(wc -l < "$out/SHA256SUMS") files in $out (SHA256SUMS)"
