// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Literal find and replace over a text. Offsets are UTF-16 positions into the text; the find
// text has no pattern syntax, and an empty one finds nothing.
//
// Both compare whole code points (a lone surrogate stands for itself), so a match never starts
// or ends inside a surrogate pair. Ignoring letter case, two code points are equal when their
// simple case foldings are: Σ, σ and ς match each other, as do ß and ẞ, and K, k and the
// Kelvin sign; İ and ı match only themselves, and ß does not match "ss" (a folding that changes
// the length, like the ligature ﬁ to "fi", is not made). A match spans as many UTF-16 units as
// the find text in either mode.

// The start of the first match that begins at or after from (0 <= from).
std::optional<qsizetype> find_forward(QStringView text, QStringView needle, qsizetype from,
                                      bool case_sensitive);

struct Match {
    qsizetype start;
    qsizetype end;
};

// The first match at or after the insertion cursor, or failing that the first of the text.
std::optional<Match> find_next(QStringView text, QStringView needle, qsizetype cursor,
                               bool case_sensitive);

struct ReplaceAllResult {
    QString text;
    qsizetype count;
};

// Replaces the leftmost non-overlapping matches, scanning from the start, each by replacement
// character for character. Without a match the text comes back unchanged with a count of 0.
ReplaceAllResult replace_all(QStringView text, QStringView needle, QStringView replacement,
                             bool case_sensitive);

// The position of offset as "line.column": the line from 1, the column from 0 in code points.
QString line_column(QStringView text, qsizetype offset);
