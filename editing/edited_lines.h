// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <limits>

class QTextDocument;

// The lines of a text that stayed as they were since a pass over it: its first `head` lines
// and its last `tail` lines. The lines between them may have changed, come or gone.
struct UnchangedLines {
    static constexpr int ALL = std::numeric_limits<int>::max();
    int head = ALL;
    int tail = ALL;

    // Takes in an edit that changed the lines from `first` through `last` of the text as it is
    // after the edit, a text of `lines` lines.
    void note_edit(int first, int last, int lines);
};

// Follows the edits of a document (lines are its blocks) for a pass that goes over only the
// lines they changed. A child of the document.
class EditedLines final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditedLines)

public:
    explicit EditedLines(QTextDocument *document);

    // The lines unchanged since the last call (all of them at the first), and from now on
    // every line again.
    UnchangedLines take();

private:
    void note_change(int position, int removed, int added);

    QTextDocument *_document;
    UnchangedLines _unchanged;
};
