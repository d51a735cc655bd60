#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Longer runs than the tests make, with their figures:
#   soak.sh kills [rounds]    kills a save of a 50 MB document at random moments (200 times)
#   soak.sh windows [rounds]  opens and closes 20 windows on a 1 MB document per round (5 rounds),
#                             under heaptrack when it is installed, and under LeakSanitizer
#                             when build-asan/ has been built
# Needs the build in build/ (./scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Starts a save of the document in the background and returns once its text is built.
start_save() {
    "$bin/interruptible_save" "$work/문서.md" 50 "$1" >"$work/said" &
    saver=$!
    until [[ -s $work/said ]]; do sleep 0.002; done
}

kills() {
    local rounds=${1:-200} document="$work/문서.md" old=0 new=0 leftovers=0 saver
    "$bin/interruptible_save" "$document" 50 first >/dev/null
    cp "$document" "$work/first"
    start_save second
    local started=$EPOCHREALTIME
    wait "$saver"
    local save_ms=$(( (${EPOCHREALTIME/./} - ${started/./}) / 1000 ))
    cp "$document" "$work/second"
    local on_disk=second
    for ((round = 1; round <= rounds; round++)); do
        local next=first
        [[ $on_disk == first ]] && next=second
        start_save "$next"
        local delay=$((RANDOM % (save_ms + 1)))
        sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
        kill -KILL "$saver" 2>/dev/null || true
        wait "$saver" 2>/dev/null || true
        if cmp -s "$document" "$work/$on_disk"; then
            old=$((old + 1))
        elif cmp -s "$document" "$work/$next"; then
            new=$((new + 1))
            on_disk=$next
        else
            echo "kill $round: the document is neither the old nor the new one whole" >&2
            exit 1
        fi
        for file in "$document".*; do
            [[ -e $file ]] && { leftovers=$((leftovers + 1)); rm -f "$file"; }
        done
    done
    echo "kills: $rounds saves of a $(stat -c %s "$document")-byte document killed within their ${save_ms} ms;" \
        "the old document whole $old times, the new one whole $new times, never a mix or a cut;" \
        "$leftovers unfinished copies left"
}

windows() {
    local rounds=${1:-5}
    export QT_QPA_PLATFORM=offscreen
    if command -v heaptrack >/dev/null; then
        for count in 1 "$rounds"; do
            heaptrack -o "$work/churn-$count" "$bin/window_churn" 20 "$count" 1000000 >/dev/null 2>"$work/churn-$count.log"
            grep '^round' "$work/churn-$count.log" | tail -1
            heaptrack_print -f "$work/churn-$count.zst" 2>/dev/null \
                | grep -E '^(peak heap memory consumption|total memory leaked|calls to allocation functions)' \
                | sed "s/^/  $((20 * count)) windows: /"
        done
    fi
    if [[ -x $root/build-asan/bin/window_churn ]]; then
        ASAN_OPTIONS=detect_leaks=1 "$root/build-asan/bin/window_churn" 20 "$rounds" 1000000 2>"$work/asan.log" \
            && echo "LeakSanitizer: $((20 * rounds)) windows opened and closed, no leak, exit status 0" \
            || { cat "$work/asan.log" >&2; exit 1; }
    fi
}

case ${1:-} in
    kills) kills "${2:-}" ;;
    windows) windows "${2:-}" ;;
    *) sed -n '5,10p' "$0" >&2; exit 2 ;;
esac
