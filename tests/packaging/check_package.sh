#!/usr/bin/env bash
# Checks what `cmake --install` lays out and what `cpack` packs, from a built
# tree, in a scratch folder of its own:
#
#   check_package.sh native-install   BUILD WORK SOURCE
#       bin/simhost, lib/libthermix.so and share/thermix/ holding every file
#       of SOURCE/data, nothing else; the installed simhost, moved elsewhere,
#       finds its plug-in and data folder there and flies.
#   check_package.sh native-packages  BUILD WORK SOURCE VERSION
#       the .tar.gz holds the install layout; the Debian package installs it
#       under /usr, stripped, with its version and the libraries it needs,
#       and the dbgsym package holds the debug files.
#   check_package.sh windows-install  BUILD WORK OBJDUMP
#       thermix.dll and INSTALL.txt, nothing else; the DLL without debug
#       information but with a debug link to thermix.dll.debug, which the
#       debug component installs.
#   check_package.sh windows-zip      BUILD WORK WINDRES VERSION
#       thermix-VERSION-win32.zip holds exactly the install layout, and its
#       DLL's version resource carries VERSION.
set -euo pipefail

mode=$1 build=$2 work=$3
shift 3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"

# The files and links under a folder, one relative path a line, sorted.
listing() { (cd "$1" && find . \( -type f -o -type l \) | sed 's#^\./##' | LC_ALL=C sort); }

same_listing() {
    local what=$1 got=$2 expected=$3
    if [[ $got != "$expected" ]]; then
        echo "FAIL: $what differs from the expected layout (< got, > expected):" >&2
        diff <(echo "$got") <(echo "$expected") >&2 || true
        exit 1
    fi
}

native_layout() {
    local source=$1
    {
        echo bin/simhost
        echo lib/libthermix.so
        listing "$source/data" | sed 's#^#share/thermix/#'
    } | LC_ALL=C sort
}

case $mode in
native-install)
    source=$1
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    same_listing "the installed tree" "$(listing "$work/prefix")" "$(native_layout "$source")"
    # Moved, the tree still works: simhost finds its files relative to itself.
    mv "$work/prefix" "$work/moved"
    moved=$work/moved
    status=0
    out=$(cd / && "$moved/bin/simhost" "$moved/share/thermix/scenarios/missing_model.toml" --strict \
        --calendar-time 1700000000 2>&1) || status=$?
    [[ $status -eq 0 ]] || fail "the installed simhost ended with status $status: $out"
    grep -qF "loaded $moved/lib/libthermix.so" <<<"$out" || fail "the installed simhost loaded another plug-in: $out"
    grep -qF "$moved/share/thermix/plugin/buddy_gglider2.boy not found" <<<"$out" ||
        fail "the installed simhost looked for the plug-in's files elsewhere: $out"
    echo "OK: installed $(listing "$moved" | wc -l) files; the moved tree flies with its own plug-in and data"
    ;;
native-packages)
    source=$1 version=$2
    cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
    archive=$work/thermix-$version-linux-x86_64.tar.gz
    [[ -f $archive ]] || fail "no $archive; cpack made: $(ls "$work")"
    mkdir "$work/unpacked"
    tar -xzf "$archive" -C "$work/unpacked"
    same_listing "$archive" "$(listing "$work/unpacked/thermix-$version-linux-x86_64")" "$(native_layout "$source")"
    deb=$work/thermix_${version}_amd64.deb
    [[ -f $deb ]] || fail "no $deb; cpack made: $(ls "$work")"
    [[ $(dpkg-deb -f "$deb" Package Version) == $'Package: thermix\nVersion: '"$version" ]] ||
        fail "$deb is not thermix $version: $(dpkg-deb -f "$deb" Package Version)"
    dpkg-deb -f "$deb" Depends | grep -q 'libcairo2' || fail "$deb does not depend on Cairo: $(dpkg-deb -f "$deb" Depends)"
    mkdir "$work/deb"
    dpkg-deb -x "$deb" "$work/deb"
    same_listing "$deb" "$(listing "$work/deb/usr")" "$(native_layout "$source")"
    # Stripped binaries; their debug information in the dbgsym package.
    for binary in bin/simhost lib/libthermix.so; do
        if readelf -S "$work/deb/usr/$binary" | grep -q '\.debug_info'; then fail "$deb ships $binary with debug information"; fi
    done
    ddeb=$work/thermix-dbgsym_${version}_amd64.ddeb
    [[ -f $ddeb ]] || fail "no $ddeb; cpack made: $(ls "$work")"
    [[ $(dpkg-deb -c "$ddeb" | grep -c '/usr/lib/debug/.build-id/.*\.debug$') -eq 2 ]] ||
        fail "$ddeb does not hold the two binaries' debug files: $(dpkg-deb -c "$ddeb")"
    echo "OK: $(basename "$archive") and $(basename "$deb") hold the install layout, $(basename "$ddeb") the debug files"
    ;;
windows-install)
    objdump=$1
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    same_listing "the installed tree" "$(listing "$work/prefix")" $'INSTALL.txt\nthermix.dll'
    sections=$("$objdump" -h "$work/prefix/thermix.dll")
    if grep -q '\.debug_' <<<"$sections"; then fail "the installed thermix.dll carries debug sections"; fi
    grep -q '\.gnu_debuglink' <<<"$sections" || fail "the installed thermix.dll has no debug link"
    cmake --install "$build" --prefix "$work/debug" --component debug >/dev/null
    same_listing "the debug component" "$(listing "$work/debug")" "thermix.dll.debug"
    "$objdump" -h "$work/debug/thermix.dll.debug" | grep -q '\.debug_info' ||
        fail "thermix.dll.debug holds no debug information"
    echo "OK: thermix.dll ($(stat -c %s "$work/prefix/thermix.dll") bytes, debug link) and INSTALL.txt"
    ;;
windows-zip)
    windres=$1 version=$2
    cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
    zip=$work/thermix-$version-win32.zip
    [[ -f $zip ]] || fail "no $zip; cpack made: $(ls "$work")"
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$zip")
    same_listing "$zip" "$(listing "$work/unpacked")" $'INSTALL.txt\nthermix.dll'
    resource=$("$windres" -i "$work/unpacked/thermix.dll" -O rc)
    IFS=. read -r major minor patch <<<"$version"
    for expected in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
        "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
        'VALUE "ProductName", "thermix"' 'VALUE "OriginalFilename", "thermix.dll"'; do
        grep -qF "$expected" <<<"$resource" || fail "the zipped DLL's version resource lacks $expected:"$'\n'"$resource"
    done
    echo "OK: $(basename "$zip") holds thermix.dll (version $version) and INSTALL.txt"
    ;;
*)
    echo "usage: see the head of $0" >&2
    exit 2
    ;;
esac
