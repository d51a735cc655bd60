// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// A block directly under the document (a paragraph, a heading, a whole list or table), as an
// HTML body fragment holds it: from where the block before it ends up to `end`, its closing
// tag and line break included.
struct BodyBlock {
    qsizetype end = 0; // in bytes from the start of the fragment
    // Holds HTML written in the document itself. Parsed on its own, such a block may give
    // other elements than in the whole page (an unclosed tag reaches into the blocks after it).
    bool raw_html = false;
    // The lines of the text the block was written on, counted from 0: its first and its last,
    // blank lines around it left out.
    int first_line = 0;
    int last_line = 0;

    friend bool operator==(const BodyBlock &, const BodyBlock &) = default;
};

// Where a fragment's top-level blocks differ from those of the fragment converted before it:
// the `removed` blocks from `first` on gave way to `added` new ones, and the lines of every
// block after them moved by `line_shift`. Every other block is byte for byte as it was.
struct BlockChange {
    qsizetype first = 0;
    qsizetype removed = 0;
    qsizetype added = 0;
    int line_shift = 0;

    friend bool operator==(const BlockChange &, const BlockChange &) = default;
};

// An HTML body fragment in UTF-8 and its top-level blocks, in order: together they cover the
// whole fragment.
struct HtmlBody {
    QByteArray html;
    QList<BodyBlock> blocks;
    // Counts the conversions of a text that keeps its fragment up to date (ChangedBlocks): each
    // is one more than the one before it, from 1.
    quint64 version = 0;
    // Known after a conversion of the changes only, from the conversion before it; nothing when
    // any block may differ.
    std::optional<BlockChange> change;
};

// How the blocks of one conversion of a text differ from those of an earlier one, the
// conversion numbered `from`.
struct PageChange {
    quint64 from = 0;
    BlockChange blocks;

    friend bool operator==(const PageChange &, const PageChange &) = default;
};

// A preview page: the head of every preview page (preview_page.h), the body fragment in UTF-8
// with its top-level blocks, and the end of the page. The fragment is the conversion's own,
// shared: a page costs no copy of it.
struct PreviewPage {
    QByteArray body;
    QList<BodyBlock> blocks;
    quint64 version = 0; // that of the conversion it shows; 0 for a page of no conversion
    std::optional<PageChange> change;
};
