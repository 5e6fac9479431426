#!/usr/bin/env bash
# Sets everything up and runs the main job: installs the missing Debian
# packages, configures the native preset and builds what the job needs (the
# stand-in host, simhost, and the plug-in it loads), then runs simhost with
# this script's arguments. JOBS=N limits the build to N jobs (default: one
# per core).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh
cmake --preset native
JOBS=${JOBS:-$(nproc)}
cmake --build --preset native -j "$JOBS" --target simhost thermix

simhost=build/native/host/simhost
if [[ ! -x $simhost ]]; then
    echo "run.sh: the build made no $simhost (is THERMIX_BUILD_HOST off in build/native?)" >&2
    exit 2
fi

exec "$simhost" "$@"
