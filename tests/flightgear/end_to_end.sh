#!/usr/bin/env bash
# The end-to-end flight in a real FlightGear: fgfs headless (Xvfb, software
# rendering, no sound, terrasync off, loopback only) with the add-on loaded
# and the ufo with --fdm=null at Honolulu (PHNL, whose scenery FlightGear's
# package ships), simhost --flightgear as its host, and the test's own tow
# flight (tow_flight.py) through the property server: three gliders chosen
# through the add-on, attach, take-off and climb, release, and the checks
# from FlightGear's property tree. Screenshots go to the output folder.
#
# usage: end_to_end.sh SIMHOST ADDON_DIR OUTPUT_DIR
# Every process it starts is stopped by its process id on the way out.
set -euo pipefail

simhost=$1 addon=$2 out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$out" && mkdir -p "$out/fghome"

pids=()
stop_all() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
}
trap stop_all EXIT
trap "exit 143" INT TERM

# Free loopback ports below 32768: FlightGear keeps its multiplayer ports in
# 16-bit signed numbers.
read -r out_port in_port telnet_port < <(python3 - <<'PY'
import socket, random
ports = []
while len(ports) < 3:
    port = random.randint(20000, 32000)
    for kind in (socket.SOCK_DGRAM, socket.SOCK_STREAM):
        s = socket.socket(socket.AF_INET, kind)
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            port = None
        finally:
            s.close()
        if port is None:
            break
    if port and port not in ports:
        ports.append(port)
print(*ports)
PY
)

# A display of its own: Xvfb picks a free one and writes its number.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 display <&"$display_fd" || { echo "end_to_end: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

# The terrain is not drawn: with software rendering on a busy machine it
# holds FlightGear below one frame a second, and nothing here looks at it
# (the ground's heights come from fgelev all the same).
LIBGL_ALWAYS_SOFTWARE=1 FG_HOME="$out/fghome" dbus-run-session -- /usr/games/fgfs \
    --fg-root=/usr/share/games/flightgear --addon="$addon" \
    --aircraft=ufo --fdm=null --airport=PHNL --runway=08L --callsign=TOW \
    --disable-sound --disable-terrasync --disable-real-weather-fetch --disable-ai-traffic \
    --timeofday=noon --geometry=1024x768 --compositor=Compositor/low-spec --ignore-autosave \
    --disable-clouds --disable-clouds3d --fog-fastest --disable-random-objects --disable-random-vegetation \
    --disable-random-buildings --prop:/sim/startup/splash-screen=false \
    --prop:/sim/rendering/draw-mask/terrain=false \
    --prop:/sim/multiplay/txhost=127.0.0.1 --prop:/sim/multiplay/txport="$out_port" \
    --prop:/sim/multiplay/rxhost=127.0.0.1 --prop:/sim/multiplay/rxport="$in_port" \
    --telnet=socket,bi,20,127.0.0.1,"$telnet_port",tcp \
    >"$out/fgfs.log" 2>&1 &
session_pid=$!
pids+=("$session_pid")
# fgfs itself is the session's child: stopped first, by its own id.
fg_pid=
for _ in $(seq 100); do
    fg_pid=$(pgrep -P "$session_pid" -x fgfs || true)
    [[ -n $fg_pid ]] && break
    sleep 0.1
done
[[ -n $fg_pid ]] || { echo "end_to_end: fgfs did not start" >&2; cat "$out/fgfs.log" >&2; exit 1; }
pids+=("$fg_pid")

"$simhost" --flightgear --airport PHNL --fg-out-port "$out_port" --fg-in-port "$in_port" \
    --fg-telnet-port "$telnet_port" --fg-wait 240 \
    --trace "$out/trace.csv" --trace-every 30 --kml "$out/flight.kml" >"$out/simhost.out" 2>"$out/simhost.err" &
simhost_pid=$!
pids+=("$simhost_pid")

python3 "$here/tow_flight.py" --port "$telnet_port" --display "$DISPLAY" --out "$out" --simhost-pid "$simhost_pid"

# simhost ends the session when FlightGear quits: its outputs are written.
kill "$fg_pid"
status=0
wait "$simhost_pid" || status=$?
echo "end_to_end: simhost ended with status $status"
tail -n 12 "$out/simhost.out"
grep -q "scenario run ended: FlightGear" "$out/simhost.out" || { echo "end_to_end: simhost did not see FlightGear end" >&2; exit 1; }
[[ -s "$out/trace.csv" && -s "$out/flight.kml" ]] || { echo "end_to_end: the session's outputs are missing" >&2; exit 1; }
echo "end_to_end: passed"
