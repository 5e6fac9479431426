#!/usr/bin/env bash
# memcheck-simhost.sh [BUILD_DIR]: simhost's default scenario (three gliders
# towed, released, flown and landed, 148,000 frames) under valgrind memcheck
# with the full leak check, from the native build (default build/native),
# then the one-glider scenario writing every output (--trace, --plot as PNG,
# --replay). Any memcheck error, and any leak of any kind (definite,
# indirect, possible or still reachable at exit), fails the run; the only
# suppressions are the system libraries' own caches (memcheck-simhost.supp,
# each with its reason).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/native}
simhost=$build/host/simhost
[[ -x $simhost ]] || { echo "memcheck-simhost: $simhost is not built (cmake --build --preset native)" >&2; exit 1; }

memcheck() {
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
        --track-origins=yes --error-exitcode=1 --suppressions=scripts/memcheck-simhost.supp \
        "$simhost" --quiet --calendar-time 1700000000 "$@"
}

memcheck

outputs=$(mktemp -d)
trap 'rm -rf "$outputs"' EXIT
memcheck data/scenarios/one_glider.toml --trace "$outputs/flight.csv" --plot "$outputs/flight.png" \
    --replay "$outputs/flight.html"
for output in flight.csv flight.png flight.html; do
    [[ -s $outputs/$output ]] || { echo "memcheck-simhost: $output was not written" >&2; exit 1; }
done
