// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The outline of the document's headings at the left of the window, and 끝내기.
#include "app/editor_window.h"

#include "app/outline_pane.h"
#include "documents/preferences_file.h"
#include "editing/editing_area.h"

#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>

// Hidden until the writer asks for it, and then in every window opened after.
void EditorWindow::_build_outline(QSplitter *panes)
{
    _outline = new OutlinePane(panes);
    panes->insertWidget(0, _outline);
    panes->setStretchFactor(0, 0);
    _outline->setVisible(_context.preferences->current().outline);
    connect(_outline, &OutlinePane::heading_chosen, this, &EditorWindow::_go_to_heading);
}

void EditorWindow::_show_outline(bool shown)
{
    auto *panes = static_cast<QSplitter *>(_outline->parentWidget());
    if (!shown) {
        _outline->hide();
        return;
    }
    QList<int> sizes = panes->sizes();
    if (sizes.at(0) == 0) {
        const int width = std::min(OutlinePane::FIRST_WIDTH, sizes.at(1) / 2);
        sizes[0] = width;
        sizes[1] -= width;
    }
    _outline->show();
    panes->setSizes(sizes);
}

bool EditorWindow::outline_shown() const
{
    return !_outline->isHidden();
}

void EditorWindow::toggle_outline()
{
    const bool shown = !outline_shown();
    _show_outline(shown);
    _context.preferences->change([shown](ViewPreferences &preferences) { preferences.outline = shown; });
    // Nothing was converted while both the outline and the preview were hidden.
    if (shown && !preview_shown())
        _update_preview_now();
}

// The heading's line goes to the top of the editing area, with the insertion cursor at its
// start; the preview follows the editing area's scrolling there.
void EditorWindow::_go_to_heading(int line)
{
    const QTextBlock block = editor->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    editor->setTextCursor(QTextCursor(block));
    editor->verticalScrollBar()->setValue(block.firstLineNumber());
    editor->setFocus(Qt::OtherFocusReason);
}

// Each window is asked in turn, as its own 창 닫기 would ask; Cancel in one keeps it and the
// windows after it.
void EditorWindow::quit_program()
{
    QList<QPointer<EditorWindow>> windows;
    for (EditorWindow *window : std::as_const(_instances))
        windows.append(window);
    for (const QPointer<EditorWindow> &window : std::as_const(windows)) {
        if (!window || !_instances.contains(window.data()))
            continue;
        if (window->modified()) {
            window->raise();
            window->activateWindow();
        }
        window->_on_close();
        if (_instances.contains(window.data()))
            return;
    }
}
