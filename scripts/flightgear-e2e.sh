#!/usr/bin/env bash
# flightgear-e2e.sh: the end-to-end flight in a real FlightGear
# (tests/flightgear/end_to_end.sh) with the native build's simhost; installs
# FlightGear first if it is missing (about 1.3 GB, once). The screenshots,
# logs and the session's outputs are left in build/native/flightgear-e2e.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh --flightgear
simhost=build/native/host/simhost
[[ -x $simhost ]] || { echo "flightgear-e2e: $simhost is not built (cmake --build --preset native)" >&2; exit 1; }
timeout 300 tests/flightgear/end_to_end.sh "$simhost" "$PWD/host/flightgear/addon" build/native/flightgear-e2e
