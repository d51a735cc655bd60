// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The document commands: new, open (from the dialog or by dropping a file), save and save
// as, and the question before changes are discarded.
#include "app/editor_window.h"

#include "app/app_constants.h"
#include "app/dialogs.h"
#include "documents/document_file.h"
#include "documents/recovery.h"
#include "documents/settings_file.h"
#include "editing/editing_area.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

const QList<Dialogs::FileFilter> OPEN_FILTERS = {
    {u"Markdown"_s, u"*.md *.markdown *.txt"_s},
    {u"모든 파일"_s, u"*.*"_s},
};

const QList<Dialogs::FileFilter> SAVE_FILTERS = {
    {u"Markdown"_s, u"*.md"_s},
    {u"텍스트"_s, u"*.txt"_s},
    {u"모든 파일"_s, u"*.*"_s},
};

} // namespace

// Replaces the whole text as one ordinary edit, so that undo brings the old text back.
void EditorWindow::_replace_text(const QString &text)
{
    QTextCursor cursor(editor->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    insert_document_text(cursor, text);
    cursor.endEditBlock();
    editor->setTextCursor(cursor);
}

bool EditorWindow::_confirm_discard()
{
    if (!_session->is_modified())
        return true;
    // The program may end while the question waits: a shutdown, a kill.
    _session->write_recovery();
    switch (_context.dialogs->ask_yes_no_cancel(this, APP_TITLE, u"변경사항을 저장하시겠습니까?"_s)) {
    case Dialogs::Answer::Yes:
        return save_file();
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
}

void EditorWindow::new_file()
{
    if (!_confirm_discard())
        return;
    _replace_text(QString());
    _session->start_untitled();
    _on_text_change();
}

bool EditorWindow::_load_file(const QString &path)
{
    if (!_session->load(path))
        return false;
    _add_to_recent(path);
    return true;
}

void EditorWindow::open_file()
{
    if (!_confirm_discard())
        return;
    if (const std::optional<QString> path = _context.dialogs->open_file_name(this, OPEN_FILTERS))
        _load_file(*path);
}

void EditorWindow::_open_dropped_file(const QString &path)
{
    if (_confirm_discard())
        _load_file(path);
}

// A link in the preview to another document opens it in a window of its own, or raises the
// window that has it; the link's own document stays as it is.
void EditorWindow::_open_linked_file(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        _set_status(u"링크한 파일이 없습니다: "_s + path);
        return;
    }
    if (!file.isFile() || !is_document_file_name(path)) {
        _set_status(u"Markdown이나 텍스트 문서가 아니어서 열지 않았습니다: "_s + path);
        return;
    }
    const QString wanted = file.canonicalFilePath();
    for (EditorWindow *window : std::as_const(_instances)) {
        if (window->document_path() && QFileInfo(*window->document_path()).canonicalFilePath() == wanted) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
    auto *window = new EditorWindow(_context, path);
    window->raise();
    window->activateWindow();
}

bool EditorWindow::save_file()
{
    if (!document_path())
        return save_file_as();
    if (!_session->save())
        return false;
    _add_to_recent(*document_path());
    return true;
}

bool EditorWindow::save_file_as()
{
    const QStringList recent = recent_files(load_config(_context.settings));
    const std::optional<QString> last_document = recent.isEmpty() ? std::nullopt : std::optional(recent.first());
    const std::optional<QString> path = _context.dialogs->save_file_name(
        this, SAVE_FILTERS, u".md"_s, save_as_proposal(document_path(), last_document, QDir::homePath()));
    if (!path)
        return false;
    if (!_session->save_as(*path))
        return false;
    _add_to_recent(*path);
    return true;
}

bool EditorWindow::restore(const RecoveryEntry &entry)
{
    _replace_text(entry.text);
    // Undo would bring back the text that was there before: nothing the user wrote.
    editor->document()->clearUndoRedoStacks();
    editor->moveCursor(QTextCursor::Start);
    _on_text_change();
    return _session->restore(entry);
}
