#!/usr/bin/env bash
# Static analysis of the plug-in, the host contract (sdk/, through the files
# that include it), the fuzz host and the frame-cost programs: clang-tidy 14 with the checks of
# .clang-tidy and cppcheck, both over the compile database of the lint preset
# (clang 14, configured here). Any finding fails the run.
#
# simhost (host/) is not analysed here: clang-tidy spends 10 to 30 seconds on
# each of its files (toml++, CLI11, fmt), too long for the test run.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

JOBS=${JOBS:-$(nproc)}
DATABASE=build/lint/compile_commands.json
SOURCES=(plugin tests/fuzz)

configure_log=$(mktemp)
trap 'rm -f "$configure_log"' EXIT
cmake --preset lint > "$configure_log" 2>&1 || { cat "$configure_log"; exit 1; }

mapfile -t files < <(find "${SOURCES[@]}" -name '*.cpp' | sort)
files+=(bench/frame_states.cpp bench/frame_cost_bench.cpp bench/frame_cost_driver.cpp bench/frame_allocations.cpp
        bench/fixed_calendar_time.cpp)
echo "static-analysis: clang-tidy on ${#files[@]} files"
# clang reports how many warnings of disabled checks it counted; only
# findings matter.
printf '%s\n' "${files[@]}" | xargs -P "$JOBS" -n 1 clang-tidy-14 -p "$(dirname "$DATABASE")" --quiet \
    2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2)

echo "static-analysis: cppcheck on the same files"
filters=()
for file in "${files[@]}"; do filters+=("--file-filter=$file"); done
cppcheck --project="$DATABASE" "${filters[@]}" --std=c++20 \
    --enable=warning,style,performance,portability --inline-suppr --suppress=missingIncludeSystem \
    --error-exitcode=1 --quiet -j "$JOBS" --template='{file}:{line}: {severity} [{id}] {message}'

echo "static-analysis: clang-tidy and cppcheck found nothing"
