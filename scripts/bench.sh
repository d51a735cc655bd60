#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the benchmarks in Release into build-bench/, runs them with the Python references on
# the same documents, prints the figures with their ratios and plots the refresh time against
# the document size into docs/performance-refresh.png. Takes about ten minutes, most of it
# Python-Markdown on the 10 MB document and the HTML view laying out 10 MB of HTML.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
results="$build/results"
"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" "$root/packaging/debian-bench-packages.txt"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)" --target tolvane_bench bench_documents bench_html_view tolvane_preview

mkdir -p "$results"
"$build/bin/bench_documents" "$build/documents"
QT_QPA_PLATFORM=offscreen "$build/bin/tolvane_bench" \
    --benchmark_out="$results/benchmarks.json" --benchmark_out_format=json
# Debian's Python, which has python3-markdown and python3-matplotlib.
/usr/bin/python3 "$root/bench/python_reference.py" "$build/documents" "$results/python.json"
: > "$results/html_view.jsonl"
for document in "$build"/documents/document-*.md; do
    QT_QPA_PLATFORM=offscreen "$build/bin/bench_html_view" "$document" 2>/dev/null >> "$results/html_view.jsonl"
done
/usr/bin/python3 "$root/bench/report.py" "$results" "$root/docs/performance-refresh.png"
