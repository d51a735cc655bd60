// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A document file changed by another program: reloaded when the window has no unsaved
// changes, asked about when it has; and never overwritten by Save without asking.
#include "app/editor_window.h"

#include "app/app_constants.h"
#include "app/dialogs.h"
#include "documents/document_file.h"
#include "documents/regular_file.h"
#include "editing/editing_area.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A program writing a file tells of it several times (truncated, then written piece by
// piece): the window looks once they settle.
constexpr int SETTLE_MS = 100;

// Where the system does not tell of changes, the window looks this often while it is shown,
// and whenever it is activated: a look is one stat(), and a change a few seconds old is
// still found before the user goes on.
constexpr int UNWATCHED_CHECK_MS = 3000;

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

// The file's bytes when they are a document's, with their digest.
struct FileContent {
    std::optional<QByteArray> bytes;
    QByteArray digest;
};

FileContent content_of(const QString &path)
{
    FileContent content{read_regular_file(path, MAX_DOCUMENT_BYTES).bytes, {}};
    if (content.bytes)
        content.digest = content_digest(*content.bytes);
    return content;
}

} // namespace

void EditorWindow::_setup_file_watch()
{
    _file_check_job = new QTimer(this);
    _file_check_job->setSingleShot(true);
    _file_check_job->setInterval(SETTLE_MS);
    connect(_file_check_job, &QTimer::timeout, this, &EditorWindow::_check_document_file);
    _unwatched_checks = new QTimer(this);
    _unwatched_checks->setInterval(UNWATCHED_CHECK_MS);
    connect(_unwatched_checks, &QTimer::timeout, this, [this] {
        if (isVisible() && !isMinimized())
            _look_at_unwatched_file();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (_unwatched_checks->isActive() && focused && focused == windowHandle())
            _look_at_unwatched_file();
    });
    if (_context.file_watcher)
        connect(_context.file_watcher, &FileWatcher::changed, this, &EditorWindow::_on_file_changed);
}

// Checks at a low rate while the system does not tell of the document file's changes, and
// says so once.
void EditorWindow::_follow_watch_state()
{
    const bool unwatched = !_watched_file.isEmpty() && !_context.file_watcher->is_watched(_watched_file);
    if (unwatched == _unwatched_checks->isActive())
        return;
    if (!unwatched) {
        _unwatched_checks->stop();
        return;
    }
    _unwatched_checks->start();
    _polled_version = _disk_version;
    if (std::exchange(_told_unwatched, true))
        return;
    // After the status text of the load or save that is under way.
    QTimer::singleShot(0, this, [this] {
        _set_status(u"파일 감시를 더 할 수 없어, 다른 프로그램에서 바꾼 내용을 몇 초마다 확인합니다: "_s
                    + _watched_file);
    });
}

// One stat() while nothing changed; the whole check (which reads the file) when it did.
void EditorWindow::_look_at_unwatched_file()
{
    _context.file_watcher->try_again(_watched_file);
    const std::optional<FileVersion> on_disk = file_version(_watched_file);
    if (on_disk != _polled_version) {
        _polled_version = on_disk;
        _check_document_file();
    }
    _follow_watch_state();
}

void EditorWindow::_know_document_file(const std::optional<FileVersion> &version, const QByteArray &digest)
{
    _disk_version = version;
    _disk_digest = digest;
    _declined_version.reset();
    const QString watched = current_file ? watched_form(*current_file) : QString();
    if (!_context.file_watcher || watched == _watched_file)
        return;
    _unwatch_document_file();
    _watched_file = watched;
    if (!_watched_file.isEmpty())
        _context.file_watcher->watch(_watched_file);
    _follow_watch_state();
}

void EditorWindow::_unwatch_document_file()
{
    if (_context.file_watcher && !_watched_file.isEmpty())
        _context.file_watcher->unwatch(_watched_file);
    _watched_file.clear();
}

void EditorWindow::_on_file_changed(const QString &path)
{
    if (path != _watched_file)
        return;
    _file_check_job->start();
    _follow_watch_state();
}

void EditorWindow::_check_document_file()
{
    if (!current_file || _asking_about_file)
        return;
    const std::optional<FileVersion> on_disk = file_version(*current_file);
    if (!on_disk) {
        _disk_version.reset();
        _mark_unsaved();
        _set_status(u"파일이 삭제되었거나 이름이 바뀌었습니다. 내용은 저장하지 않은 상태로 남아 있습니다: "_s
                    + *current_file);
        return;
    }
    if (on_disk == _declined_version)
        return; // a change already dealt with
    // The window's own save or a file only touched keep the size and time, and so does a
    // rewrite within one tick of the file system's clock: the bytes tell them apart.
    const FileContent content = content_of(*current_file);
    if (on_disk == _disk_version && (_disk_digest.isEmpty() || content.digest == _disk_digest))
        return;
    if (content.bytes && decode_document(*content.bytes, nullptr) == editor->text()) {
        _file_holds_the_text(*on_disk, content.digest);
        return;
    }
    if (!is_modified)
        _reload_document();
    else
        _ask_about_outside_change();
}

// A file moved away and back, or written elsewhere with what the window shows: nothing of the
// text is unsaved, and there is nothing to ask.
void EditorWindow::_file_holds_the_text(const FileVersion &version, const QByteArray &digest)
{
    const bool was_marked = is_modified;
    _clear_modified();
    _drop_recovery();
    _know_document_file(version, digest);
    if (was_marked)
        _set_status(u"파일이 창의 내용과 같습니다: "_s + *current_file);
}

void EditorWindow::_ask_about_outside_change()
{
    const std::optional<FileVersion> on_disk = file_version(*current_file);
    _asking_about_file = true;
    _write_recovery();
    const qsizetype choice = _context.dialogs->ask_choice(
        this, APP_TITLE,
        u"파일이 다른 프로그램에서 바뀌었습니다:\n%1\n\n다시 불러오면 저장하지 않은 변경사항을 잃게 됩니다."_s.arg(
            *current_file),
        {u"다시 불러오기"_s, u"계속 편집"_s}, 1);
    _asking_about_file = false;
    if (choice == 0) {
        _reload_document();
    } else {
        _declined_version = on_disk;
        _set_status(u"다른 프로그램에서 바뀐 파일을 불러오지 않았습니다. 저장하면 덮어쓸지 묻습니다: "_s
                    + *current_file);
    }
    // The file may have changed again while the question waited.
    _file_check_job->start();
}

bool EditorWindow::_reload_document()
{
    const std::optional<FileVersion> version = file_version(*current_file);
    const DocumentRead read = read_document(*current_file);
    if (!read.text) {
        // The text no longer matches the file: closing the window must ask.
        _declined_version = version;
        _mark_unsaved();
        _set_status(u"다른 프로그램에서 바뀐 파일을 다시 불러올 수 없습니다: "_s + read.error);
        return false;
    }
    // A file written again with the same text (or only touched) leaves the window as it is.
    const bool text_changed = *read.text != editor->text();
    if (text_changed) {
        const Place place = place_in(editor);
        _replace_text(*read.text);
        go_to(editor, place);
        _on_text_change();
    }
    _clear_modified();
    _drop_recovery();
    _know_document_file(version, read.digest);
    if (text_changed)
        _set_status(u"다른 프로그램에서 바뀐 파일을 다시 불러왔습니다: "_s + *current_file);
    return true;
}

bool EditorWindow::_confirm_overwrite()
{
    const std::optional<FileVersion> on_disk = file_version(*current_file);
    if (!on_disk || on_disk == _disk_version)
        return true;
    _asking_about_file = true;
    _write_recovery();
    const bool overwrite = _context.dialogs->ask_choice(
        this, APP_TITLE,
        u"파일이 다른 프로그램에서 바뀌었습니다:\n%1\n\n저장하면 다른 프로그램에서 바꾼 내용이 사라집니다. 덮어쓰시겠습니까?"_s.arg(
            *current_file),
        {u"덮어쓰기"_s, u"취소"_s}, 1) == 0;
    _asking_about_file = false;
    if (!overwrite)
        _declined_version = on_disk; // asked about once is enough
    return overwrite;
}
