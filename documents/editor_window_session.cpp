// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as the host of its document session: the session's text is the editing area's,
// its questions are the window's message boxes, its title and status line show the session's
// state.
#include "app/editor_window.h"

#include "app/app_constants.h"
#include "app/dialogs.h"
#include "editing/editing_area.h"
#include "editing/editing_text.h"
#include "rendering/preview_link.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QWindow>

#include <algorithm>

namespace {

// The cursor's line and column, and the line at the top of the view, to be found again in a
// new text.
struct Place {
    int line;
    int column;
    double top_line;
};

Place place_in(const EditingArea *editor)
{
    const QTextCursor cursor = editor->textCursor();
    return {cursor.blockNumber(), cursor.positionInBlock(), editor->top_line()};
}

void go_to(EditingArea *editor, const Place &place)
{
    const QTextDocument *document = editor->document();
    const QTextBlock block = document->findBlockByNumber(std::min(place.line, document->blockCount() - 1));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(place.column, block.length() - 1));
    editor->setTextCursor(cursor);
    editor->set_top_line(place.top_line);
}

} // namespace

void EditorWindow::_setup_session()
{
    _session = new DocumentSession(*this, editor->document(), _context.recovery, _context.file_watcher,
                                   SessionClock::system(), this);
    connect(_session, &DocumentSession::modified_changed, this, &EditorWindow::_refresh_title);
    connect(_session, &DocumentSession::path_changed, this, &EditorWindow::_refresh_title);
    connect(_session, &DocumentSession::status, this, &EditorWindow::_set_status);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (focused && focused == windowHandle())
            _session->look_if_unwatched();
    });
}

QString EditorWindow::document_text() const
{
    return editor->text();
}

// At 10 MB the raw text takes about 15 ms to copy, and the stand-ins another 5 to restore.
TakenText EditorWindow::take_document_text() const
{
    return {editor->document()->toRawText(), from_editing_text};
}

void EditorWindow::show_file_text(const QString &text, Placement placement)
{
    if (placement == Placement::Kept) {
        const Place place = place_in(editor);
        _replace_text(text);
        go_to(editor, place);
    } else {
        _replace_text(text);
        editor->moveCursor(QTextCursor::Start);
    }
    _on_text_change();
    // A long text's conversion starts now, on another thread, and runs while the refresh waits
    // for its 200 ms; the refresh takes it, done or under way, as it takes any other.
    if (_view.preview || outline_shown())
        (void)_preview_link->convert_without_waiting();
}

bool EditorWindow::document_on_screen() const
{
    return isVisible() && !isMinimized();
}

void EditorWindow::tell_error(const QString &text)
{
    _context.dialogs->error(this, APP_TITLE, text);
}

bool EditorWindow::ask_yes_no(const QString &text)
{
    return _context.dialogs->ask_yes_no(this, APP_TITLE, text);
}

qsizetype EditorWindow::ask_choice(const QString &text, const QStringList &buttons, qsizetype safe_choice)
{
    return _context.dialogs->ask_choice(this, APP_TITLE, text, buttons, safe_choice);
}
