// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's find-and-replace dialog: at most one at a time.
#include "app/editor_window.h"

#include "editing/find_replace_dialog.h"

void EditorWindow::open_find_replace()
{
    // A dialog that was closed is hidden until its deferred deletion has run.
    if (_find_win && _find_win->isVisible()) {
        _find_win->raise();
        return;
    }
    _find_win = new FindReplaceDialog(editor, _styles, this);
    _define_find_match();
    connect(_find_win, &FindReplaceDialog::status_reported, this, &EditorWindow::_set_status);
    connect(_find_win, &FindReplaceDialog::all_replaced, this, &EditorWindow::_on_text_change);
    _find_win->show();
    _find_win->activateWindow();
}
