#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Processor time per typed key of the whole process tree, and key press to screen, under Xvfb
# on the display given (default :99), with the HTML view and without the preview module, at
# 100 KB, 1 MB and 10 MB. Builds in Release into build-bench/; prints one JSON line per
# document and writes them to build-bench/results/typing.jsonl. Takes about a quarter of an
# hour, most of it Chromium laying out the 10 MB page after each refresh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
display=${1:-:99}
"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" "$root/packaging/debian-bench-packages.txt"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)" --target bench_documents tolvane tolvane_preview
"$build/bin/bench_documents" "$build/documents"

Xvfb "$display" -screen 0 1600x1000x24 &
server=$!
trap 'kill $server' EXIT
sleep 1

mkdir -p "$build/results"
documents=("$build"/documents/document-{100000,1000000,10000000}.md)
for without in "" --no-module; do
    # shellcheck disable=SC2086 # an empty $without is no argument
    /usr/bin/python3 "$root/bench/typing_cost.py" --display "$display" --binary "$build/bin/tolvane" \
        $without "${documents[@]}"
done | tee "$build/results/typing.jsonl"
