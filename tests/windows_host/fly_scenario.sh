#!/usr/bin/env bash
# Flies one scenario with simhost.exe under Wine and the packaged DLL, under
# --strict and a pinned calendar time, and checks what the run shows:
#
#   fly_scenario.sh outcome WINE SIMHOST DLL DATA SCENARIO CHECK_OUTCOME
#       the run completes with no protocol misuse with the DLL named, and
#       CHECK_OUTCOME (run under Wine) finds in its timeline the outcome the
#       scenario's [expect] table states: the attaches, releases,
#       touchdowns, stops on and off the airfield and model files that gave
#       no object (without the table: every glider attached is released,
#       touches down and stops).
#   fly_scenario.sh compare WINE SIMHOST DLL DATA SCENARIO LINUX_SIMHOST LINUX_PLUGIN WINDOWS_RAND
#       a Linux run of the scenario (LINUX_SIMHOST with LINUX_PLUGIN, the
#       library WINDOWS_RAND preloaded to give them the Windows C library's
#       rand and srand) prints the same timeline and trace (every 60th
#       frame) as the Windows run, but for the plug-in's path and the
#       platforms' path separators.
#   fly_scenario.sh pinned WINE SIMHOST DLL DATA SCENARIO
#       two runs at one calendar time print the same timeline, and a run at
#       another calendar time draws another fleet: the DLL's time() answers
#       simhost's calendar clock.
set -euo pipefail

mode=$1 wine=$2 simhost=$3 dll=$4 data=$5 scenario=$6
shift 6

fail() {
    echo "FAIL: $(basename "$scenario"): $*" >&2
    exit 1
}

# The run's standard output without Windows' line ends; fails on a status
# other than 0. Arguments after the calendar time go to simhost.
fly() {
    local calendar_time=$1 out status=0
    out=$("$wine" "$simhost" "$scenario" --plugin "$dll" --data "$data" --strict --calendar-time "$calendar_time" \
        "${@:2}" 2>/dev/null) || status=$?
    out=${out//$'\r'/}
    [[ $status -eq 0 ]] || fail "simhost.exe ended with status $status:"$'\n'"$out"
    printf '%s\n' "$out"
}

count() { grep -cE "$1" <<<"$timeline" || true; }

expect_count() {
    local what=$1 pattern=$2 expected=$3 got
    got=$(count "$pattern")
    [[ $got -eq $expected ]] || fail "$got $what, expected $expected"$'\n'"$timeline"
}

case $mode in
outcome)
    check_outcome=$1
    timeline=$(fly 1700000000)
    # simhost names the DLL by its absolute Windows path.
    windows_dll=$(winepath -w "$dll" 2>/dev/null)
    [[ $timeline$'\n' == *" loaded $windows_dll"$'\n'* ]] || fail "another plug-in than $windows_dll was loaded"$'\n'"$timeline"
    expect_count "protocol misuses" 'protocol misuse' 0
    "$wine" "$check_outcome" "$scenario" "$data" <<<"$timeline" 2>&1 | tr -d '\r' || fail "$timeline"
    ;;
compare)
    linux_simhost=$1 linux_plugin=$2 windows_rand=$3
    work=$(mktemp -d "${TMPDIR:-/tmp}/thermix-compare.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    # The Windows run joins the paths inside the data folder with backslashes.
    fly 1700000000 --trace "$work/windows.csv" --trace-every 60 | grep -v ' plug-in  loaded ' |
        awk -v data="$data" '
            { at = index($0, data) }
            at { rest = substr($0, at + length(data)); gsub(/\\/, "/", rest); $0 = substr($0, 1, at - 1) data rest }
            { print }' >"$work/windows.txt"
    status=0
    LD_PRELOAD=$windows_rand "$linux_simhost" "$scenario" --plugin "$linux_plugin" --data "$data" --strict \
        --calendar-time 1700000000 --trace "$work/linux.csv" --trace-every 60 2>/dev/null |
        grep -v ' plug-in  loaded ' >"$work/linux.txt" || status=$?
    [[ $status -eq 0 ]] || fail "the Linux run ended with status $status"
    if ! diff "$work/linux.txt" "$work/windows.txt" >"$work/timeline.diff"; then
        fail "the timelines differ (< Linux, > Windows):"$'\n'"$(head -20 "$work/timeline.diff")"
    fi
    cmp "$work/linux.csv" "$work/windows.csv" || fail "the traces differ"
    echo "OK: $(basename "$scenario"): the same $(wc -l <"$work/linux.txt") timeline lines and" \
        "$(wc -l <"$work/linux.csv") trace rows on Linux and Windows"
    ;;
pinned)
    first=$(fly 1700000000)
    again=$(fly 1700000000)
    [[ $first == "$again" ]] || fail "two runs at one calendar time differ:"$'\n'"$(diff <(echo "$first") <(echo "$again"))"
    other=$(fly 1700000001)
    [[ $first != "$other" ]] || fail "a run at another calendar time flew the same flight"
    echo "OK: $(basename "$scenario"): the pinned calendar time reaches the DLL"
    ;;
*)
    echo "usage: see the head of $0" >&2
    exit 2
    ;;
esac
