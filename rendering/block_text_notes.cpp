// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/block_text_notes.h"

void BlockTextNotes::note_front_matter(std::size_t end)
{
    BlockText &text = block_texts.emplace_back();
    text.first = 0;
    text.last = end - 1;
}

// The info string, when there is one, stands on the opening fence's line.
void BlockTextNotes::note_code_block(const MD_BLOCK_CODE_DETAIL &code)
{
    if (code.fence_char == 0 || block_texts.empty())
        return;
    const bool first_text = block_texts.back().first == BlockText::NONE;
    if (!note_text(code.info.text, code.info.size) && first_text)
        block_texts.back().opens_with_fence = true;
}

void BlockTextNotes::note_table(const MD_BLOCK_TABLE_DETAIL &table)
{
    table_lines = int(table.head_row_count + 1 + table.body_row_count);
}

void BlockTextNotes::note_table_row()
{
    table_row_line = table_row_line < 0 ? 0 : table_row_line == 0 ? 2 : table_row_line + 1;
}

// The last leaf block of a top-level block decides how it ends.
void BlockTextNotes::note_block_end(MD_BLOCKTYPE type, const void *detail, int depth)
{
    if (block_texts.empty() || depth < 2)
        return;
    BlockText &block = block_texts.back();
    switch (type) {
    case MD_BLOCK_P:
    case MD_BLOCK_HTML:
    case MD_BLOCK_HR:
        block.closing = BlockText::Closing::AtText;
        break;
    case MD_BLOCK_CODE:
        block.fence = static_cast<const MD_BLOCK_CODE_DETAIL *>(detail)->fence_char;
        block.closing = block.fence != 0 ? BlockText::Closing::Fence : BlockText::Closing::AtText;
        break;
    case MD_BLOCK_H:
        block.closing = BlockText::Closing::Heading;
        break;
    case MD_BLOCK_TABLE:
        block.closing = BlockText::Closing::TableRows;
        table_row_line = -1;
        break;
    default: // containers and the parts of a table
        break;
    }
}
