// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The formatting commands: each works its edit out on the text and applies it to the
// editing area as one undo step.
#include "app/editor_window.h"

#include "editing/editing_area.h"
#include "editing/formatting.h"
#include "editing/link_dialog.h"

namespace {

EditingState editing_state(const EditingArea &editor)
{
    const QTextCursor cursor = editor.textCursor();
    return {editor.text(), cursor.anchor(), cursor.position()};
}

void apply_edit(EditingArea &editor, const TextEdit &edit)
{
    QTextCursor cursor(editor.document());
    cursor.beginEditBlock();
    cursor.setPosition(edit.start);
    cursor.setPosition(edit.end, QTextCursor::KeepAnchor);
    insert_document_text(cursor, edit.replacement);
    cursor.endEditBlock();
    cursor.setPosition(edit.anchor);
    cursor.setPosition(edit.position, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

} // namespace

void EditorWindow::_apply_formatting(const TextEdit &edit)
{
    apply_edit(*editor, edit);
    editor->setFocus();
    _on_text_change();
}

void EditorWindow::_wrap_selection(const QString &left, const QString &right, const QString &placeholder)
{
    _apply_formatting(wrap_selection(editing_state(*editor), left, right, placeholder));
}

void EditorWindow::_prefix_lines(const QString &prefix)
{
    _apply_formatting(prefix_lines(editing_state(*editor), prefix));
}

void EditorWindow::_insert_numbered_list()
{
    _apply_formatting(number_lines(editing_state(*editor)));
}

void EditorWindow::_insert_block(const QString &text)
{
    _apply_formatting(insert_block(editing_state(*editor), text));
}

void EditorWindow::_insert_codeblock()
{
    _apply_formatting(insert_codeblock(editing_state(*editor)));
}

void EditorWindow::_insert_table()
{
    _apply_formatting(insert_table(editing_state(*editor)));
}

void EditorWindow::_insert_link()
{
    auto *dialog = new LinkDialog(selected_text(editing_state(*editor)), this);
    // The selection and the cursor are taken when the link is confirmed, not now; the
    // keyboard focus stays where it is.
    connect(dialog, &LinkDialog::confirmed, this, [this](const QString &display_text, const QString &url) {
        apply_edit(*editor, insert_link(editing_state(*editor), display_text, url));
        _on_text_change();
    });
    dialog->show();
    dialog->activateWindow();
}
