#!/usr/bin/env bash
# Sets everything up and runs all tests: installs the missing Debian packages,
# then runs the stages below in order and stops at the first that fails.
#
# A stage is a line of STAGES: a function of this script and its arguments.
# Adding one is a one-line change (plus a function if none fits yet).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# JOBS=N runs N build and test jobs at once (default: one per core).
JOBS=${JOBS:-$(nproc)}

configure() { cmake --preset "$1"; }
build() { cmake --build --preset "$1" -j "$JOBS"; }
unit_tests() { ctest --preset "$1" -j "$JOBS"; }
# Wine on a loaded machine now and then crashes a test program on its way
# out, after every test in it passed; a test that fails is run once more, and
# both runs stay in the log. The same tests run without Wine in the native,
# 32-bit and sanitizer builds, once each.
wine_tests() { scripts/with-wine.sh ctest --preset "$1" -j "$JOBS" --repeat until-pass:2; }
run_script() { "scripts/$1" "${@:2}"; }

STAGES=(
    "configure native"
    "build native"
    "unit_tests native"
    "run_script flightgear-e2e.sh"
    "configure x86"
    "build x86"
    "unit_tests x86"
    "configure mingw"
    "build mingw"
    "wine_tests mingw"
    "configure sanitize"
    "build sanitize"
    "unit_tests sanitize"
    "configure fuzz"
    "build fuzz"
    "unit_tests fuzz"
    "run_script fuzz-hooks.sh 60"
    "run_script fuzz-mp.sh 30"
    "run_script fuzz-readers.sh 30"
    "run_script static-analysis.sh"
    "run_script memcheck-simhost.sh"
    "run_script slurm-cluster-test.sh"
    "configure bench"
    "run_script frame-cost.sh"
)

scripts/install-deps.sh

summary=()
print_summary() {
    echo
    echo "=== summary"
    printf '  %s\n' "${summary[@]}"
}

for stage in "${STAGES[@]}"; do
    echo
    echo "=== stage: $stage"
    started=$SECONDS
    # In a subshell of its own, so `set -e` stops a stage at its first
    # failing command.
    set +e
    # shellcheck disable=SC2086  # a stage is a function name and its words
    (set -e; $stage)
    status=$?
    set -e
    elapsed=$((SECONDS - started))
    if [[ $status -ne 0 ]]; then
        summary+=("FAILED  $stage (exit $status, ${elapsed}s)")
        print_summary
        echo
        echo "test.sh: stage '$stage' failed with exit code $status; later stages were not run" >&2
        exit 1
    fi
    summary+=("ok      $stage (${elapsed}s)")
done

print_summary
echo
echo "test.sh: all ${#STAGES[@]} stages passed"
