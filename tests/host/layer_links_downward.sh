#!/usr/bin/env bash
# Usage: layer_links_downward.sh LAYER.a [LOWER.a ...]
# Links one of simhost's layer libraries with the layers below it into one
# relocatable object and fails if that object still needs anything of
# simhost's own (a function or variable of namespace simhost), which could
# only come from a layer above it.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ld -r -o "$work/layer.o" --whole-archive "$@"
missing=$(nm -C --undefined-only "$work/layer.o" | grep -E ' U (.*[^:])?simhost::' || true)
if [[ -n $missing ]]; then
    echo "$(basename "$1") reaches a layer above it; unresolved:" >&2
    echo "$missing" >&2
    exit 1
fi
echo "$(basename "$1") links with ${*:2} alone"
