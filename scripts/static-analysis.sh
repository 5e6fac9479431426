#!/usr/bin/env bash
# Static analysis of the plug-in, the host contract (sdk/, through the files
# that include it), the fuzz host, the benchmarks (bench/) and simhost
# (host/): clang-tidy 14 with the checks of .clang-tidy and cppcheck, both
# over the compile database of the lint preset (clang 14, configured here).
# Any finding fails the run.
#
# First, the layout: clang-format 14 with .clang-format must leave every C++
# file of plugin/, sdk/, host/, tests/ and bench/ as it is; the files it would
# change are listed (`clang-format-14 -i FILE` lays one out). Only that check:
#   scripts/static-analysis.sh --format
#
# cppcheck reads host/ on every run. clang-tidy spends 10 to 30 seconds on
# each of simhost's files (toml++, CLI11, fmt), too long for the test run on
# two cores, so it reads host/ only when asked:
#   scripts/static-analysis.sh --all
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

tidy_host=false
format_only=false
case "${1:-}" in
  "") ;;
  --all) tidy_host=true ;;
  --format) format_only=true ;;
  *) echo "usage: $0 [--all | --format]  (--all: clang-tidy over host/ too; --format: the layout alone)" >&2; exit 2 ;;
esac

JOBS=${JOBS:-$(nproc)}

# Prints each file whose layout clang-format would change.
unformatted_files() {
  git ls-files -z -- 'plugin/*.cpp' 'plugin/*.h' 'sdk/*.h' 'host/*.cpp' 'host/*.h' \
      'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' |
    xargs -0 -P "$JOBS" -n 1 sh -c 'clang-format-14 --style=file "$1" | cmp -s - "$1" || echo "$1"' sh |
    sort
}

command -v clang-format-14 > /dev/null || { echo "static-analysis: clang-format-14 is missing (scripts/install-deps.sh)" >&2; exit 1; }
mapfile -t unformatted < <(unformatted_files)
if ((${#unformatted[@]} > 0)); then
  echo "static-analysis: clang-format would change these files (${#unformatted[@]}):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "static-analysis: clang-format leaves every file as it is"
if $format_only; then exit 0; fi
DATABASE=build/lint/compile_commands.json
# bench/frame_allocations.cpp is left out of the lint build (a sanitizer
# build): clang-tidy reads it with the flags of its neighbours, cppcheck not.
SOURCES=(plugin tests/fuzz bench)
# The lint build is only configured; the one generated header simhost's
# sources include is made on its own, without the libraries it would wait for.
GENERATED=(host/pictures/generated/pictures/replay_template_bytes.h)

configure_log=$(mktemp)
trap 'rm -f "$configure_log"' EXIT
cmake --preset lint > "$configure_log" 2>&1 || { cat "$configure_log"; exit 1; }
for header in "${GENERATED[@]}"; do
  sh -c "$(ninja -C "$(dirname "$DATABASE")" -t commands -s "$header")" > /dev/null
done

mapfile -t files < <(find "${SOURCES[@]}" -name '*.cpp' | sort)
mapfile -t host_files < <(find host -name '*.cpp' | sort)
tidy_files=("${files[@]}")
if $tidy_host; then tidy_files+=("${host_files[@]}"); fi
echo "static-analysis: clang-tidy on ${#tidy_files[@]} files"
# clang reports how many warnings of disabled checks it counted; only
# findings matter.
printf '%s\n' "${tidy_files[@]}" | xargs -P "$JOBS" -n 1 clang-tidy-14 -p "$(dirname "$DATABASE")" --quiet \
    2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2)

files+=("${host_files[@]}")
echo "static-analysis: cppcheck on ${#files[@]} files (host/ included)"
filters=()
for file in "${files[@]}"; do filters+=("--file-filter=$file"); done
# useStlAlgorithm is left out for host/: its lookups return the match from
# inside a plain loop, and its json and Cairo builders append in one.
cppcheck --project="$DATABASE" "${filters[@]}" --std=c++20 \
    --enable=warning,style,performance,portability --inline-suppr --suppress=missingIncludeSystem \
    --suppress='useStlAlgorithm:host/*' \
    --error-exitcode=1 --quiet -j "$JOBS" --template='{file}:{line}: {severity} [{id}] {message}'

echo "static-analysis: clang-tidy and cppcheck found nothing"
