#!/usr/bin/env bash
# Runs a command (normally `ctest --preset mingw`) inside one warm Wine
# session: a persistent wineserver for a prefix in the build tree, started and
# warmed up before the command and stopped after it. Without it every test
# program would start its own wineserver and wait seconds for Wine's helpers.
# Headless: no display is used.
#
#   scripts/with-wine.sh COMMAND [ARGS...]
set -euo pipefail

if [[ $# -eq 0 ]]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The same settings as the mingw test preset.
export WINEPREFIX="${WINEPREFIX:-$root/build/mingw/wineprefix}"
export WINEDEBUG=-all
# No Mono or Gecko: their installers would ask on a display.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

for tool in wine wineserver; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool not found (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

mkdir -p "$WINEPREFIX"
# A server left running for this prefix (an interrupted run) is used as it is.
wineserver -p 2>/dev/null || echo "$0: using the wineserver already running for $WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT

# The first start of a new prefix sets it up (some seconds); later ones are
# quick. Its chatter goes to a log beside the prefix.
if ! wine cmd /c exit >"$WINEPREFIX.log" 2>&1; then
    echo "$0: Wine did not start; see $WINEPREFIX.log" >&2
    exit 1
fi

"$@"
