#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Times the preview end to end as a user sees it: the program with its HTML view on an X
# display of its own (Xvfb), one-character edits typed in the middle of each benchmark
# document, until the preview's pixels change. Usage: bench-preview.sh [DISPLAY_NUMBER]
# (default 99). Builds into build-bench/ as scripts/bench.sh does; prints one JSON line per
# document and keeps them in build-bench/results/preview_paint.jsonl.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
display=":${1:-99}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target bench_preview_paint tolvane_preview
mkdir -p "$build/results"
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
: > "$build/results/preview_paint.jsonl"
for size in 100000 1000000 5000000 10000000; do
    DISPLAY=$display "$build/bin/bench_preview_paint" "$size" 20 2>/dev/null | tee -a "$build/results/preview_paint.jsonl"
done
