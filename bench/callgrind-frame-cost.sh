#!/usr/bin/env bash
# callgrind-frame-cost.sh [BUILD_DIR]: instructions the plug-in itself
# executes per frame, three gliders in each state (frame_states.h), one line
# per state.
#
# Callgrind counts only inside the frame hook (--toggle-collect on OnFrame)
# and not inside the host's services: each service trampoline toggles the
# count off again (--toggle-collect on ServiceTable's functions), so what a
# host does for the plug-in is not charged to it. The driver takes the fleet
# into the state with frames of its own; those are taken out by counting a
# run without measured frames too and subtracting. It runs under `env -i`,
# and the driver fixes the calendar time the plug-in seeds its generator
# with, so the counts are the same on every run.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/bench}
driver=$build/bench/thermix_frame_cost_driver
frames=300

[[ -x $driver ]] || { echo "callgrind-frame-cost: $driver is not built (cmake --build --preset bench)" >&2; exit 1; }

# Instructions counted for one run of the driver: STATE FRAMES.
collected() {
    local log
    log=$(mktemp)
    env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" \
        --toggle-collect='thermix::OnFrame(float)' --toggle-collect='thermix::ServiceTable<*' \
        "$driver" "$1" "$2"
    sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$log"
    rm -f "$log"
}

echo "instructions per frame, three gliders (callgrind, $frames frames per state):"
for state in parked towed steering holding rolling stopped; do
    measured=$(collected "$state" "$frames")
    setup=$(collected "$state" 0)
    [[ -n $measured && -n $setup ]] || { echo "callgrind-frame-cost: no count for $state" >&2; exit 1; }
    awk -v state="$state" -v measured="$measured" -v setup="$setup" -v frames="$frames" \
        'BEGIN { printf "  %-9s %10.1f\n", state, (measured - setup) / frames }'
done
