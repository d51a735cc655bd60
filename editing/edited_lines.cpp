// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/edited_lines.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

void UnchangedLines::note_edit(int first, int last, int lines)
{
    head = std::min(head, first);
    tail = std::min(tail, lines - 1 - last);
}

EditedLines::EditedLines(QTextDocument *document)
    : QObject(document)
    , _document(document)
{
    // A document reports its changes only once it has a layout.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, &EditedLines::note_change);
}

UnchangedLines EditedLines::take()
{
    return std::exchange(_unchanged, UnchangedLines());
}

// The edit lies in the blocks from the one where it begins through the one where its added text
// ends; a removal that joined blocks leaves the joined block there.
void EditedLines::note_change(int position, int /*removed*/, int added)
{
    const int lines = _document->blockCount();
    const QTextBlock last = _document->findBlock(position + added);
    _unchanged.note_edit(_document->findBlock(position).blockNumber(), last.isValid() ? last.blockNumber() : lines - 1,
                         lines);
}
