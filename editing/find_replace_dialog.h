// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class EditingArea;
class QCheckBox;
class QLineEdit;
class StyleLayer;

// Finds and replaces literal text in one editing area. The current match carries the style
// "find_match", which lives in the area's style layer, not in the dialog: it outlasts a
// dialog closed by the window's close control and is replaced by a dialog opened later.
// Not modal: the user may go on editing while it is open, and every search starts at the
// insertion cursor of that moment. Return anywhere in it runs Find Next; Escape and "닫기"
// clear the mark and close; the window's close control closes and leaves the mark. It
// deletes itself once closed.
class FindReplaceDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindReplaceDialog)

public:
    // Defines "find_match" in styles, above every style defined before it.
    FindReplaceDialog(EditingArea *editor, StyleLayer *styles, QWidget *owner);

    void clear_marks();
    // Marks the next match from the insertion cursor, wrapping once to the start, and moves
    // the cursor to its end without selecting anything.
    void find_next();
    // Replaces whatever the mark covers, then finds on.
    void replace_one();
    // Rewrites the whole text in one edit, a single undo step.
    void replace_all();

Q_SIGNALS:
    void status_reported(const QString &text);
    // Replace All has rewritten the text; a single Replace does not report itself.
    void all_replaced();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build_layout();
    void close_clearing_marks();

    EditingArea *_editor;
    StyleLayer *_styles;
    QLineEdit *_find_text = nullptr;
    QLineEdit *_replacement = nullptr;
    QCheckBox *_match_case = nullptr;
};
