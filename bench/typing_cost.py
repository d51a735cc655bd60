# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Processor time per typed key of the program with all its processes, under an X server.

Starts the program on each document, waits until the first preview has been laid out and
the process tree is idle, then types keys into the editing area 100 ms apart (closer than
the 200 ms after which a refresh runs, so the keys are measured, not the refresh) and
reports the processor time that the whole tree spent, less its idle rate, per key; also
the share of each kind of thread. With --interval 400 the keys come as from a writer who
pauses: each is followed by its refresh and the preview's patch, which count too (the last
key's as well). Then, key by key, the time from the key press (XTest) to the first drawing on
the screen to the left of the window's middle, the editing area's half (X Damage on the root
window), and with --preview-pixels also to the first drawing in the preview's half above the
status bar, which comes after the refresh's 200 ms wait. With --no-module the same binary runs from a folder without
the preview module beside it, which gives the plain-text preview; with --no-spelling the
spelling check is off. With --hangul the keys go through the input method and type Korean
("안녕 한글 " over and over, 2-set keys): ibus-daemon must run on the display with the hangul
engine (NOTES.md says how), found through this user's ~/.config/ibus/bus.
Needs python3-xlib.

    python3 bench/typing_cost.py --display :94 --binary build-bench/bin/tolvane \
        [--no-module] [--no-spelling] [--hangul] [--keys 60] [--runs 3] [--interval 100] \
        [--preview-pixels] DOCUMENT...
"""
import glob
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay
from Xlib.ext import damage, xtest

def children_of():
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                parents.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    return parents


def process_tree(root):
    parents = children_of()
    tree = [root]
    for pid in tree:
        tree.extend(parents.get(pid, []))
    return tree


def thread_times(root):
    """Processor time in seconds of every thread of the tree, by (pid, tid, kind)."""
    times = {}
    for pid in process_tree(root):
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/comm") as comm:
                    name = comm.read().strip()
                # The first field is the time spent on a processor, in nanoseconds.
                with open(f"/proc/{pid}/task/{tid}/schedstat") as schedstat:
                    nanoseconds = int(schedstat.read().split()[0])
            except OSError:
                continue
            kind = re.sub(r"[-_:\d]+$", "", name) or name
            times[(pid, tid, "main" if pid == root and tid == str(pid) else kind)] = nanoseconds / 1e9
    return times


def total(times):
    return sum(times.values())


def wait_until_idle(root, quiet_share=0.1, period=3.0, limit=400):
    """Waits until the tree uses less than quiet_share of one core over a period."""
    started = time.monotonic()
    while time.monotonic() - started < limit:
        before = total(thread_times(root))
        time.sleep(period)
        if total(thread_times(root)) - before < quiet_share * period:
            return time.monotonic() - started
    raise RuntimeError("the program never became idle")


def xdotool(display, *arguments):
    subprocess.run(["xdotool", *arguments], check=True, env={**os.environ, "DISPLAY": display})


def editor_window(display, pid, limit=60):
    started = time.monotonic()
    while time.monotonic() - started < limit:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "Tolvane"],
                               capture_output=True, text=True, env={**os.environ, "DISPLAY": display})
        if found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.2)
    raise RuntimeError("no window appeared")


def key_to_screen_ms(display_name, window, keys, preview=False):
    """Milliseconds from each key press to the first damage in the left half of the window, or
    with `preview` in the right half above the status bar."""
    connection = xdisplay.Display(display_name)
    root = connection.screen().root
    geometry = connection.create_resource_object("window", int(window)).get_geometry()
    origin = connection.create_resource_object("window", int(window)).translate_coords(root, 0, 0)
    left, right = -origin.x, -origin.x + geometry.width // 2
    top, bottom = -origin.y, -origin.y + geometry.height
    if preview:
        left, right = right, -origin.x + geometry.width
        bottom -= 40  # the status bar, whose counts change with every key
    connection.damage_query_version()  # the extension answers a client only after this
    watch = root.damage_create(damage.DamageReportRawRectangles)
    keycode = connection.keysym_to_keycode(ord("x"))
    latencies = []
    for _ in range(keys):
        connection.sync()
        while connection.pending_events():
            connection.next_event()
        pressed = time.monotonic()
        xtest.fake_input(connection, X.KeyPress, keycode)
        connection.flush()
        released = False
        while time.monotonic() - pressed < 1.5:
            if not released and time.monotonic() - pressed > 0.03:
                xtest.fake_input(connection, X.KeyRelease, keycode)
                connection.flush()
                released = True
            if not connection.pending_events():
                time.sleep(0.0002)
                continue
            area = connection.next_event().area
            if area.x < right and area.x + area.width > left and area.y < bottom and area.y + area.height > top:
                latencies.append(1000 * (time.monotonic() - pressed))
                break
        if not released:
            xtest.fake_input(connection, X.KeyRelease, keycode)
            connection.flush()
        # Past the refresh and the preview's patch of this key, when the preview is timed.
        time.sleep(1.0 if preview else 0.15)
    connection.damage_destroy(watch)
    connection.close()
    latencies.sort()
    if not latencies:
        return {"keys": 0}
    return {"median": round(latencies[len(latencies) // 2], 1), "max": round(latencies[-1], 1),
            "keys": len(latencies)}


# 2-set keys for "안녕 한글 ".
HANGUL_KEYS = ["d", "k", "s", "s", "u", "d", "space", "g", "k", "s", "r", "m", "f", "space"]


def share_input_method(display, home):
    """Lets a program started with `home` find the ibus-daemon serving the display, as Qt's
    ibus plugin looks for it: by the daemon's bus file in the home folder."""
    number = display.lstrip(":").split(".")[0]
    files = glob.glob(os.path.expanduser(f"~/.config/ibus/bus/*-unix-{number}"))
    if not files:
        raise RuntimeError(f"no ibus-daemon runs on {display}")
    folder = os.path.join(home, ".config", "ibus", "bus")
    os.makedirs(folder)
    for path in files:
        shutil.copy(path, folder)


def type_keys(args):
    delay = str(args.interval)
    if args.hangul:
        keys = [HANGUL_KEYS[n % len(HANGUL_KEYS)] for n in range(args.keys)]
        xdotool(args.display, "key", "--delay", delay, *keys)
    else:
        xdotool(args.display, "type", "--delay", delay, "x" * args.keys)


def measure(args, document, binary):
    home = tempfile.mkdtemp(prefix="tolvane-typing-home-")
    env = {**os.environ, "DISPLAY": args.display, "HOME": home}
    env.pop("QT_QPA_PLATFORM", None)
    if args.no_spelling:
        os.makedirs(os.path.join(home, ".tolvane"))
        with open(os.path.join(home, ".tolvane", "preferences.json"), "w") as preferences:
            json.dump({"spell_check": False}, preferences)
    if args.hangul:
        share_input_method(args.display, home)
        env.update({"QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus"})
    program = subprocess.Popen([binary, document], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = editor_window(args.display, program.pid)
        for attempt in range(20):  # a window just found may not take a move yet
            moved = subprocess.run(["xdotool", "windowmove", window, "0", "0"], capture_output=True,
                                   env={**os.environ, "DISPLAY": args.display})
            if moved.returncode == 0:
                break
            time.sleep(0.3)
        time.sleep(1)
        settle = wait_until_idle(program.pid)
        # A click in the middle of the editing area (the left half) puts the cursor there.
        xdotool(args.display, "mousemove", "--window", window, "300", "400", "click", "1")
        if args.hangul:  # the mode is shared by every window: back to Latin, then to Hangul
            xdotool(args.display, "key", "Escape", "shift+space")
        time.sleep(0.5)
        wait_until_idle(program.pid)
        runs = []
        for _ in range(args.runs):
            idle_before = thread_times(program.pid)
            time.sleep(2)
            idle_after = thread_times(program.pid)
            idle_rate = (total(idle_after) - total(idle_before)) / 2

            before = thread_times(program.pid)
            started = time.monotonic()
            type_keys(args)
            # The last key's release restarted the 200 ms timer: stop before the refresh, or
            # for a writer who pauses, after it as after every other key.
            time.sleep(0.05 if args.interval < 200 else args.interval / 1000)
            after = thread_times(program.pid)
            elapsed = time.monotonic() - started
            spent = total(after) - total(before) - idle_rate * elapsed
            by_kind = {}
            for key, seconds in after.items():
                by_kind[key[2]] = by_kind.get(key[2], 0) + seconds - before.get(key, 0)
            runs.append({
                "ms_per_key": round(1000 * spent / args.keys, 2),
                "idle_ms_per_s": round(1000 * idle_rate, 2),
                "threads_ms_per_key": {kind: round(1000 * seconds / args.keys, 2)
                                       for kind, seconds in sorted(by_kind.items(), key=lambda item: -item[1])
                                       if seconds > 0},
            })
            # Let the refresh and the view's reload run out before the next run.
            time.sleep(0.5)
            wait_until_idle(program.pid)
        try:
            latency = key_to_screen_ms(args.display, window, args.keys // 2)
        except Exception as error:  # the processor times above still count
            latency = {"error": repr(error)}
        result = {"document": os.path.basename(document), "bytes": os.path.getsize(document),
                  "settle_s": round(settle, 1), "interval_ms": args.interval, "runs": runs,
                  "key_to_screen_ms": latency}
        if args.preview_pixels:
            try:
                result["key_to_preview_ms"] = key_to_screen_ms(args.display, window, args.keys // 2, preview=True)
            except Exception as error:
                result["key_to_preview_ms"] = {"error": repr(error)}
        return result
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--display", required=True)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--no-module", action="store_true", help="run without the preview module")
    parser.add_argument("--no-spelling", action="store_true", help="with the spelling check off")
    parser.add_argument("--hangul", action="store_true", help="type Korean through the input method")
    parser.add_argument("--keys", type=int, default=60)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--interval", type=int, default=100, help="milliseconds between keys")
    parser.add_argument("--preview-pixels", action="store_true",
                        help="also time each key to the first drawing in the preview")
    parser.add_argument("documents", nargs="+")
    args = parser.parse_args()

    binary = os.path.abspath(args.binary)
    alone = None
    if args.no_module:
        alone = tempfile.mkdtemp(prefix="tolvane-no-module-")
        binary = shutil.copy(binary, alone)
    try:
        for document in args.documents:
            result = measure(args, os.path.abspath(document), binary)
            result["module"] = not args.no_module
            result["spelling"] = not args.no_spelling
            result["hangul"] = args.hangul
            print(json.dumps(result, ensure_ascii=False), flush=True)
    finally:
        if alone:
            shutil.rmtree(alone, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
