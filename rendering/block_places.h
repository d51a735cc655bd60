// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <QList>

// A place in a document as both panes know it: a fraction of the way through one top-level
// block (its lines in the text, its box in the page), or through the space after it (the
// blank lines below it in the text, its margin in the page) up to the next block or the end.
// Panes that lay the blocks out differently agree on such a place, where they would not on a
// line or a pixel.
struct BlockPlace {
    qsizetype block = -1; // -1: the space before the first block
    bool after = true;    // in the space after the block rather than in the block
    double fraction = 0;  // from 0 to 1
    int lines = 0;        // that the block or space spans in the text, when known

    friend bool operator==(const BlockPlace &, const BlockPlace &) = default;
};

// The place of a line of the text, with a fraction of a line, in a text of `line_count` lines.
BlockPlace place_of_line(const QList<BodyBlock> &blocks, double line, int line_count);

// The line, with a fraction, at a place (whose `lines` it does not need).
double line_of_place(const QList<BodyBlock> &blocks, const BlockPlace &place, int line_count);
