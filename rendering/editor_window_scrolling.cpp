// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The preview follows the editing area's scrolling, and the editing area the preview's, through
// places in the document's top-level blocks: a line or a pixel would drift between panes that
// lay out tables, code and images so differently.
#include "app/editor_window.h"

#include "app/outline_pane.h"
#include "editing/editing_area.h"
#include "rendering/block_places.h"
#include "rendering/preview_pane.h"

#include <QScopedValueRollback>
#include <QScrollBar>

#include <utility>

// The editing area scrolls itself (keys, a jump after Find, a new text) with the scroll bar's
// signals blocked, but it repaints after every scroll, and so tells of its scrolls there.
void EditorWindow::_build_scroll_following()
{
    connect(editor, &QPlainTextEdit::updateRequest, this, &EditorWindow::_on_editor_scrolled);
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorWindow::_on_editor_scrolled);
    preview->report_scrolling([this](const BlockPlace &place) { _on_preview_scrolled(place); });
}

void EditorWindow::_on_editor_scrolled()
{
    const int top = editor->verticalScrollBar()->value();
    if (top == std::exchange(_editor_top, top))
        return;
    _outline->mark_line(int(editor->top_line()));
    if (_following_preview || !_view.preview)
        return;
    _place = _place_of_editor_top();
    preview->show_place(_place);
}

// An editing area scrolled to its end shows the end of the text, and the preview shows the end
// of the page: the two seldom end on the same block, and a reader there wants to see the last one.
BlockPlace EditorWindow::_place_of_editor_top() const
{
    const int lines = editor->document()->blockCount();
    const QScrollBar *bar = editor->verticalScrollBar();
    const bool at_end = bar->maximum() > 0 && bar->value() == bar->maximum();
    return place_of_line(_preview_blocks, at_end ? lines : editor->top_line(), lines);
}

void EditorWindow::_on_preview_scrolled(const BlockPlace &place)
{
    _place = place;
    const QScopedValueRollback following(_following_preview, true);
    editor->set_top_line(line_of_place(_preview_blocks, place, editor->document()->blockCount()));
    _editor_top = editor->verticalScrollBar()->value();
}

// The editing area keeps the number of its top line when lines change above it, and so does the
// place: in the new page's blocks it is where that line now stands.
void EditorWindow::_keep_preview_in_step(const QList<BodyBlock> &blocks)
{
    const double line = line_of_place(_preview_blocks, _place, _preview_lines);
    const bool at_end = _preview_lines > 0 && line >= _preview_lines;
    _preview_blocks = blocks;
    _preview_lines = editor->document()->blockCount();
    _place = place_of_line(_preview_blocks, at_end ? _preview_lines : line, _preview_lines);
    preview->show_place(_place);
}
