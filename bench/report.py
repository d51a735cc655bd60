# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints the benchmark figures next to the Python references, with their ratios and the
targets, as Markdown tables, and plots the refresh time against the document size.

Usage: report.py RESULTS_FOLDER PLOT.png
The folder holds benchmarks.json (Google Benchmark), python.json (python_reference.py)
and html_view.jsonl (bench_html_view, one line per document).
"""

import json
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SIZES = {100_000: "100 KB", 1_000_000: "1 MB", 10_000_000: "10 MB"}
EDIT_TARGET_MS = 16
LOADED_TARGET_MS = 50
KEYSTROKE_TARGET_MS = 1
RULES_RATIO_TARGET = 10


def load_benchmarks(path):
    """{(benchmark name, document size): result}, times in milliseconds."""
    results = {}
    for run in json.loads(path.read_text())["benchmarks"]:
        if run.get("run_type") == "aggregate":
            continue
        name, size = run["name"].split("/")[:2]
        assert run["time_unit"] == "ms"
        results[(name.removeprefix("BM_"), int(size))] = run
    return results


def nearest_size(size):
    return min(SIZES, key=lambda nominal: abs(nominal - size))


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def ms(value):
    return f"{value:.3f}" if value < 1 else f"{value:.1f}" if value < 100 else f"{value:.0f}"


def report(results, python, views):
    sections = []
    rows = []
    for document in python["documents"]:
        size = nearest_size(document["bytes"])
        rules = results[("rule_matching", size)]
        conversion = results[("conversion", size)]
        rows.append([
            SIZES[size],
            f"{document['characters']:,}",
            ms(rules["real_time"]),
            ms(document["re_mean_ms"]),
            f"{document['re_mean_ms'] / rules['real_time']:.1f}x",
            f"{int(rules['ranges']):,} / {document['re_ranges']:,}",
            ms(conversion["real_time"]),
            ms(results[("md4c_parse_alone", size)]["real_time"]),
            ms(document["markdown_mean_ms"]),
            f"{document['markdown_mean_ms'] / conversion['real_time']:.0f}x",
        ])
    sections.append("### Against the Python references (same documents, same run)\n\n" + table(
        ["document", "characters", "rules (ms)", "Python re (ms)", "ratio",
         "ranges (ours / re)", "conversion (ms)", "of it md4c's parser alone (ms)",
         "Python-Markdown (ms)", "ratio"], rows))

    rows = []
    for size, label in SIZES.items():
        rows.append([
            label,
            ms(results[("replace_ranges_after_edit", size)]["real_time"]),
            ms(results[("replace_ranges_all_new", size)]["real_time"]),
            ms(results[("page_building", size)]["real_time"]),
            ms(results[("window_refresh_after_edit", size)]["median_ms"]),
            ms(results[("window_refresh_after_edit", size)]["max_ms"]),
            ms(results[("window_refresh_after_edit", size)]["md4c_alone_median_ms"]),
            ms(results[("open_document", size)]["refresh_median_ms"]),
            ms(results[("open_document", size)]["load_median_ms"]),
            ms(results[("keystroke", size)]["without_paint_median_ms"]),
            ms(results[("keystroke", size)]["median_ms"]),
            ms(results[("keystroke", size)]["max_ms"]),
        ])
    sections.append(
        "### The editor window (offscreen, plain-text preview), milliseconds\n\n"
        f"Targets: refresh after an edit {EDIT_TARGET_MS} ms and after loading {LOADED_TARGET_MS} ms "
        f"at 1 MB, keystroke {KEYSTROKE_TARGET_MS} ms.\n\n" + table(
            ["document", "ranges, after edit", "ranges, all new", "page", "refresh after edit (median)",
             "(max)", "md4c's parser alone, same moments", "first refresh after loading", "loading",
             "keystroke", "with its repaint", "(max)"],
            rows))

    single = ("single_line_open_document", 1_000_000)
    if single in results:
        refresh = results[("single_line_refresh_after_edit", 1_000_000)]
        keystroke = results[("single_line_keystroke", 1_000_000)]
        sections.append(
            "### A document of one line of 1 MB (offscreen, plain-text preview), milliseconds\n\n" + table(
                ["loading", "first refresh after loading", "refresh after edit (median)", "(max)",
                 "md4c's parser alone, same moments", "keystroke", "with its repaint", "(max)"],
                [[ms(results[single]["load_median_ms"]), ms(results[single]["refresh_median_ms"]),
                  ms(refresh["median_ms"]), ms(refresh["max_ms"]), ms(refresh["md4c_alone_median_ms"]),
                  ms(keystroke["without_paint_median_ms"]), ms(keystroke["median_ms"]),
                  ms(keystroke["max_ms"])]]))

    if views:
        rows = []
        for view in views:
            rows.append([
                SIZES[nearest_size(view["bytes"])],
                ms(view["open_ms"]),
                ms(view["first_refresh_ms"]),
                ms(view["edit_refresh_median_ms"]),
                ms(view["edit_refresh_max_ms"]),
                ms(view["md4c_alone_median_ms"]),
                ms(view["first_view_load_ms"]),
                ms(view["last_edit_view_load_ms"]),
                f"{view['peak_rss_sum_mib']:.0f}",
                f"{view['pss_sum_mib']:.0f}",
                str(view["processes"]),
            ])
        sections.append(
            "### The program with its HTML view, milliseconds and MiB\n\n" + table(
                ["document", "open", "first refresh", "refresh after edit (median)", "(max)",
                 "md4c's parser alone, same moments",
                 "view's first load", "view's load after an edit", "peak RSS, all processes",
                 "PSS, all processes", "processes"], rows))
    return "\n\n".join(sections)


def plot(results, views, path):
    sizes = list(SIZES)
    megabytes = [size / 1_000_000 for size in sizes]
    figure, axes = plt.subplots(figsize=(7.5, 4.8), dpi=120)
    axes.plot(megabytes, [results[("window_refresh_after_edit", s)]["median_ms"] for s in sizes], "o-",
              label="after a one-character edit (plain-text preview)")
    axes.plot(megabytes, [results[("open_document", s)]["refresh_median_ms"] for s in sizes], "s-",
              label="first refresh after loading (plain-text preview)")
    if views:
        view_sizes = [view["bytes"] / 1_000_000 for view in views]
        axes.plot(view_sizes, [view["edit_refresh_median_ms"] for view in views], "o--",
                  label="after a one-character edit (HTML view)")
        axes.plot(view_sizes, [view["first_refresh_ms"] for view in views], "s--",
                  label="first refresh after loading (HTML view)")
    axes.axhline(EDIT_TARGET_MS, color="grey", linestyle=":", linewidth=1)
    axes.axhline(LOADED_TARGET_MS, color="grey", linestyle=":", linewidth=1)
    axes.text(megabytes[0], EDIT_TARGET_MS * 1.08, f"{EDIT_TARGET_MS} ms", color="grey", fontsize=8)
    axes.text(megabytes[0], LOADED_TARGET_MS * 1.08, f"{LOADED_TARGET_MS} ms", color="grey", fontsize=8)
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xticks(megabytes, [SIZES[size] for size in sizes])
    axes.set_xlabel("document size (UTF-8)")
    axes.set_ylabel("refresh on the user-interface thread (ms)")
    axes.set_title("Refresh time against document size")
    axes.grid(True, which="both", linewidth=0.3)
    axes.legend(fontsize=8)
    figure.tight_layout()
    figure.savefig(path)


def main():
    folder, plot_path = Path(sys.argv[1]), Path(sys.argv[2])
    results = load_benchmarks(folder / "benchmarks.json")
    python = json.loads((folder / "python.json").read_text())
    views_path = folder / "html_view.jsonl"
    views = [json.loads(line) for line in views_path.read_text().splitlines() if line.strip()] \
        if views_path.exists() else []
    text = report(results, python, views)
    (folder / "report.md").write_text(text + "\n", encoding="utf-8")
    print(text)
    plot(results, views, plot_path)
    print(f"\nplot: {plot_path}")


if __name__ == "__main__":
    main()
