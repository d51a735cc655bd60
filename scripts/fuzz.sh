#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the fuzz targets with clang into build-fuzz/ and runs each of them, all at once, for
# the given number of seconds (600 when none is given). New inputs go to build-fuzz/corpus/,
# inputs that break a target to build-fuzz/artifacts/; fuzz/corpus/ holds the seeds. Fails
# when any target fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build="$root/build-fuzz"
"$root/scripts/build.sh" fuzz

# The settings target writes a file per input; a file system in memory keeps it fast.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
targets=(highlight_rules render_markdown changed_blocks document_decoder settings formatting find_replace)
mkdir -p "$build/artifacts" "$build/logs"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target"
    "$build/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/${target}-" \
        "$build/corpus/$target" "$root/fuzz/corpus/fuzz_$target" \
        >"$build/logs/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$')
        echo "fuzz_$target: ${runs:-?} inputs in ${seconds} s, no fault"
    else
        failed=1
        echo "fuzz_$target FAILED:"
        grep -E -m 5 'ERROR|runtime error|broken invariant|Test unit written' "$build/logs/$target.log" || tail -20 "$build/logs/$target.log"
    fi
done
exit $failed
