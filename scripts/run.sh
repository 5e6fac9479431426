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
    if [[ ! -f host/CMakeLists.txt ]]; then
        echo "run.sh: the stand-in host is not part of the build yet (host/ has no CMakeLists.txt)," >&2
        echo "run.sh: so there is no $simhost to run. The plug-in was built: build/native/plugin/libthermix.so" >&2
    else
        echo "run.sh: the build made no $simhost: host/ does not build the simhost program yet," >&2
        echo "run.sh: or the native build has THERMIX_BUILD_HOST off" >&2
    fi
    exit 2
fi

exec "$simhost" "$@"
