#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package into build-deb/ as Debian builds its own: only the program (no
# tests), with dpkg-buildflags' compiler and linker flags (-O2, fortified, stack protector,
# relro, bindnow), stripped as dh_strip strips, and every time stamp in the package at the
# date of packaging/debian/changelog (SOURCE_DATE_EPOCH), so that packing it again gives
# the same bytes.
#   package.sh          makes build-deb/tolvane_<version>_<architecture>.deb
#   package.sh check    then packs it a second time, compares the two byte for byte and
#                       runs lintian on it (Debian package lintian)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"
cd "$root"

SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/debian/changelog -S Timestamp)
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
compile_flags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
link_flags=$(dpkg-buildflags --get LDFLAGS)

# Given on every run: a build folder keeps the flags of its first configuration otherwise.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$compile_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$link_flags" -DCMAKE_MODULE_LINKER_FLAGS="$link_flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$link_flags" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
pack() { (cd "$build" && cpack -G DEB >/dev/null) && ls "$build"/tolvane_*.deb; }
package=$(pack)
echo "$package"

if [[ ${1:-} == check ]]; then
    first=$(mktemp)
    trap 'rm -f "$first"' EXIT
    cp "$package" "$first"
    pack >/dev/null
    if ! cmp "$first" "$package"; then
        echo "two packings of one build differ" >&2
        exit 1
    fi
    echo "packed twice: the same $(stat -c %s "$package") bytes"
    lintian -EviIL +pedantic "$package"
fi
