// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The preview follows the editing area's scrolling, and the editing area the preview's: see
// PreviewLink. The outline marks the heading of the editing area's top.
#include "app/editor_window.h"

#include "app/outline_pane.h"
#include "editing/editing_area.h"
#include "rendering/editing_area_scroll.h"
#include "rendering/preview_link.h"

void EditorWindow::_build_scroll_following()
{
    auto *scroll = new EditingAreaScroll(editor);
    _preview_link = new PreviewLink(editor->document(), scroll, preview, this);
    connect(scroll, &EditingAreaScroll::scrolled, this, &EditorWindow::_on_editor_scrolled);
}

void EditorWindow::_on_editor_scrolled()
{
    _outline->mark_line(int(editor->top_line()));
    if (_view.preview)
        _preview_link->editor_scrolled();
}
