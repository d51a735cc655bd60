// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"
#include "rendering/table_ends.h"

#include <string_view>
#include <vector>

// What the renderer saw of one top-level block: where its text lies in the text md4c read, and
// the lines around that text that its first and last leaf blocks hold without any text in them.
struct BlockText {
    static constexpr std::size_t NONE = std::size_t(-1);

    // How the last leaf block reaches past the line of its last text.
    enum class Closing {
        AtText,   // a paragraph, raw HTML, indented code, a rule
        Fence,    // fenced code: the closing fence, after blank lines of code
        Heading,  // a setext heading's underline, when the heading is not an ATX one
        TableRows // the rows of a table after the one with the last text
    };

    std::size_t first = NONE; // offset of the first byte of text, NONE when the block has none
    std::size_t last = NONE;  // offset of the last byte of text
    // The first leaf block is fenced code whose opening fence holds no text the renderer saw.
    bool opens_with_fence = false;
    int lines_before_first = 0; // a table's lines above the row of its first text
    Closing closing = Closing::AtText;
    char fence = 0; // the character of the closing fence looked for: '`' or '~'

    int lines_after_last = 0; // a table's lines below the row of its last text
};

// Sets the first and last line (counted from 0, as the editing area counts its blocks) of each
// top-level block in `text`, the text as the writer has it. `seen` has one entry for each block,
// its offsets in the text md4c read: `text` with the `inserted` lines put in. Line breaks are
// those md4c knows: CR LF, CR and LF. Blank lines between blocks belong to none; the lines that
// hold no block (link reference definitions, a container's empty last line) go with a neighbour.
void place_blocks_in_lines(std::string_view text, const std::vector<InsertedLine> &inserted,
                           const std::vector<BlockText> &seen, QList<BodyBlock> &blocks);
