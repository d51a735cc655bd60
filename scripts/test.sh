#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing (also the public Markdown suites, into a cache), then builds and runs every test headless: the normal build and
# its tests, the build with AddressSanitizer and UndefinedBehaviorSanitizer and its tests
# (without the HTML view, which Chromium's own faults keep out of it), and each fuzz target
# for 20 seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
"$root/scripts/fetch-markdown-suites.sh"

"$root/scripts/build.sh" default
ctest --preset default --parallel "$(nproc)"

"$root/scripts/build.sh" asan-ubsan
ctest --preset asan-ubsan --parallel "$(nproc)"

"$root/scripts/fuzz.sh" 20
