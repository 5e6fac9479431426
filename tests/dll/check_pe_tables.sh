#!/usr/bin/env bash
# Checks a 32-bit Windows DLL's PE tables as objdump reads them:
#   check_pe_tables.sh exports OBJDUMP DLL NAME...    the DLL exports exactly NAME...
#                                                     (by these names, undecorated)
#   check_pe_tables.sh imports OBJDUMP DLL ALLOWED... every DLL it imports is one of ALLOWED...
#                                                     (compared without regard to case)
set -euo pipefail

mode=$1 objdump=$2 dll=$3
shift 3

headers=$("$objdump" -p "$dll")

if ! grep -q 'file format pei-i386$' <<<"$headers"; then
    echo "FAIL: $dll is not a 32-bit x86 PE file" >&2
    exit 1
fi

sorted_lines() { printf '%s\n' "$@" | sed '/^$/d' | LC_ALL=C sort; }

case $mode in
exports)
    # Every entry of the export address table, and the names that point into it.
    address_hex=$(awk '/^Number in:/ {n=1} n && /Export Address Table/ {print $NF; exit}' <<<"$headers")
    address_entries=$((16#${address_hex:-0}))
    mapfile -t actual < <(awk '/^\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^$/ {exit} t {print $NF}' <<<"$headers")
    expected=$(sorted_lines "$@")
    got=$(sorted_lines "${actual[@]}")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: $dll exports by name:" >&2
        printf '  %s\n' $got >&2
        echo "expected exactly:" >&2
        printf '  %s\n' $expected >&2
        exit 1
    fi
    if [[ $address_entries -ne $# ]]; then
        echo "FAIL: $dll has $address_entries entries in its export address table, expected $#" >&2
        exit 1
    fi
    echo "OK: $dll exports exactly: ${actual[*]}"
    ;;
imports)
    mapfile -t imported < <(awk '/^[[:space:]]*DLL Name:/ {print $3}' <<<"$headers")
    if [[ ${#imported[@]} -eq 0 ]]; then
        echo "FAIL: no import table read from $dll" >&2
        exit 1
    fi
    allowed=" $(tr '[:lower:]' '[:upper:]' <<<"$*") "
    status=0
    for name in "${imported[@]}"; do
        if [[ $allowed != *" $(tr '[:lower:]' '[:upper:]' <<<"$name") "* ]]; then
            echo "FAIL: $dll imports $name, which is not one of: $*" >&2
            status=1
        fi
    done
    [[ $status -eq 0 ]] && echo "OK: $dll imports only: ${imported[*]}"
    exit $status
    ;;
*)
    echo "usage: $0 exports|imports OBJDUMP DLL NAME..." >&2
    exit 2
    ;;
esac
