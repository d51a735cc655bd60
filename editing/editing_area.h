// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/cursor_line_shaping.h"
#include "editing/typing_runs.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <functional>

class QTextCursor;

// Inserts a document's own characters at the cursor, in place of its selection, as the
// editing area holds them (see editing_text.h).
void insert_document_text(QTextCursor &cursor, const QString &text);

// The editing area of a window: a plain-text editor that reports every key release and
// every dropped file, and redoes on Ctrl+Y on every platform.
class EditingArea final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditingArea)

public:
    explicit EditingArea(QWidget *parent = nullptr);

    // The whole text, exactly as typed or read: line breaks as LF, no-break spaces, line
    // and paragraph separators kept (toPlainText() would turn them into spaces and line
    // breaks). Positions in it are positions in the document.
    QString text() const;

    // The text an input method is composing (a Hangul syllable), shown but not yet part of
    // the text; empty when there is none.
    QString composition() const;
    // Puts `text` into the text as the input method would commit it, in place of any
    // composition shown.
    void commit(const QString &text);

    // The line (block) at the top of the view, with the fraction of its wrapped lines scrolled
    // past. Unlike the scroll bar, which counts wrapped lines as far as they are laid out, it
    // names the same place in a text laid out anew.
    double top_line() const;
    void set_top_line(double line);

Q_SIGNALS:
    // The input method has changed the text: put a syllable into it, or taken some out.
    void committed();
    void key_released();
    // A local file was dropped; the text was left alone. Of several, the first is reported.
    void file_dropped(const QString &path);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    // Text leaves and enters through the clipboard and drags with its own characters.
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Lets the text field insert what was typed (by `insert`) as part of the undo step of the
    // typing before it, or as a step of its own: see TypingRuns.
    void type_in_steps(QStringView typed, bool replaces_text, const std::function<void()> &insert);

    TypingRuns _runs;
    CursorLineShaping _cursor_line;
    QElapsedTimer _clock;
    int _undo_steps_after_typing = -1; // any other change, undo and redo among them, moves it
};
