// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/cursor_line_shaping.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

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
    const QTextBlock block = cursor.block();
    if (!block.isValid())
        return;
    if (_line.isNull() || _line.document() != cursor.document() || _line.block() != block) {
        // If the line left went, the tracking cursor stands in a neighbour: dropping what that
        // one holds does no harm either.
        if (!_line.isNull() && _line.document() == cursor.document())
            drop_glyphs(_line.block());
        _line = QTextCursor(block);
    }
    // Set again each time: lines that join keep the layout of the first, which may not have it.
    block.layout()->setCacheEnabled(true);
}
