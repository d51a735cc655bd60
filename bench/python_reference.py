# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The reference measurements: Python's re with the eleven highlighting patterns, and
Python-Markdown with the extensions the preview's options correspond to, on the benchmark
documents. Writes the timings as JSON.

Usage: python_reference.py DOCUMENT_FOLDER OUTPUT.json
"""

import json
import platform
import re
import statistics
import sys
import time
from pathlib import Path

import markdown

# The patterns as the highlighting rules are written, in the order of the pass.
PATTERNS = [
    ("h1", r"^# .*$", re.MULTILINE),
    ("h2", r"^## .*$", re.MULTILINE),
    ("h3", r"^#{3,6} .*$", re.MULTILINE),
    ("fence", r"^```.*?^```", re.MULTILINE | re.DOTALL),
    ("quote", r"^> .*$", re.MULTILINE),
    ("list", r"^\s*([-*+]|\d+\.)\s+", re.MULTILINE),
    ("hr", r"^(-{3,}|\*{3,})$", re.MULTILINE),
    ("bold", r"\*\*[^*\n]+\*\*", 0),
    ("italic", r"(?<!\*)\*[^*\n]+\*(?!\*)", 0),
    ("code", r"`[^`\n]+`", 0),
    ("link", r"\[[^\]\n]+\]\([^)\n]+\)", 0),
]

EXTENSIONS = ["fenced_code", "tables", "nl2br", "sane_lists"]


def timed(action, repeats):
    """The mean and the minimum of `repeats` runs, in milliseconds, and the last result."""
    times = []
    result = None
    for _ in range(repeats):
        start = time.perf_counter()
        result = action()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.mean(times), min(times), result


def match_all(compiled, text):
    return [[match.span() for match in pattern.finditer(text)] for pattern in compiled]


def measure(path):
    text = path.read_text(encoding="utf-8")
    size = path.stat().st_size
    compiled = [re.compile(pattern, flags) for _, pattern, flags in PATTERNS]
    re_repeats = 20 if size <= 100_000 else 5 if size <= 1_000_000 else 2
    re_mean, re_min, matches = timed(lambda: match_all(compiled, text), re_repeats)
    converter = markdown.Markdown(extensions=EXTENSIONS)

    def convert():
        converter.reset()
        return converter.convert(text)

    markdown_repeats = 5 if size <= 100_000 else 2 if size <= 1_000_000 else 1
    markdown_mean, markdown_min, _ = timed(convert, markdown_repeats)
    return {
        "bytes": size,
        "characters": len(text),
        "re_mean_ms": re_mean,
        "re_min_ms": re_min,
        "re_ranges": sum(len(spans) for spans in matches),
        "markdown_mean_ms": markdown_mean,
        "markdown_min_ms": markdown_min,
    }


def main():
    folder, output = Path(sys.argv[1]), Path(sys.argv[2])
    documents = sorted(folder.glob("document-*.md"), key=lambda path: path.stat().st_size)
    results = {
        "python": platform.python_version(),
        "markdown": markdown.__version__,
        "documents": [],
    }
    for document in documents:
        print(f"python reference: {document.name}", file=sys.stderr)
        results["documents"].append(measure(document))
    output.write_text(json.dumps(results, indent=2), encoding="utf-8")


if __name__ == "__main__":
    main()
