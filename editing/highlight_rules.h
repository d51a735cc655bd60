// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One styled range of the highlighting pass: offsets are UTF-16 positions in the text, half-open.
struct HighlightRange {
    QString tag;
    qsizetype start;
    qsizetype end;
};

// One highlighting rule: the style tag it gives and the matcher that finds its ranges.
// A matcher appends its matches in text order; the matches of one rule never overlap
// and are never empty.
struct HighlightRule {
    QString tag;
    void (*find_matches)(QStringView text, QList<HighlightRange> &out);
};

// The eleven rules in the order of the pass: h1, h2, h3, fence, quote, list, hr,
// bold, italic, code, link.
const QList<HighlightRule> &highlight_rules();

// Every range of the pass, rule by rule in pass order, and within a rule in text order.
QList<HighlightRange> find_highlight_ranges(const QString &text);

// What a pass over some lines of a text needs to know to give what a pass over the whole text
// gives. Every rule's range lies on one line, except a list's and a fence's. A list's range
// passes a line end only over white space: before its marker, or after a marker that ends its
// line. A fence's range pairs fence lines in the order of the whole text.

// Whether no list range reaches past the end of `line` (without its line break): it holds
// something else than white space and a list marker that ends it.
bool ends_list_ranges(QStringView line);
// Whether `line` is a fence line: one that the fence rule pairs.
bool is_fence_line(QStringView line);
