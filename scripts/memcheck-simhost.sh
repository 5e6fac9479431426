#!/usr/bin/env bash
# memcheck-simhost.sh [BUILD_DIR]: simhost's default scenario (three gliders
# towed, released, flown and landed, 148,000 frames) under valgrind memcheck
# with the full leak check, from the native build (default build/native).
# Any memcheck error, and any leak of any kind (definite, indirect, possible
# or still reachable at exit), fails the run; the only suppression is a
# system library's own (memcheck-simhost.supp).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/native}
simhost=$build/host/simhost
[[ -x $simhost ]] || { echo "memcheck-simhost: $simhost is not built (cmake --build --preset native)" >&2; exit 1; }

valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
    --track-origins=yes --error-exitcode=1 --suppressions=scripts/memcheck-simhost.supp \
    "$simhost" --quiet --calendar-time 1700000000
