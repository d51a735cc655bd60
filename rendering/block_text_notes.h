// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/block_lines.h"

#include <md4c.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Where the text of each top-level block lies in the text md4c reads, noted from md4c's
// callbacks as the renderer receives them; md4c hands over pointers into that text for all text
// but the line breaks and indents it makes up itself. place_blocks_in_lines turns the notes
// into lines.
class BlockTextNotes final {
public:
    explicit BlockTextNotes(std::string_view markdown)
        : markdown(markdown)
    {
    }

    // A block directly under the document begins.
    void begin_block() { block_texts.emplace_back(); }
    // The front matter, the first top-level block, on its bytes up to `end`.
    void note_front_matter(std::size_t end);
    // Whether the text lies in what md4c reads; if so, it counts for the lines of the block.
    bool note_text(const char *text, std::size_t size);
    void note_code_block(const MD_BLOCK_CODE_DETAIL &code);
    void note_table(const MD_BLOCK_TABLE_DETAIL &table);
    void note_table_row();
    // A block ends at `depth` (the document is at depth 1 and its own blocks at depth 2).
    void note_block_end(MD_BLOCKTYPE type, const void *detail, int depth);

    const std::vector<BlockText> &blocks() const { return block_texts; }

private:
    std::string_view markdown;
    std::vector<BlockText> block_texts;
    // In a table: its lines, and the line of the row being written (the header's is 0, the
    // delimiter row's 1); -1 outside one.
    int table_lines = 0;
    int table_row_line = -1;
};

// Inline: it runs for every piece of text md4c hands over.
inline bool BlockTextNotes::note_text(const char *text, std::size_t size)
{
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    const auto begin = reinterpret_cast<std::uintptr_t>(markdown.data());
    if (size == 0 || block_texts.empty() || at < begin || at - begin >= markdown.size())
        return false;
    BlockText &block = block_texts.back();
    const std::size_t offset = at - begin;
    if (block.first == BlockText::NONE) {
        block.first = offset;
        block.lines_before_first = std::max(table_row_line, 0);
    }
    block.last = std::max(block.last == BlockText::NONE ? 0 : block.last, offset + size - 1);
    if (table_row_line >= 0)
        block.lines_after_last = table_lines - 1 - table_row_line;
    return true;
}
