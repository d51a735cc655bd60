// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/document_session.h"

#include "documents/document_file.h"
#include "documents/recovery.h"
#include "documents/recovery_writer.h"
#include "documents/regular_file.h"

#include <QFile>
#include <QFutureWatcher>
#include <QPromise>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The recovery entry is written this long after the last change...
constexpr qint64 RECOVERY_DELAY_MS = 2000;
// ...and no later than this after the first change it does not hold, however long the
// typing goes on.
constexpr qint64 RECOVERY_LONGEST_WAIT_MS = 15000;

// A program writing a file tells of it several times (truncated, then written piece by
// piece): the session looks once they settle.
constexpr int SETTLE_MS = 100;

// Where the system does not tell of changes, the session looks this often while its window is
// shown, and whenever the window is activated: a look is one stat(), and a change a few
// seconds old is still found before the user goes on.
constexpr int UNWATCHED_CHECK_MS = 3000;

class SystemClock final : public SessionClock
{
public:
    qint64 monotonic_ms() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    QDateTime now_utc() const override { return QDateTime::currentDateTimeUtc(); }
};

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

const SessionClock &SessionClock::system()
{
    static const SystemClock clock;
    return clock;
}

DocumentSession::DocumentSession(DocumentHost &host, QTextDocument *document, RecoverySession *recovery,
                                 FileWatching *watcher, const SessionClock &clock, QObject *parent)
    : QObject(parent)
    , _host(host)
    , _document(document)
    , _recovery(recovery)
    , _watcher(watcher)
    , _clock(clock)
{
    if (_recovery) {
        _recovery_job = new QTimer(this);
        _recovery_job->setSingleShot(true);
        connect(_recovery_job, &QTimer::timeout, this, &DocumentSession::_write_recovery_later);
        connect(_document, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
            if (removed > 0 || added > 0)
                _schedule_recovery();
        });
    }
    _file_check_job = new QTimer(this);
    _file_check_job->setSingleShot(true);
    _file_check_job->setInterval(SETTLE_MS);
    connect(_file_check_job, &QTimer::timeout, this, &DocumentSession::_check_settled_change);
    _unwatched_checks = new QTimer(this);
    _unwatched_checks->setInterval(UNWATCHED_CHECK_MS);
    connect(_unwatched_checks, &QTimer::timeout, this, [this] {
        if (_host.document_on_screen())
            _look_at_unwatched_file();
    });
    if (_watcher)
        connect(_watcher, &FileWatching::changed, this, &DocumentSession::_on_file_changed);
}

DocumentSession::~DocumentSession()
{
    _unwatch_document_file();
}

// "Modified" is this session's flag alone. The document's own change flag is only the trigger
// that tells of the next change: it is cleared each time it is found set, so that the next
// change sets it and notifies again. It is never read as the state: undoing back to the text
// last saved clears it by itself, and the document still has changes that are not saved.
void DocumentSession::take_change()
{
    if (!_document->isModified())
        return; // the notification of a clearing, or of a change already taken
    _document->setModified(false);
    _set_modified(true);
}

void DocumentSession::clear_modified()
{
    _set_modified(false);
    // A notification still queued for a change made before this then finds the flag clear.
    _document->setModified(false);
}

void DocumentSession::_set_modified(bool modified)
{
    if (std::exchange(_is_modified, modified) != modified)
        Q_EMIT modified_changed(modified);
}

void DocumentSession::_set_path(const std::optional<QString> &path)
{
    if (std::exchange(_current_file, path) != path)
        Q_EMIT path_changed(path);
}

void DocumentSession::_mark_unsaved()
{
    _set_modified(true);
    _schedule_recovery();
}

void DocumentSession::start_untitled()
{
    _set_path(std::nullopt);
    clear_modified();
    drop_recovery();
    _know_document_file(std::nullopt);
    Q_EMIT status(u"새 파일"_s);
}

bool DocumentSession::load(const QString &path)
{
    // Taken before the bytes: a change made while they are read then shows as a change.
    const std::optional<FileVersion> version = file_version(path);
    const DocumentRead read = read_document(path);
    if (!read.text) {
        _host.tell_error(u"파일을 열 수 없습니다:\n"_s + read.error);
        return false;
    }
    _host.show_file_text(*read.text, DocumentHost::Placement::Start);
    _set_path(path);
    clear_modified();
    drop_recovery();
    _know_document_file(version, read.digest);
    Q_EMIT status(u"열림: "_s + path);
    return true;
}

bool DocumentSession::save()
{
    Q_ASSERT(_current_file);
    if (!_confirm_overwrite())
        return false;
    const QByteArray bytes = encode_document(_host.document_text());
    if (!_confirm_unopenable_size(bytes.size()))
        return false;
    if (const std::optional<QString> error = write_file_atomically(*_current_file, bytes)) {
        _host.tell_error(u"저장 실패:\n"_s + *error);
        return false;
    }
    // What was written includes every change so far: a notification still queued for one
    // of them must not mark the saved document modified again.
    clear_modified();
    drop_recovery();
    _know_document_file(file_version(*_current_file), content_digest(bytes));
    Q_EMIT status(u"저장됨: "_s + *_current_file);
    return true;
}

bool DocumentSession::save_as(const QString &path)
{
    // Should the write fail, the document still goes by the chosen path.
    _set_path(path);
    // The dialog has asked before choosing an existing file: that file may be replaced.
    _disk_version = file_version(path);
    _disk_digest.clear();
    _declined_version.reset();
    return save();
}

// A file past the largest that opens would be written whole, and then refused when opened:
// the writer is told first and may still save it.
bool DocumentSession::_confirm_unopenable_size(qint64 bytes)
{
    if (bytes <= MAX_DOCUMENT_BYTES)
        return true;
    return _host.ask_yes_no(
        u"저장하면 파일이 %1가 되어 열 수 있는 크기(%2)를 넘습니다. 이 파일은 다시 열 수 없습니다.\n그래도 저장할까요?"_s
            .arg(described_size(bytes), described_size(MAX_DOCUMENT_BYTES)));
}

bool DocumentSession::restore(const RecoveryEntry &entry)
{
    _set_path(entry.path);
    _know_document_file(entry.version);
    _mark_unsaved();
    Q_EMIT status(u"복구됨: "_s + shown_in_one_line(document_name(_current_file)));
    return write_recovery();
}

// While the document has unsaved changes, its text is kept in a recovery entry of the
// program's session, written a little after typing stops, never in a key's handler.
void DocumentSession::_schedule_recovery()
{
    if (!_recovery_job)
        return;
    if (!_recovery_job->isActive())
        _unrecovered_since = _clock.monotonic_ms();
    const qint64 left = RECOVERY_LONGEST_WAIT_MS - (_clock.monotonic_ms() - _unrecovered_since);
    _recovery_job->start(int(std::clamp(left, qint64(0), RECOVERY_DELAY_MS)));
}

bool DocumentSession::recovery_pending() const
{
    return _recovery_job
        && (_recovery_job->isActive() || (!_recovery_file.isEmpty() && _recovery->writer().writing(_recovery_file)));
}

int DocumentSession::recovery_delay_ms() const
{
    return _recovery_job ? _recovery_job->interval() : 0;
}

// Whether an entry is to be written now, under the file this document's entries go to.
bool DocumentSession::_entry_due()
{
    _recovery_job->stop();
    if (!_is_modified)
        return false;
    if (_recovery_file.isEmpty())
        _recovery_file = _recovery->new_entry_file();
    return true;
}

bool DocumentSession::write_recovery()
{
    if (!_recovery_job || !_entry_due())
        return false;
    // A failure is not shown, as with the settings: the entry is only a safety net.
    return !_recovery->writer().write_now(_recovery_file,
                                          {_current_file, _disk_version, _clock.now_utc(), _host.document_text()});
}

// Only taking the text holds the window: the rest is done on the writer's thread.
void DocumentSession::_write_recovery_later()
{
    if (!_entry_due())
        return;
    TakenText taken = _host.take_document_text();
    _recovery->writer().write_later(_recovery_file,
                                    {_current_file, _disk_version, _clock.now_utc(), std::move(taken.text)},
                                    taken.finish);
}

void DocumentSession::drop_recovery()
{
    if (!_recovery_job)
        return;
    _recovery_job->stop();
    if (!_recovery_file.isEmpty())
        _recovery->writer().remove(_recovery_file);
    _recovery_file.clear();
}

// A document file changed by another program is reloaded when the document has no unsaved
// changes, asked about when it has; and never overwritten by a save without asking.
void DocumentSession::_know_document_file(const std::optional<FileVersion> &version, const QByteArray &digest)
{
    _disk_version = version;
    _disk_digest = digest;
    _declined_version.reset();
    const QString watched = _current_file ? watched_form(*_current_file) : QString();
    if (!_watcher || watched == _watched_file)
        return;
    _unwatch_document_file();
    _watched_file = watched;
    if (!_watched_file.isEmpty())
        _watcher->watch(_watched_file);
    _follow_watch_state();
}

void DocumentSession::_unwatch_document_file()
{
    if (_watcher && !_watched_file.isEmpty())
        _watcher->unwatch(_watched_file);
    _watched_file.clear();
}

void DocumentSession::_on_file_changed(const QString &path)
{
    if (path != _watched_file)
        return;
    _file_check_job->start();
    _follow_watch_state();
}

bool DocumentSession::file_check_pending() const
{
    return _file_check_job->isActive() || _digest_check;
}

// A settled change of the version last read or written is mostly the session's own save that
// the watcher tells of. Only the bytes tell it from another program's rewrite within one tick
// of the file system's clock, and at 10 MB reading and hashing them takes about 15 ms: that is
// done on another thread. Any other change, or any doubt, is checked here at once.
void DocumentSession::_check_settled_change()
{
    _give_up_digest_check();
    const std::optional<FileVersion> on_disk = _current_file ? file_version(*_current_file) : std::nullopt;
    if (!on_disk || on_disk != _disk_version || _disk_digest.isEmpty() || _asking_about_file) {
        check_document_file();
        return;
    }
    const QString path = *_current_file;
    auto promise = std::make_shared<QPromise<QByteArray>>();
    _digest_check = new QFutureWatcher<QByteArray>(this);
    connect(_digest_check, &QFutureWatcherBase::finished, this, [this, path, version = *on_disk] {
        const QByteArray digest = _digest_check->future().takeResult();
        _give_up_digest_check();
        const bool as_known = _current_file == path && _disk_version == version && digest == _disk_digest
            && file_version(path) == version;
        if (!as_known)
            check_document_file();
    });
    _digest_check->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, path] {
        promise->start();
        promise->addResult(content_of(path).digest);
        promise->finish();
    });
}

void DocumentSession::_give_up_digest_check()
{
    if (!_digest_check)
        return;
    _digest_check->disconnect(this);
    _digest_check->deleteLater(); // it may be reporting its end
    _digest_check = nullptr;
}

bool DocumentSession::polling_unwatched_file() const
{
    return _unwatched_checks->isActive();
}

// Checks at a low rate while the system does not tell of the document file's changes, and
// says so once.
void DocumentSession::_follow_watch_state()
{
    const bool unwatched = !_watched_file.isEmpty() && !_watcher->is_watched(_watched_file);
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
        Q_EMIT status(u"파일 감시를 더 할 수 없어, 다른 프로그램에서 바꾼 내용을 몇 초마다 확인합니다: "_s
                      + _watched_file);
    });
}

void DocumentSession::look_if_unwatched()
{
    if (_unwatched_checks->isActive())
        _look_at_unwatched_file();
}

// One stat() while nothing changed; the whole check (which reads the file) when it did.
void DocumentSession::_look_at_unwatched_file()
{
    _watcher->try_again(_watched_file);
    const std::optional<FileVersion> on_disk = file_version(_watched_file);
    if (on_disk != _polled_version) {
        _polled_version = on_disk;
        check_document_file();
    }
    _follow_watch_state();
}

void DocumentSession::check_document_file()
{
    if (!_current_file || _asking_about_file)
        return;
    const std::optional<FileVersion> on_disk = file_version(*_current_file);
    if (!on_disk) {
        _disk_version.reset();
        _mark_unsaved();
        Q_EMIT status(u"파일이 삭제되었거나 이름이 바뀌었습니다. 내용은 저장하지 않은 상태로 남아 있습니다: "_s
                      + *_current_file);
        return;
    }
    if (on_disk == _declined_version)
        return; // a change already dealt with
    // The session's own save or a file only touched keep the size and time, and so does a
    // rewrite within one tick of the file system's clock: the bytes tell them apart.
    const FileContent content = content_of(*_current_file);
    if (on_disk == _disk_version && (_disk_digest.isEmpty() || content.digest == _disk_digest))
        return;
    if (content.bytes && decode_document(*content.bytes, nullptr) == _host.document_text()) {
        _file_holds_the_text(*on_disk, content.digest);
        return;
    }
    if (!_is_modified)
        _reload_document();
    else
        _ask_about_outside_change();
}

// A file moved away and back, or written elsewhere with what the window shows: nothing of the
// text is unsaved, and there is nothing to ask.
void DocumentSession::_file_holds_the_text(const FileVersion &version, const QByteArray &digest)
{
    const bool was_marked = _is_modified;
    clear_modified();
    drop_recovery();
    _know_document_file(version, digest);
    if (was_marked)
        Q_EMIT status(u"파일이 창의 내용과 같습니다: "_s + *_current_file);
}

void DocumentSession::_ask_about_outside_change()
{
    const std::optional<FileVersion> on_disk = file_version(*_current_file);
    _asking_about_file = true;
    write_recovery();
    const qsizetype choice = _host.ask_choice(
        u"파일이 다른 프로그램에서 바뀌었습니다:\n%1\n\n다시 불러오면 저장하지 않은 변경사항을 잃게 됩니다."_s.arg(
            *_current_file),
        {u"다시 불러오기"_s, u"계속 편집"_s}, 1);
    _asking_about_file = false;
    if (choice == 0) {
        _reload_document();
    } else {
        _declined_version = on_disk;
        Q_EMIT status(u"다른 프로그램에서 바뀐 파일을 불러오지 않았습니다. 저장하면 덮어쓸지 묻습니다: "_s
                      + *_current_file);
    }
    // The file may have changed again while the question waited.
    _file_check_job->start();
}

bool DocumentSession::_reload_document()
{
    const std::optional<FileVersion> version = file_version(*_current_file);
    const DocumentRead read = read_document(*_current_file);
    if (!read.text) {
        // The text no longer matches the file: closing the window must ask.
        _declined_version = version;
        _mark_unsaved();
        Q_EMIT status(u"다른 프로그램에서 바뀐 파일을 다시 불러올 수 없습니다: "_s + read.error);
        return false;
    }
    // A file written again with the same text (or only touched) leaves the window as it is.
    const bool text_changed = *read.text != _host.document_text();
    if (text_changed)
        _host.show_file_text(*read.text, DocumentHost::Placement::Kept);
    clear_modified();
    drop_recovery();
    _know_document_file(version, read.digest);
    if (text_changed)
        Q_EMIT status(u"다른 프로그램에서 바뀐 파일을 다시 불러왔습니다: "_s + *_current_file);
    return true;
}

bool DocumentSession::_confirm_overwrite()
{
    const std::optional<FileVersion> on_disk = file_version(*_current_file);
    if (!on_disk || on_disk == _disk_version)
        return true;
    _asking_about_file = true;
    write_recovery();
    const bool overwrite = _host.ask_choice(
        u"파일이 다른 프로그램에서 바뀌었습니다:\n%1\n\n저장하면 다른 프로그램에서 바꾼 내용이 사라집니다. 덮어쓰시겠습니까?"_s.arg(
            *_current_file),
        {u"덮어쓰기"_s, u"취소"_s}, 1) == 0;
    _asking_about_file = false;
    if (!overwrite)
        _declined_version = on_disk; // asked about once is enough
    return overwrite;
}
