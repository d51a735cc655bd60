// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/counts_label.h"

#include "editing/text_counts.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

CountsLabel::CountsLabel(QPlainTextEdit *editor, QWidget *parent)
    : QLabel(parent)
    , _editor(editor)
    , _counts(new DocumentCounts(editor->document()))
{
    setObjectName(u"counts"_s);
    setAccessibleName(u"문서 통계"_s);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(8, 4, 8, 4);
    setTextFormat(Qt::PlainText);
    connect(_counts, &DocumentCounts::changed, this, &CountsLabel::schedule_update);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &CountsLabel::schedule_update);
    connect(editor, &QPlainTextEdit::selectionChanged, this, &CountsLabel::schedule_update);
    show_counts();
}

// The several notifications of one edit make one update. It is posted, not timed: posted
// calls run before the window's repaint, which Qt posts at a lower priority, so the label is
// painted in the same pass as the edited line instead of in a second pass of its own.
void CountsLabel::schedule_update()
{
    if (std::exchange(_update_posted, true))
        return;
    QMetaObject::invokeMethod(this, &CountsLabel::show_counts, Qt::QueuedConnection);
}

void CountsLabel::show_counts()
{
    _update_posted = false;
    const QTextCursor cursor = _editor->textCursor();
    const QTextBlock block = cursor.block();
    const int column = character_column(block.text(), cursor.positionInBlock());
    const bool selection = cursor.hasSelection();
    const TextCounts counts =
        selection ? _counts->of_range(cursor.selectionStart(), cursor.selectionEnd()) : _counts->total();
    const QString text = counts_text(block.blockNumber() + 1, column, counts, selection);
    if (text == this->text())
        return;
    setText(text);
    // A label with a name of its own tells its text as its description.
    setAccessibleDescription(text);
    // Fixed in size, the label repaints without laying the status bar out again at every key.
    // It only grows, so that the counts stand still while their digits change: a text no
    // longer than the longest so far has fitted before (digits are all of one width).
    if (text.size() <= _longest)
        return;
    _longest = text.size();
    const QSize needed = sizeHint();
    setFixedSize(std::max(needed.width(), minimumWidth()), needed.height());
}
