// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file_support.h"
#include "held_writes.h"

#include "documents/document_session.h"
#include "documents/recovery.h"
#include "documents/recovery_writer.h"

#include <QDir>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The window's part, with the questions answered from a script.
class FakeHost final : public DocumentHost
{
public:
    // Shared with the session, which gets a pointer to it in init(). It outlives each session and
    // is emptied between tests.
    QTextDocument document;
    QList<qsizetype> choices; // the answers to ask_choice, in turn; Escape when none is left
    // The answer to every yes-or-no question until a test changes it.
    bool yes = true;
    QStringList asked;        // every question and error, in turn
    QList<Placement> shown;   // the placement of every text shown from the file

    // A document tells of its changes (contentsChange) only once it has a layout, as the
    // editing area's has.
    FakeHost() { document.documentLayout(); }

    QString document_text() const override { return document.toPlainText(); }
    // Replaces the whole text and notes the placement, so the length of shown tells how often the
    // session loaded text from the file.
    void show_file_text(const QString &text, Placement placement) override
    {
        document.setPlainText(text);
        shown << placement;
    }
    bool document_on_screen() const override { return true; }
    void tell_error(const QString &text) override { asked << text; }
    bool ask_yes_no(const QString &text) override
    {
        asked << text;
        return yes;
    }
    // The offered answers are ignored, so tests choose by index: for an outside change 0 reloads
    // and 1 keeps editing; when saving over one, 0 overwrites. An empty script yields the choice
    // the session itself calls safe.
    qsizetype ask_choice(const QString &text, const QStringList &, qsizetype safe_choice) override
    {
        asked << text;
        return choices.isEmpty() ? safe_choice : choices.takeFirst();
    }

    // A change the writer makes: the document's own flag is set, and the notification that the
    // window would deliver from the event loop is delivered at once.
    void type(DocumentSession &session, const QString &text)
    {
        // Typing always goes to the end, so the expected text is the file's text followed by the
        // typed pieces: "saved\n" and then "more" give "saved\nmore".
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        session.take_change();
    }
};

// Keeps a record of what the session asks to have watched and reports changes only when a test
// calls tell(), so no test depends on when the system delivers its notifications.
class FakeWatcher final : public FileWatching
{
public:
    QSet<QString> watched;
    bool system_watches = true; // false: as with the user's inotify watches used up

    void watch(const QString &path) override { watched.insert(path); }
    void unwatch(const QString &path) override { watched.remove(path); }
    // A path can be asked for and still not be watched: with system_watches off the request stays
    // recorded in watched, but the session is told that there is no watch.
    bool is_watched(const QString &path) const override { return system_watches && watched.contains(path); }
    // Does nothing, since tests bring watching back by setting system_watches themselves.
    void try_again(const QString &) override {}
    // Reports the path in the same form in which the session registered it, so that the session
    // recognises it as its own file.
    void tell(const QString &path) { Q_EMIT changed(watched_form(path)); }
};

class FakeClock final : public SessionClock
{
public:
    // Both clocks are computed from this one value, so moving it shifts the delays and the time
    // stamps of entries together. It stands still unless a test moves it, and init() does not put
    // it back, so tests may rely only on differences.
    qint64 now = 1000;
    qint64 monotonic_ms() const override { return now; }
    QDateTime now_utc() const override { return QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC).addMSecs(now); }
};

// What happens while the entry that the timer asked for is being written.
enum class WhileWritten { Saved, ClosedWithoutSaving, NewDocument, TypedOnAndAsked, TypedOnAndPaused };

// Only the beginnings of the messages: the tests compare with startsWith() because the rest varies
// with the file and the cause.
const QString NOT_OPENED = u"파일을 열 수 없습니다:\n"_s;
const QString NOT_SAVED = u"저장 실패:\n"_s;

} // namespace

// Lets the enum be stored in a QVariant, which is how test data columns hold their values. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(WhileWritten)

class TestDocumentSession : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _folder; // one per test: no entry of one test is seen by another
    std::unique_ptr<HeldWrites> _writes; // ends after the session that writes through it
    std::unique_ptr<RecoverySession> _recovery;
    // The host, watcher and clock live as long as the test object, unlike the pointers around
    // them, so init() must reset by hand whatever a test leaves in the host and watcher.
    FakeHost _host;
    FakeWatcher _watcher;
    FakeClock _clock;
    std::unique_ptr<DocumentSession> _session;
    // Status texts in the order the session sent them, collected by the connection made in init().
    QStringList _statuses;

    QString path_of(const QString &name) const { return _folder->filePath(name); }

    // Stops the whole run when the file cannot be written: the QTest checks only return from a
    // void function, and a test going on without its file would fail for a misleading reason.
    QString file_with(const QString &name, const QByteArray &bytes) const
    {
        const QString path = path_of(name);
        if (!write_bytes(path, bytes))
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // Counts only files that can be read as recovery entries, so anything else lying in the
    // recovery folder does not disturb the counts.
    QStringList entry_files() const
    {
        QStringList files;
        for (const QFileInfo &file : QDir(_recovery->folder()).entryInfoList(QDir::Files)) {
            if (read_recovery_entry(file.filePath()))
                files << file.filePath();
        }
        return files;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        _folder = std::make_unique<QTemporaryDir>();
        QVERIFY(_folder->isValid());
        // The order follows who uses whom: the recovery session writes through _writes, and the
        // document session holds a pointer to the recovery session.
        _writes = std::make_unique<HeldWrites>();
        _recovery = RecoverySession::start(_folder->filePath(u"recovery"_s), nullptr, _writes->write());
        QVERIFY(_recovery);
        // Emptied before the new session exists, so the clearing cannot be taken for a change by
        // the writer.
        _host.document.clear();
        _host.choices.clear();
        _host.asked.clear();
        _host.shown.clear();
        _host.yes = true;
        _watcher.watched.clear();
        _watcher.system_watches = true;
        _statuses.clear();
        _session = std::make_unique<DocumentSession>(_host, &_host.document, _recovery.get(), &_watcher, _clock);
        connect(_session.get(), &DocumentSession::status, this, [this](const QString &text) { _statuses << text; });
    }

    void cleanup()
    {
        // Torn down in the reverse order of init(): each object goes before the one it points to,
        // and the folder goes last because the others work with files inside it. QTest also calls
        // this after a failed test.
        _session.reset();
        _recovery.reset();
        _writes.reset();
        _folder.reset();
    }

    void load_shows_the_file_and_watches_it()
    {
        // Mixed line endings on purpose: the text shown has plain line feeds throughout.
        const QString path = file_with(u"a.md"_s, "# 제목\r\n본문\n");
        // Makes the session modified first, so that the load has a flag to clear. load() replaces
        // the text without a question; asked stays empty.
        _host.type(*_session, u"untitled changes"_s);
        QVERIFY(_session->is_modified());
        QVERIFY(_session->load(path));
        QCOMPARE(_host.document_text(), u"# 제목\n본문\n"_s);
        QCOMPARE(_host.shown, QList{DocumentHost::Placement::Start});
        QCOMPARE(_session->current_file(), path);
        QVERIFY(!_session->is_modified());
        QCOMPARE(_statuses, QStringList{u"열림: "_s + path});
        // Comparing the whole set also shows that nothing else is watched.
        QCOMPARE(_watcher.watched, QSet{watched_form(path)});
        QVERIFY(_host.asked.isEmpty());
    }

    void failed_load_changes_nothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // none: no file by that name
        // A null array stands for no file, which the test tells from an empty one with isNull().
        QTest::newRow("missing file") << u"missing.md"_s << QByteArray();
        QTest::newRow("bytes neither UTF-8 nor CP949") << u"binary.md"_s << QByteArray("\xff\xfe\xff\x80", 4);
    }

    void failed_load_changes_nothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // Loads a good file and edits it first, so that text, path, flag and watch each hold a
        // value that a load failing halfway would disturb.
        const QString before = file_with(u"before.md"_s, "kept\n");
        QVERIFY(_session->load(before));
        _host.type(*_session, u"mine"_s);
        const QString path = bytes.isNull() ? path_of(name) : file_with(name, bytes);
        QVERIFY(!_session->load(path));
        QCOMPARE(_host.asked.size(), 1);
        QVERIFY2(_host.asked.first().startsWith(NOT_OPENED), qPrintable(_host.asked.first()));
        QCOMPARE(_host.document_text(), u"kept\nmine"_s);
        QCOMPARE(_session->current_file(), before);
        QVERIFY(_session->is_modified());
        QCOMPARE(_watcher.watched, QSet{watched_form(before)});
    }

    // The document's change flag only triggers: undoing back to the saved text leaves the
    // document modified, and a notification queued before the state was cleared changes nothing.
    void modified_is_the_session_flag_alone()
    {
        QSignalSpy changes(_session.get(), &DocumentSession::modified_changed);
        _host.type(*_session, u"a"_s);
        _host.type(*_session, u"b"_s);
        // Two changes but one signal: it is sent when the state turns, not with every change.
        QCOMPARE(changes.size(), 1);
        QVERIFY(!_host.document.isModified()); // cleared, so that the next change notifies

        while (_host.document.isUndoAvailable())
            _host.document.undo();
        QVERIFY(_host.document_text().isEmpty());
        // Undoing moved the document away from the state at which its flag was last cleared, so
        // the flag is set again and this call sees a change, even though the text is back to what
        // it was.
        _session->take_change();
        QVERIFY(_session->is_modified());

        // Inserted without type(), so the notification is still outstanding when the state is
        // cleared.
        QTextCursor(&_host.document).insertText(u"c"_s);
        _session->clear_modified();
        _session->take_change(); // the notification of the change before the clearing
        QVERIFY(!_session->is_modified());
        // One signal for becoming modified at the first letter and one for the clearing; the late
        // notification added none.
        QCOMPARE(changes.size(), 2);
    }

    void save_writes_the_text_and_clears_modified()
    {
        const QString path = file_with(u"a.md"_s, "old\n");
        QVERIFY(_session->load(path));
        _host.type(*_session, u"new 한글"_s);
        QVERIFY(_session->save());
        // The text goes out as UTF-8, exactly as it stands: no line end is added after the last
        // line.
        QCOMPARE(read_bytes(path), "old\nnew 한글"_ba);
        QVERIFY(!_session->is_modified());
        QCOMPARE(_statuses.last(), u"저장됨: "_s + path);
        // Its own write is no change by another program.
        _session->check_document_file();
        QVERIFY(_host.asked.isEmpty());
        // The one text shown is that of the first load, so the check did not load the file again.
        QCOMPARE(_host.shown.size(), 1);
    }

    void save_as_moves_the_document_even_when_the_write_fails()
    {
        QSignalSpy paths(_session.get(), &DocumentSession::path_changed);
        _host.type(*_session, u"text"_s);
        // The folder does not exist, so the write must fail.
        const QString unwritable = path_of(u"no such folder/a.md"_s);
        QVERIFY(!_session->save_as(unwritable));
        QCOMPARE(_host.asked.size(), 1);
        QVERIFY2(_host.asked.first().startsWith(NOT_SAVED), qPrintable(_host.asked.first()));
        // The session takes the new path before it writes and keeps it after the failure, so that
        // a later save() goes to the place the writer chose.
        QCOMPARE(_session->current_file(), unwritable);
        QCOMPARE(paths.size(), 1);
        QVERIFY(_session->is_modified());
        QVERIFY(_statuses.isEmpty());

        const QString path = path_of(u"b.md"_s);
        QVERIFY(_session->save_as(path));
        QCOMPARE(read_bytes(path), "text"_ba);
        QCOMPARE(_session->current_file(), path);
        QVERIFY(!_session->is_modified());
        // The path of the failed attempt is no longer watched, only the one now in use.
        QCOMPARE(_watcher.watched, QSet{watched_form(path)});
    }

    // Written 2 s after the last change, and never later than 15 s after the first one it does
    // not hold, however long the typing goes on.
    void recovery_entry_waits_for_typing_to_stop()
    {
        _host.type(*_session, u"a"_s);
        QVERIFY(_session->recovery_pending());
        // The delay is the earlier of 2000 ms after the last change and 15000 ms after the first,
        // less the time now. With both changes at 0 the earlier is 2000.
        QCOMPARE(_session->recovery_delay_ms(), 2000);
        // No event loop runs between these steps, so the timer cannot fire however far the clock
        // is moved.
        _clock.now += 14000;
        _host.type(*_session, u"b"_s);
        // The second change comes at 14000: two seconds of quiet would end at 16000, but the limit
        // is 15000, so 1000 remains.
        QCOMPARE(_session->recovery_delay_ms(), 1000);
        _clock.now += 3000;
        _host.type(*_session, u"c"_s);
        // At 17000 the limit has passed by 2000, and the delay stops at zero instead of going
        // negative.
        QCOMPARE(_session->recovery_delay_ms(), 0);
        // Runs the event loop until the timer has fired and the write has ended.
        QTRY_VERIFY(!_session->recovery_pending());
        QCOMPARE(entry_files().size(), 1);
        const std::optional<RecoveryEntry> entry = read_recovery_entry(entry_files().first());
        QVERIFY(entry);
        QCOMPARE(entry->text, u"abc"_s);
        // The document has no file yet, so the entry names none.
        QCOMPARE(entry->path, std::nullopt);
        QCOMPARE(entry->changed, _clock.now_utc());
    }

    void recovery_entry_dropped_once_the_text_is_in_its_file()
    {
        const QString path = file_with(u"a.md"_s, "saved\n");
        QVERIFY(_session->load(path));
        QVERIFY(!_session->write_recovery()); // nothing unsaved: nothing kept
        QVERIFY(entry_files().isEmpty());
        _host.type(*_session, u"more"_s);
        // The entry can be read as soon as the call returns, without running the event loop, so a
        // caller may put a question to the writer right after it.
        QVERIFY(_session->write_recovery());
        QCOMPARE(entry_files().size(), 1);
        QCOMPARE(read_recovery_entry(entry_files().first())->path, path);
        QVERIFY(_session->save());
        QVERIFY(entry_files().isEmpty());
        QVERIFY(!_session->recovery_pending());
    }

    void while_the_entry_is_written_data()
    {
        QTest::addColumn<WhileWritten>("meanwhile");
        QTest::addColumn<QStringList>("entries"); // the texts kept once every write has ended
        QTest::newRow("saved: no entry is left") << WhileWritten::Saved << QStringList{};
        QTest::newRow("closed without saving: no entry is left") << WhileWritten::ClosedWithoutSaving << QStringList{};
        QTest::newRow("a new document: no entry is left") << WhileWritten::NewDocument << QStringList{};
        QTest::newRow("typed on and asked about: the newer text") << WhileWritten::TypedOnAndAsked
                                                                  << QStringList{u"saved\nmore!"_s};
        QTest::newRow("typed on, then a pause: the newer text") << WhileWritten::TypedOnAndPaused
                                                                << QStringList{u"saved\nmore!?"_s};
    }

    void while_the_entry_is_written()
    {
        QFETCH(WhileWritten, meanwhile);
        QFETCH(QStringList, entries);
        QVERIFY(_session->load(file_with(u"a.md"_s, "saved\n")));
        // Starts the wait for the entry; the clock then moves by the full 15 seconds, so the
        // change after it leaves no delay.
        _host.type(*_session, u"mo"_s);
        _writes->hold_next();
        _clock.now += 15000; // the longest wait has passed: the entry is written at once
        _host.type(*_session, u"re"_s);
        // From here on a write holding "saved\nmore" is stuck halfway, and what each case does
        // meets that unfinished write.
        QTRY_VERIFY(_writes->held_write_begun());
        // A write that has begun still counts as pending until it ends.
        QVERIFY(_session->recovery_pending());
        switch (meanwhile) {
        case WhileWritten::Saved:
            // The write is let go only after the switch, so save() has to return without waiting
            // for it, and the stale entry must be gone once it ends.
            QVERIFY(_session->save());
            break;
        case WhileWritten::ClosedWithoutSaving: {
            // write_recovery() waits for the write under way and blocks this thread, so another
            // thread has to let it go; otherwise both would wait forever. The jthread joins when
            // the block ends.
            const std::jthread releaser = _writes->release_from_another_thread();
            QVERIFY(_session->write_recovery()); // before the question
            _session->drop_recovery();           // "No"
            break;
        }
        case WhileWritten::NewDocument:
            // The text is cleared here because start_untitled() is the session's side of a new
            // document, while the text belongs to the host.
            _host.document.clear();
            _session->start_untitled();
            break;
        case WhileWritten::TypedOnAndAsked: {
            _host.type(*_session, u"!"_s);
            const std::jthread releaser = _writes->release_from_another_thread();
            // The stuck write lacks the exclamation mark, so returning once it ends is not enough:
            // the newer text has to be written as well.
            QVERIFY(_session->write_recovery());
            break;
        }
        case WhileWritten::TypedOnAndPaused:
            _host.type(*_session, u"!"_s);
            // Makes the next entry due while the first is still stuck; the newer text must end up
            // as the one that is kept.
            _clock.now += 15000;
            _host.type(*_session, u"?"_s);
            break;
        }
        // The cases that have already let the write go come through here too.
        _writes->release();
        // Waits for the writer as well as the session, since a last write or removal may still be
        // under way after the session has nothing pending.
        QTRY_VERIFY(!_session->recovery_pending() && _recovery->writer().idle());
        QStringList texts;
        for (const QString &file : entry_files())
            texts << read_recovery_entry(file)->text;
        // Comparing the full list catches both an outdated text and an entry left over.
        QCOMPARE(texts, entries);
    }

    void restored_text_is_unsaved_and_kept_at_once()
    {
        const QString path = file_with(u"a.md"_s, "on disk\n");
        // The document already shows the text, and the version passed on is that of the file as it
        // stands, so there is no outside change to ask about.
        _host.document.setPlainText(u"restored"_s);
        QVERIFY(_session->restore({path, file_version(path), _clock.now_utc(), u"restored"_s}));
        QCOMPARE(_session->current_file(), path);
        QVERIFY(_session->is_modified());
        QCOMPARE(_statuses, QStringList{u"복구됨: a.md"_s});
        // Looked for without running the event loop: the entry must exist when restore() returns,
        // or a second crash could lose the text.
        QCOMPARE(entry_files().size(), 1);
        QCOMPARE(read_recovery_entry(entry_files().first())->text, u"restored"_s);
    }

    void outside_change_data()
    {
        QTest::addColumn<bool>("modified");
        // Serves twice: as the script for the host and, by its length, as the number of questions
        // expected.
        QTest::addColumn<QList<qsizetype>>("answers");
        QTest::addColumn<QString>("text_after");
        QTest::addColumn<bool>("modified_after");
        QTest::newRow("no unsaved changes: reloaded without a question")
            << false << QList<qsizetype>{} << u"theirs\n"_s << false;
        QTest::newRow("unsaved changes, reload chosen") << true << QList<qsizetype>{0} << u"theirs\n"_s << false;
        QTest::newRow("unsaved changes, keep editing chosen")
            << true << QList<qsizetype>{1} << u"mine\nmore"_s << true;
    }

    void outside_change()
    {
        QFETCH(bool, modified);
        QFETCH(QList<qsizetype>, answers);
        QFETCH(QString, text_after);
        QFETCH(bool, modified_after);
        const QString path = file_with(u"a.md"_s, "mine\n");
        QVERIFY(_session->load(path));
        if (modified)
            _host.type(*_session, u"more"_s);
        _host.choices = answers;
        QVERIFY(write_bytes(path, "theirs\n"));
        _watcher.tell(path);
        // The report only starts a check; the check itself happens later, from the event loop.
        QVERIFY(_session->file_check_pending());
        QTRY_VERIFY(!_session->file_check_pending());
        QTRY_COMPARE(_host.document_text(), text_after);
        QCOMPARE(_session->is_modified(), modified_after);
        QCOMPARE(_host.asked.size(), answers.size());
        // A reload keeps the writer's place, unlike the first load, which starts at the top. When
        // editing goes on nothing is shown again, so that row is left out.
        if (text_after != u"mine\nmore"_s)
            QCOMPARE(_host.shown.last(), DocumentHost::Placement::Kept);
    }

    void settled_change_of_the_version_known_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QByteArray>("rewrite"); // by another program, size and time kept
        QTest::addColumn<QString>("text_after");
        QTest::addColumn<qsizetype>("questions");
        QTest::newRow("the session's own save: nothing asked")
            << true << true << QByteArray() << u"mine\nmore"_s << qsizetype(0);
        QTest::newRow("rewritten elsewhere, nothing unsaved: reloaded")
            << false << false << "them\n"_ba << u"them\n"_s << qsizetype(0);
        // No answer is scripted, so the host gives the safe choice and the writer's text stays.
        QTest::newRow("rewritten elsewhere, unsaved changes: asked")
            << true << false << "them\n"_ba << u"mine\nmore"_s << qsizetype(1);
    }

    // Only the file's bytes, hashed on another thread, tell these apart.
    void settled_change_of_the_version_known()
    {
        QFETCH(bool, typed);
        QFETCH(bool, saved);
        QFETCH(QByteArray, rewrite);
        QFETCH(QString, text_after);
        QFETCH(qsizetype, questions);
        const QString path = file_with(u"a.md"_s, "mine\n");
        QVERIFY(_session->load(path));
        if (typed)
            _host.type(*_session, u"more"_s);
        if (saved)
            QVERIFY(_session->save());
        if (!rewrite.isEmpty()) {
            // Read before the rewrite and put back after it. Since "mine\n" and "them\n" are both
            // 5 bytes long, size and time then match the known version exactly.
            const QDateTime modified = QFileInfo(path).lastModified();
            QVERIFY(write_bytes(path, rewrite));
            QFile file(path);
            // Opened for reading and writing because setFileTime() needs an open file and opening
            // it for writing alone would empty it.
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        _watcher.tell(path);
        QVERIFY(_session->file_check_pending());
        // The check stays pending while the bytes are hashed, so the results below are final.
        QTRY_VERIFY(!_session->file_check_pending());
        QCOMPARE(_host.document_text(), text_after);
        QCOMPARE(_host.asked.size(), questions);
    }

    // A change the writer chose to edit over is not asked about again; saving over it asks.
    void declined_version_is_asked_about_once()
    {
        const QString path = file_with(u"a.md"_s, "mine\n");
        QVERIFY(_session->load(path));
        _host.type(*_session, u"more"_s);
        // The length differs too, so this version can be told from the known one without reading
        // the bytes.
        QVERIFY(write_bytes(path, "theirs, longer\n"));
        _host.choices = {1};
        _session->check_document_file();
        QCOMPARE(_host.asked.size(), 1);
        QVERIFY(_statuses.last().startsWith(u"다른 프로그램에서 바뀐 파일을 불러오지 않았습니다."_s));
        QVERIFY(_session->write_recovery()); // asked with the unsaved text kept
        // The file is still in the version that was declined, so the count of questions stays at
        // one.
        _session->check_document_file();
        QCOMPARE(_host.asked.size(), 1);

        // The only scripted answer has been used up.
        QVERIFY(!_session->save()); // no answer given: Escape keeps their file
        QCOMPARE(_host.asked.size(), 2);
        QCOMPARE(read_bytes(path), "theirs, longer\n"_ba);
        _host.choices = {0};
        QVERIFY(_session->save());
        QCOMPARE(read_bytes(path), "mine\nmore"_ba);
        QVERIFY(entry_files().isEmpty());
    }

    void removed_file_leaves_the_text_unsaved()
    {
        const QString path = file_with(u"a.md"_s, "mine\n");
        QVERIFY(_session->load(path));
        QVERIFY(QFile::remove(path));
        _session->check_document_file();
        // The text is unchanged, but no file holds it any more, so it counts as unsaved and an
        // entry becomes due.
        QVERIFY(_session->is_modified());
        QCOMPARE(_host.document_text(), u"mine\n"_s);
        QVERIFY(_statuses.last().startsWith(u"파일이 삭제되었거나 이름이 바뀌었습니다."_s));
        QVERIFY(_session->recovery_pending());
        // Put back as it was: nothing is unsaved any more.
        QVERIFY(write_bytes(path, "mine\n"));
        // The file is new and so is its time, so it is the content that has to be found equal to
        // the document's.
        _session->check_document_file();
        QVERIFY(!_session->is_modified());
        QCOMPARE(_statuses.last(), u"파일이 창의 내용과 같습니다: "_s + path);
    }

    // Where the system takes no watch, the session says so once and looks at the file itself.
    void unwatched_file_is_looked_at()
    {
        // Must be set before the load, which is when the session asks for the watch.
        _watcher.system_watches = false;
        const QString path = file_with(u"a.md"_s, "mine\n");
        QVERIFY(_session->load(path));
        QVERIFY(_session->polling_unwatched_file());
        const QString told = u"파일 감시를 더 할 수 없어, 다른 프로그램에서 바꾼 내용을 몇 초마다 확인합니다: "_s
                             + watched_form(path);
        QTRY_COMPARE(_statuses.last(), told); // after the load's own status text
        QVERIFY(write_bytes(path, "theirs\n"));
        // Called directly in place of the timer, so the test does not have to wait several
        // seconds.
        _session->look_if_unwatched();
        QCOMPARE(_host.document_text(), u"theirs\n"_s);
        QCOMPARE(_statuses.count(told), 1);

        // Once the watch is there the next look ends the polling, so the file is not followed in
        // two ways.
        _watcher.system_watches = true;
        _session->look_if_unwatched();
        QVERIFY(!_session->polling_unwatched_file());
    }
};

// The host's document needs a layout, and with it fonts, so a full application has to exist before
// the test object is created.
QTEST_MAIN(TestDocumentSession)
#include "tst_document_session.moc"
