// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <QList>
#include <QString>

#include <vector>

// A heading of the document as its outline lists it.
struct OutlineHeading {
    int level = 1;  // 1 to 6
    QString text;   // as the page shows it, without markup
    int line = 0;   // the line of the text it begins on, counted from 0

    friend bool operator==(const OutlineHeading &, const OutlineHeading &) = default;
};

// The headings among the top-level blocks of a body fragment, in order. They are the
// converter's own: a "#" line in a code block is none, a setext heading is one.
QList<OutlineHeading> outline_headings(const HtmlBody &body);

// The headings of a document's fragment, kept from one conversion to the next: after a
// conversion of the changes only the blocks that changed are read, so that a refresh costs the
// same however many blocks the document has.
class DocumentOutline final
{
public:
    // Brings the headings to `body`, the fragment converted after the one given last.
    void update(const HtmlBody &body);
    const QList<OutlineHeading> &headings() const { return _headings; }

private:
    void replace_blocks(const HtmlBody &body, const BlockChange &change);

    QList<OutlineHeading> _headings;
    std::vector<qsizetype> _blocks; // the top-level block of each heading
};

// The heading whose section holds `line`: the last one that begins on it or before; -1 when
// the line stands before the first heading.
qsizetype heading_holding_line(const QList<OutlineHeading> &headings, int line);
