#!/usr/bin/env bash
# Sets everything up and runs the main job: installs the missing Debian
# packages, configures and builds the native preset, then runs the stand-in
# host, simhost, with this script's arguments.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh
cmake --preset native
cmake --build --preset native -j "$(nproc)"

simhost=build/native/host/simhost
if [[ ! -x $simhost ]]; then
    echo "run.sh: the build made no $simhost (is THERMIX_BUILD_HOST off in build/native?)" >&2
    exit 2
fi

exec "$simhost" "$@"
