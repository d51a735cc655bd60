// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/editing_area.h"

#include "editing/editing_text.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The first local file a drag brings, if the source lets it be copied. Anything else, text
// above all, is the text field's to insert.
std::optional<QString> dragged_file(const QDropEvent &event)
{
    if (!event.possibleActions().testFlag(Qt::CopyAction))
        return std::nullopt;
    for (const QUrl &url : event.mimeData()->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return std::nullopt;
}

// The file is taken as a copy: a source told it was moved would delete it.
void take_as_copy(QDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The text a key types, as the text field inserts it; empty for a key that types nothing.
QString typed_text(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return u"\n"_s;
    const QString text = event.text();
    return !text.isEmpty() && (text.front().isPrint() || text.front() == u'\t') ? text : QString();
}

} // namespace

EditingArea::EditingArea(QWidget *parent)
    : QPlainTextEdit(parent)
{
    _clock.start();
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { _cursor_line.follow(textCursor()); });
}

double EditingArea::top_line() const
{
    const int wrapped_line = verticalScrollBar()->value();
    const QTextBlock block = document()->findBlockByLineNumber(wrapped_line);
    if (!block.isValid())
        return 0;
    return block.blockNumber() + double(wrapped_line - block.firstLineNumber()) / std::max(block.lineCount(), 1);
}

void EditingArea::set_top_line(double line)
{
    const QTextBlock block =
        document()->findBlockByNumber(std::clamp(int(std::floor(line)), 0, document()->blockCount() - 1));
    // A block is laid out when first shown; its wrapped lines are counted only then.
    document()->documentLayout()->blockBoundingRect(block);
    const double within = std::clamp(line - block.blockNumber(), 0.0, 1.0);
    verticalScrollBar()->setValue(block.firstLineNumber() + int(std::lround(within * block.lineCount())));
}

QString EditingArea::composition() const
{
    return textCursor().block().layout()->preeditAreaText();
}

void EditingArea::commit(const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(this, &commit);
}

void EditingArea::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().isEmpty() || isReadOnly())
        QPlainTextEdit::inputMethodEvent(event);
    else
        type_in_steps(event->commitString(), event->replacementLength() > 0,
                      [this, event] { QPlainTextEdit::inputMethodEvent(event); });
    if (!event->commitString().isEmpty() || event->replacementLength() > 0)
        Q_EMIT committed();
}

// Qt would merge typed characters into one undo step only while the document counts as
// modified, and the window clears that mark after every change so that the next one is
// reported; syllables committed by an input method it never merges. The steps are made here.
void EditingArea::type_in_steps(QStringView typed, bool replaces_text, const std::function<void()> &insert)
{
    if (document()->availableUndoSteps() != _undo_steps_after_typing || document()->availableRedoSteps() > 0)
        _runs.end();
    QTextCursor step = textCursor();
    if (_runs.joins(step.selectionStart(), step.hasSelection() || replaces_text, typed, _clock.elapsed()))
        step.joinPreviousEditBlock();
    else
        step.beginEditBlock();
    insert();
    step.endEditBlock();
    _undo_steps_after_typing = document()->availableUndoSteps();
    // The block's layout comes only now.
    ensureCursorVisible();
}

void EditingArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) {
        redo();
        event->accept();
        return;
    }
    const QString typed = isReadOnly() ? QString() : typed_text(*event);
    if (typed.isEmpty())
        QPlainTextEdit::keyPressEvent(event);
    else
        type_in_steps(typed, false, [this, event] { QPlainTextEdit::keyPressEvent(event); });
}

void EditingArea::keyReleaseEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    Q_EMIT key_released();
}

void EditingArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (dragged_file(*event))
        take_as_copy(event);
    else
        QPlainTextEdit::dragEnterEvent(event);
}

void EditingArea::dragMoveEvent(QDragMoveEvent *event)
{
    // Not passed on: the text field would move the cursor to follow a drag it cannot insert.
    if (dragged_file(*event))
        take_as_copy(event);
    else
        QPlainTextEdit::dragMoveEvent(event);
}

void EditingArea::dropEvent(QDropEvent *event)
{
    const std::optional<QString> file = dragged_file(*event);
    if (!file) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    take_as_copy(event);
    Q_EMIT file_dropped(*file);
}

QString EditingArea::text() const
{
    return from_editing_text(document()->toRawText());
}

QMimeData *EditingArea::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(from_editing_text(textCursor().selectedText()));
    return data;
}

// Plain text only, with its line ends read as a file's are.
void EditingArea::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    QString text = source->text();
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QTextCursor cursor = textCursor();
    insert_document_text(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void insert_document_text(QTextCursor &cursor, const QString &text)
{
    cursor.insertText(to_editing_text(text));
}
