#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Opens generated Markdown documents of the given sizes (in MB) in the real program under
# Xvfb (the one TOLVANE names, or build/bin/tolvane) and prints, per size: the wall time
# until the window names the document, until the program itself falls idle (text shown and
# coloured, page handed to the preview) and until its Qt WebEngine processes fall idle too
# (the preview laid out); the CPU time of all of them; and their peak resident memory
# together. A run is stopped when that memory passes MAX_MB (8000) or after LIMIT_S (600)
# seconds, so that a shared machine is not run out of memory. Uses the given X display, or :99.
#   bench/open_large_document.sh [-d :N] 10 50 100 200
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
display=:99
if [[ ${1:-} == -d ]]; then display=$2; shift 2; fi
work=$(mktemp -d)
trap 'kill $(cat "$work"/pids 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT
: > "$work/pids"
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
    echo $! >> "$work/pids"
    sleep 1
fi

tree_of() { # the process and all its descendants
    local pid=$1
    echo "$pid"
    for child in $(pgrep -P "$pid" || true); do tree_of "$child"; done
}
rss_kb() { # summed resident memory of the processes
    local total=0 kb
    for pid in "$@"; do
        kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
        total=$((total + ${kb:-0}))
    done
    echo $total
}
cpu_ticks() { # summed user and system time of the processes, in clock ticks
    local total=0 ticks
    for pid in "$@"; do
        ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
        total=$((total + ${ticks:-0}))
    done
    echo $total
}

hz=$(getconf CLK_TCK)
max_kb=$((${MAX_MB:-8000} * 1024))
limit_samples=$((${LIMIT_S:-600} * 5))
printf '%6s %10s %10s %10s %10s %10s  %s\n' "MB" "window s" "editor s" "all s" "CPU s" "peak MB" "end"
for megabytes in "$@"; do
    document="$work/document-$megabytes.md"
    python3 - "$document" "$megabytes" <<'PY'
import sys
path, megabytes = sys.argv[1], int(sys.argv[2])
block = "".join(f"## 절 {i}\n\n가나다 문단 {i}: **굵게**, *기울임*, `코드`, [링크](https://example.org/{i}).\n\n"
                for i in range(1000)).encode()
with open(path, "wb") as out:
    for _ in range(megabytes * 1024 * 1024 // len(block) + 1):
        out.write(block)
PY
    home="$work/home-$megabytes"
    mkdir -p "$home"
    start=$(date +%s.%N)
    HOME=$home DISPLAY=$display "${TOLVANE:-$root/build/bin/tolvane}" "$document" >/dev/null 2>&1 &
    program=$!
    echo $program >> "$work/pids"
    peak=0 idle=0 own_idle=0 last=-1 own_last=-1 ticks=0 changed=0 own_changed=0
    window=- editor=- all=- end=idle
    elapsed() { echo "$(date +%s.%N) - $start" | bc; }
    # Idle: no CPU taken for ten samples in a row (two seconds or more: a sample itself takes time);
    # the time reported is that of the sample that saw the last CPU taken.
    for ((sample = 0; ; ++sample)); do
        sleep 0.2
        if ! kill -0 $program 2>/dev/null; then end="the program ended"; break; fi
        if (( sample >= limit_samples )); then end="stopped after ${LIMIT_S:-600} s"; break; fi
        mapfile -t pids < <(tree_of $program)
        rss=$(rss_kb "${pids[@]}")
        (( rss > peak )) && peak=$rss
        if (( rss > max_kb )); then end="stopped above ${MAX_MB:-8000} MB"; break; fi
        [[ $window == - ]] && DISPLAY=$display xdotool search --name "document-$megabytes.md" >/dev/null 2>&1 \
            && window=$(elapsed)
        ticks=$(cpu_ticks "${pids[@]}")
        own=$(cpu_ticks $program)
        now=$(elapsed)
        if (( own == own_last )); then own_idle=$((own_idle + 1)); else own_idle=0 own_changed=$now; fi
        if (( ticks == last )); then idle=$((idle + 1)); else idle=0 changed=$now; fi
        own_last=$own last=$ticks
        [[ $window != - && $editor == - ]] && (( own_idle >= 10 )) && editor=$own_changed
        if [[ $window != - ]] && (( idle >= 10 )); then all=$changed; break; fi
    done
    kill $program 2>/dev/null || true
    wait $program 2>/dev/null || true
    printf '%6s %10s %10s %10s %10.1f %10d  %s\n' "$megabytes" "$window" "$editor" "$all" \
        "$(echo "$ticks / $hz" | bc -l)" $((peak / 1024)) "$end"
    rm -f "$document"
done
