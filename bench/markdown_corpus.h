// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Sizes of the benchmark documents, in UTF-8 bytes.
inline constexpr qsizetype SMALL_DOCUMENT = 100'000;
inline constexpr qsizetype MEDIUM_DOCUMENT = 1'000'000;
inline constexpr qsizetype LARGE_DOCUMENT = 10'000'000;

// A Markdown document of about `utf8_size` bytes, the same on every run and machine:
// headings, paragraphs with bold, italic, inline code, links and images, bulleted and
// numbered lists, quotes, fenced code blocks, tables and rules, in mixed Hangul and ASCII
// (about three characters for every four bytes, as in Korean notes and manuals).
QString generate_markdown(qsizetype utf8_size);

// The document of one of the sizes above, generated once per process.
const QString &benchmark_document(qsizetype utf8_size);

// A document of one line full of markup, about `utf8_size` bytes: "가나다 **굵게** abc "
// over and over, with no line break.
QString single_line_markdown(qsizetype utf8_size);
