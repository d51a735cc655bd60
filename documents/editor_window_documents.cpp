// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The document commands: new, open (from the dialog or by dropping a file), save and save
// as, and the question before changes are discarded.
#include "app/editor_window.h"

#include "app/app_constants.h"
#include "app/dialogs.h"
#include "documents/document_file.h"
#include "documents/regular_file.h"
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
    if (!is_modified)
        return true;
    // The program may end while the question waits: a shutdown, a kill.
    _write_recovery();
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
    current_file.reset();
    _clear_modified();
    _drop_recovery();
    _know_document_file(std::nullopt);
    _on_text_change();
    _set_status(u"새 파일"_s);
}

bool EditorWindow::_load_file(const QString &path)
{
    // Taken before the bytes: a change made while they are read then shows as a change.
    const std::optional<FileVersion> version = file_version(path);
    const DocumentRead read = read_document(path);
    if (!read.text) {
        _context.dialogs->error(this, APP_TITLE, u"파일을 열 수 없습니다:\n"_s + read.error);
        return false;
    }
    _replace_text(*read.text);
    editor->moveCursor(QTextCursor::Start);
    current_file = path;
    _clear_modified();
    _drop_recovery();
    _know_document_file(version, read.digest);
    _on_text_change();
    _set_status(u"열림: "_s + path);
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
        if (window->current_file && QFileInfo(*window->current_file).canonicalFilePath() == wanted) {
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
    if (!current_file)
        return save_file_as();
    if (!_confirm_overwrite())
        return false;
    const QByteArray bytes = encode_document(editor->text());
    if (!_confirm_unopenable_size(bytes.size()))
        return false;
    if (const std::optional<QString> error = write_file_atomically(*current_file, bytes)) {
        _context.dialogs->error(this, APP_TITLE, u"저장 실패:\n"_s + *error);
        return false;
    }
    is_modified = false;
    _refresh_title();
    // What was written includes every change so far: a notification still queued for one
    // of them must not mark the saved document modified again.
    editor->document()->setModified(false);
    _drop_recovery();
    _know_document_file(file_version(*current_file), content_digest(bytes));
    _set_status(u"저장됨: "_s + *current_file);
    _add_to_recent(*current_file);
    return true;
}

// A file past the largest that opens would be written whole, and then refused when opened:
// the writer is told first and may still save it.
bool EditorWindow::_confirm_unopenable_size(qint64 bytes)
{
    if (bytes <= MAX_DOCUMENT_BYTES)
        return true;
    return _context.dialogs->ask_yes_no(
        this, APP_TITLE,
        u"저장하면 파일이 %1가 되어 열 수 있는 크기(%2)를 넘습니다. 이 파일은 다시 열 수 없습니다.\n그래도 저장할까요?"_s
            .arg(described_size(bytes), described_size(MAX_DOCUMENT_BYTES)));
}

bool EditorWindow::save_file_as()
{
    const QStringList recent = recent_files(load_config(_context.settings));
    const std::optional<QString> last_document = recent.isEmpty() ? std::nullopt : std::optional(recent.first());
    const std::optional<QString> path = _context.dialogs->save_file_name(
        this, SAVE_FILTERS, u".md"_s, save_as_proposal(current_file, last_document, QDir::homePath()));
    if (!path)
        return false;
    current_file = path;
    // Should the write fail, the document still goes by the chosen path: the title says so.
    _refresh_title();
    // The dialog has asked before choosing an existing file: that file may be replaced.
    _disk_version = file_version(*path);
    _disk_digest.clear();
    _declined_version.reset();
    return save_file();
}
