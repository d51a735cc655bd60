// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/editing_area_scroll.h"

#include "editing/editing_area.h"

#include <QScrollBar>

#include <utility>

// The editing area scrolls itself (keys, a jump after Find, a new text) with the scroll bar's
// signals blocked, but it repaints after every scroll, and so tells of its scrolls there.
EditingAreaScroll::EditingAreaScroll(EditingArea *editor)
    : QObject(editor)
    , _editor(editor)
{
    connect(editor, &QPlainTextEdit::updateRequest, this, &EditingAreaScroll::look_at_top);
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &EditingAreaScroll::look_at_top);
}

int EditingAreaScroll::line_count() const
{
    return _editor->document()->blockCount();
}

double EditingAreaScroll::top_line() const
{
    return _editor->top_line();
}

bool EditingAreaScroll::at_end() const
{
    const QScrollBar *bar = _editor->verticalScrollBar();
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

void EditingAreaScroll::set_top_line(double line)
{
    _editor->set_top_line(line);
    look_at_top();
}

void EditingAreaScroll::look_at_top()
{
    const int top = _editor->verticalScrollBar()->value();
    if (top != std::exchange(_top, top))
        Q_EMIT scrolled();
}
