// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/cursor_line_shaping.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace {

void drop_glyphs(const QTextBlock &block)
{
    QTextLayout *layout = block.layout();
    layout->setCacheEnabled(false);
    if (layout->lineCount() == 0)
        return; // not laid out: it holds nothing
    // The same lines come back, and the glyphs go as they do after any layout.
    layout->clearLayout();
    block.document()->documentLayout()->blockBoundingRect(block);
}

} // namespace

void CursorLineShaping::follow(const QTextCursor &cursor)
{
    const QTextBlock line = cursor.block();
    if (!line.isValid())
        return;
    std::array<QTextBlock, 3> beside{line.previous(), line, line.next()};
    const auto end = std::remove_if(beside.begin(), beside.end(), [](const QTextBlock &block) { return !block.isValid(); });
    const auto kept_here = [&](const QTextCursor &kept) {
        return !kept.isNull() && kept.document() == cursor.document();
    };
    const bool same = std::equal(_kept.cbegin(), _kept.cend(), beside.begin(), end, [&](const QTextCursor &kept, const QTextBlock &block) {
        return kept_here(kept) && kept.block() == block;
    });
    if (!same) {
        // A line that went leaves its tracking cursor in a neighbour: dropping what that one
        // holds does no harm either.
        for (const QTextCursor &kept : _kept) {
            if (kept_here(kept) && std::find(beside.begin(), end, kept.block()) == end)
                drop_glyphs(kept.block());
        }
        _kept.clear();
        for (auto block = beside.begin(); block != end; ++block)
            _kept.emplace_back(*block);
    }
    // Set again each time: lines that join keep the layout of the first, which may not have it.
    for (auto block = beside.begin(); block != end; ++block)
        block->layout()->setCacheEnabled(true);
}
