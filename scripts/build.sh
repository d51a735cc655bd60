#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures (once) and builds Tolvane with a configure preset of CMakePresets.json:
# "default" (the given when none is named) into build/, "asan-ubsan" into build-asan/,
# "fuzz" into build-fuzz/ (the fuzz targets only).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-default}
case $preset in
    default) build="$root/build" ;;
    asan-ubsan) build="$root/build-asan" ;;
    fuzz) build="$root/build-fuzz" ;;
    *) echo "unknown preset: $preset" >&2; exit 2 ;;
esac
cd "$root"
if [[ ! -f $build/build.ninja ]]; then
    cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" --parallel "$(nproc)"
