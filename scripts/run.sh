#!/usr/bin/env bash
# Sets everything up and runs the main job: installs the missing Debian
# packages, configures the native preset and builds what the job needs (the
# stand-in host, simhost, and the plug-in it loads), then runs simhost with
# this script's arguments. JOBS=N limits the build to N jobs (default: one
# per core).
#
# run.sh --flightgear [--airport ICAO] [--aircraft NAME] [simhost options]:
# installs FlightGear too (once, about 1.3 GB), starts it on this display
# with the add-on, and simhost --flightgear as its host; FlightGear quitting
# (or Ctrl+C) ends both. Defaults: Honolulu (PHNL, whose scenery
# FlightGear's package ships, on a flat coast) and the Cessna 172P.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

flightgear=0
airport=PHNL
aircraft=c172p
arguments=()
while [[ $# -gt 0 ]]; do
    case $1 in
        --flightgear) flightgear=1 ;;
        --airport) [[ $flightgear == 1 ]] || { arguments+=("$1"); shift; continue; }; airport=${2:?--airport needs an ICAO ident}; shift ;;
        --aircraft) [[ $flightgear == 1 ]] || { arguments+=("$1"); shift; continue; }; aircraft=${2:?--aircraft needs a FlightGear aircraft name}; shift ;;
        *) arguments+=("$1") ;;
    esac
    shift
done

if [[ $flightgear == 1 ]]; then
    scripts/install-deps.sh --flightgear
else
    scripts/install-deps.sh
fi
cmake --preset native
JOBS=${JOBS:-$(nproc)}
cmake --build --preset native -j "$JOBS" --target simhost thermix

simhost=build/native/host/simhost
if [[ ! -x $simhost ]]; then
    echo "run.sh: the build made no $simhost (is THERMIX_BUILD_HOST off in build/native?)" >&2
    exit 2
fi

[[ $flightgear == 1 ]] || exec "$simhost" "${arguments[@]}"

if [[ -z ${DISPLAY:-} ]]; then
    echo "run.sh: --flightgear needs a display to fly on (DISPLAY is not set)" >&2
    exit 2
fi
# FlightGear keeps its multiplayer ports in 16-bit signed numbers: below 32768.
out_port=${FG_OUT_PORT:-5000} in_port=${FG_IN_PORT:-5001} telnet_port=${FG_TELNET_PORT:-5401}
addon=$PWD/host/flightgear/addon
echo "run.sh: starting FlightGear at $airport in the $aircraft (keys: Shift+J Glider Attached, Shift+K Glider Detached)"
dbus-run-session -- fgfs --addon="$addon" --aircraft="$aircraft" --airport="$airport" --callsign=TOW \
    --disable-terrasync --disable-real-weather-fetch \
    --multiplay=out,30,127.0.0.1,"$out_port" --multiplay=in,30,127.0.0.1,"$in_port" \
    --telnet=socket,bi,20,127.0.0.1,"$telnet_port",tcp &
session_pid=$!
trap 'kill "$session_pid" 2>/dev/null || true' EXIT
status=0
"$simhost" --flightgear --airport "$airport" --fg-out-port "$out_port" --fg-in-port "$in_port" \
    --fg-telnet-port "$telnet_port" "${arguments[@]}" || status=$?
exit "$status"
