#!/usr/bin/env bash
# Usage: layer_links_downward.sh [--without LIBRARY --links LIBRARIES] LAYER.a [LOWER.a ...]
# Links one of simhost's layer libraries with the layers below it into one
# relocatable object and fails if that object still needs anything of
# simhost's own (a function or variable of namespace simhost), which could
# only come from a layer above it.
#
# With --without (a C library by its symbols' prefix, "cairo"), it also
# fails if that object needs any of the library's functions, or if LIBRARIES
# (the libraries the layer and those below it link, separated by commas) name
# it: the layer neither uses the library nor links it.
set -euo pipefail
without=""
links=""
while [[ ${1:-} == --* ]]; do
    case $1 in
        --without) without=$2 ;;
        --links) links=$2 ;;
        *) echo "layer_links_downward.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ld -r -o "$work/layer.o" --whole-archive "$@"
# The layers compiled for the link-time pass hold their intermediate code
# beside the machine code. nm would read the object's symbols from that code
# alone and miss those of the layers without it; it reads the machine code's
# once the intermediate code is taken out.
objcopy --remove-section '.gnu.lto_*' --remove-section '.gnu.debuglto_*' "$work/layer.o"
undefined=$(nm -C --undefined-only "$work/layer.o")
missing=$(grep -E ' U (.*[^:])?simhost::' <<< "$undefined" || true)
if [[ -n $missing ]]; then
    echo "$(basename "$1") reaches a layer above it; unresolved:" >&2
    echo "$missing" >&2
    exit 1
fi
echo "$(basename "$1") links with ${*:2} alone"
if [[ -n $without ]]; then
    used=$(grep -E " U ${without}_" <<< "$undefined" || true)
    if [[ -n $used ]]; then
        echo "$(basename "$1") or a layer below it uses $without:" >&2
        echo "$used" >&2
        exit 1
    fi
    linked=$(tr ',' '\n' <<< "$links" | grep -i -- "$without" || true)
    if [[ -n $linked ]]; then
        echo "$(basename "$1") or a layer below it links $without:" >&2
        echo "$linked" >&2
        exit 1
    fi
    echo "$(basename "$1") neither uses nor links $without"
fi
