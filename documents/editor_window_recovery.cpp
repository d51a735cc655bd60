// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Crash recovery: while the document has unsaved changes, its text is kept in a recovery
// entry of the program's session, written a little after typing stops, never in a key's
// handler.
#include "app/editor_window.h"

#include "documents/document_file.h"
#include "documents/recovery.h"
#include "editing/editing_area.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The entry is written this long after the last change...
constexpr qint64 RECOVERY_DELAY_MS = 2000;
// ...and no later than this after the first change it does not hold, however long the
// typing goes on.
constexpr qint64 RECOVERY_LONGEST_WAIT_MS = 15000;

} // namespace

void EditorWindow::_setup_recovery()
{
    if (!_context.recovery)
        return;
    _recovery_job = new QTimer(this);
    _recovery_job->setSingleShot(true);
    connect(_recovery_job, &QTimer::timeout, this, &EditorWindow::_write_recovery);
    connect(editor->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed > 0 || added > 0)
            _schedule_recovery();
    });
}

void EditorWindow::_schedule_recovery()
{
    if (!_recovery_job)
        return;
    if (!_recovery_job->isActive())
        _unrecovered_since.start();
    const qint64 left = RECOVERY_LONGEST_WAIT_MS - _unrecovered_since.elapsed();
    _recovery_job->start(int(std::clamp(left, qint64(0), RECOVERY_DELAY_MS)));
}

bool EditorWindow::_write_recovery()
{
    if (!_recovery_job)
        return false;
    _recovery_job->stop();
    if (!is_modified)
        return false;
    if (_recovery_file.isEmpty())
        _recovery_file = _context.recovery->new_entry_file();
    // A failure is not shown, as with the settings: the entry is only a safety net.
    return !write_recovery_entry(_recovery_file,
                                 {current_file, _disk_version, QDateTime::currentDateTimeUtc(), editor->text()});
}

void EditorWindow::_drop_recovery()
{
    if (!_recovery_job)
        return;
    _recovery_job->stop();
    if (!_recovery_file.isEmpty())
        QFile::remove(_recovery_file);
    _recovery_file.clear();
}

void EditorWindow::_mark_unsaved()
{
    is_modified = true;
    _refresh_title();
    _schedule_recovery();
}

bool EditorWindow::restore(const RecoveryEntry &entry)
{
    _replace_text(entry.text);
    // Undo would bring back the text that was there before: nothing the user wrote.
    editor->document()->clearUndoRedoStacks();
    editor->moveCursor(QTextCursor::Start);
    current_file = entry.path;
    _know_document_file(entry.version);
    _mark_unsaved();
    _on_text_change();
    _set_status(u"복구됨: "_s + shown_in_one_line(document_name(current_file)));
    return _write_recovery();
}
