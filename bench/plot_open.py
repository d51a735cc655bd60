# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plots what opening a document costs against the document size, before and after, from two
files of bench_open's JSON lines: the wall time from the start until every process was idle,
the longest time the event loop was held once the window was shown (how long a key typed then
waited), and the user-interface thread's processor time until every process was idle. Several
runs of one size are shown as their median.

Usage: plot_open.py BEFORE.jsonl AFTER.jsonl PLOT.png
"""

import json
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def load(path):
    by_size = {}
    for line in open(path):
        if line.startswith("{"):
            run = json.loads(line)
            by_size.setdefault(run["bytes"], []).append(run)
    sizes = sorted(by_size)
    megabytes = [size / 1e6 for size in sizes]
    gap = [statistics.median(run["longest_loop_gap_after_shown_ms"] for run in by_size[size]) for size in sizes]
    thread = [statistics.median(run["idle"]["ui_thread_ms"] for run in by_size[size]) for size in sizes]
    idle = [statistics.median(run["idle"]["wall_ms"] / 1000 for run in by_size[size]) for size in sizes]
    return megabytes, gap, thread, idle


def main(before_path, after_path, plot_path):
    figure, (waited, held, busy) = plt.subplots(1, 3, figsize=(15, 4))
    for label, path, style in (("before", before_path, "o--"), ("after", after_path, "s-")):
        megabytes, gap, thread, idle = load(path)
        waited.plot(megabytes, idle, style, label=label)
        held.plot(megabytes, gap, style, label=label)
        busy.plot(megabytes, thread, style, label=label)
    waited.set(title="open to every process idle", xlabel="document (MB)", ylabel="s")
    held.set(title="longest hold of the event loop after the window shows", xlabel="document (MB)", ylabel="ms")
    busy.set(title="user-interface thread, open to idle", xlabel="document (MB)", ylabel="ms of processor time")
    for axes in (waited, held, busy):
        axes.grid(True, alpha=0.3)
        axes.legend()
    figure.tight_layout()
    figure.savefig(plot_path, dpi=100)


if __name__ == "__main__":
    main(*sys.argv[1:4])
