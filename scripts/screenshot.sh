#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/window.png, the README's picture of the window: the built program on a virtual
# X display of its own (xvfb, xdotool, imagemagick), with an empty home folder and the
# welcome document. The display number is the argument (":99" when none is given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
display=${1:-:99}
"$root/scripts/build.sh" >/dev/null

home=$(mktemp -d)
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=
trap '[[ -n $program ]] && kill "$program" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

HOME=$home "$root/build/bin/tolvane" >/dev/null 2>&1 &
program=$!
shown_window() { xdotool search --onlyvisible --name ' - Tolvane$' 2>/dev/null | head -1; }
for _ in $(seq 100); do
    [[ -n $(shown_window) ]] && break
    sleep 0.1
done
# The preview's first page comes 200 ms after the window, and Chromium paints it soon after;
# the window is looked up again then, once the start-up's passing windows are gone.
sleep 4
window=$(shown_window)
[[ -n $window ]] || { echo "the window did not appear" >&2; exit 1; }
import -display "$display" -window "$window" "$root/docs/window.png"
echo "$root/docs/window.png"
