# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plots the time from the refresh timer to the changed pixels against the document size,
before and after, from two files of bench_preview_paint's JSON lines.

Usage: plot_preview_paint.py BEFORE.jsonl AFTER.jsonl PLOT.png
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def load(path):
    runs = [json.loads(line) for line in open(path) if line.startswith("{")]
    return sorted(runs, key=lambda run: run["bytes"])


def main(before_path, after_path, plot_path):
    figure, axes = plt.subplots(figsize=(6.4, 4.2))
    for path, label, marker in ((before_path, "reload of the page (before)", "s"),
                                (after_path, "changed blocks patched (after)", "o")):
        runs = load(path)
        axes.plot([run["bytes"] / 1e6 for run in runs],
                  [run["timer_to_paint_median_ms"] / 1000 for run in runs],
                  marker=marker, label=label)
    axes.plot([1, 10], [0.1, 0.7], "kx", label="targets (1 MB, 10 MB)")
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("document (MB of Markdown)")
    axes.set_ylabel("refresh timer to changed pixels (s, median)")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(plot_path, dpi=100)


if __name__ == "__main__":
    main(*sys.argv[1:4])
