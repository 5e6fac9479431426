#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are
# missing. As root: apt-get update once, then apt-get install -y the missing
# ones (nothing at all when every package is present). Otherwise: prints the
# command to run and exits 1 if anything is missing.
#
# FlightGear (scripts/flightgear-packages.txt, about 1.3 GB) is installed only
# when asked: `install-deps.sh --flightgear` or INSTALL_FLIGHTGEAR=1.
set -euo pipefail

scripts="$(dirname "${BASH_SOURCE[0]}")"
package_lists=("$scripts/debian-packages.txt")
with_flightgear=${INSTALL_FLIGHTGEAR:-0}
for argument in "$@"; do
    case $argument in
        --flightgear) with_flightgear=1 ;;
        -h|--help)
            echo "usage: install-deps.sh [--flightgear]"
            echo "  installs the missing Debian packages of scripts/debian-packages.txt;"
            echo "  --flightgear (or INSTALL_FLIGHTGEAR=1) adds scripts/flightgear-packages.txt"
            exit 0 ;;
        *) echo "install-deps: unknown option $argument (try --help)" >&2; exit 2 ;;
    esac
done
[[ $with_flightgear == 1 ]] && package_lists+=("$scripts/flightgear-packages.txt")

mapfile -t packages < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "${package_lists[@]}")

installed() {
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "install-deps: all ${#packages[@]} Debian packages are installed"
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: missing Debian packages: ${missing[*]}" >&2
    echo "install-deps: run as root:" >&2
    echo "    apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A package of another architecture (name:arch) needs that architecture added
# to dpkg before apt-get update lists its packages.
for package in "${missing[@]}"; do
    [[ $package == *:* ]] || continue
    architecture=${package##*:}
    dpkg --print-foreign-architectures | grep -qx "$architecture" || dpkg --add-architecture "$architecture"
done
apt-get update
apt-get install -y "${missing[@]}"
