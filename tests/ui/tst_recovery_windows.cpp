// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "app/recovery_startup.h"
#include "documents/recovery.h"
#include "editing/editing_area.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Longer than the delay after the last change, shorter than any test's patience.
constexpr int ENTRY_WRITTEN_MS = 5000;

} // namespace

// One recovery session serves the whole class, and its folder takes two kinds of entries: those
// the windows write for their own changes, and those named "1-ended-…" that a test plants to play
// a program that has ended. Tests plant entries, call open_first_windows() with the answer already
// queued, then compare windows, dialogs and the texts left in the folder. Restoration goes on in
// the event loop after that call returns, hence the waiting comparisons.
class TestRecoveryWindows : public WindowTest
{
    Q_OBJECT

    std::unique_ptr<RecoverySession> session;

    QString recovery() const { return recovery_folder(context.settings); }

    // Sorted by name so that lists can be compared; lock files do not match the pattern.
    QStringList entries() const
    {
        QStringList files;
        for (const QString &name : QDir(recovery()).entryList({u"*.recovery"_s}, QDir::Files, QDir::Name))
            files << QDir(recovery()).filePath(name);
        return files;
    }

    // A file that does not decode is kept in the list as a marker, so that it fails a comparison
    // instead of vanishing from the count.
    QStringList entry_texts() const
    {
        QStringList texts;
        for (const QString &file : entries()) {
            const std::optional<RecoveryEntry> entry = decode_recovery_entry(read_bytes(file));
            texts << (entry ? entry->text : u"(not an entry)"_s);
        }
        return texts;
    }

    // An entry as a program that has ended would leave it.
    void leave_entry(const QString &name, const RecoveryEntry &entry)
    {
        // The result converts to true when writing failed, hence the negation.
        QVERIFY(!write_recovery_entry(QDir(recovery()).filePath(name), entry));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The base goes first, since recovery() reads the settings in the context.
        WindowTest::initTestCase();
        session = RecoverySession::start(recovery());
        QVERIFY(session);
        // The context gets a plain pointer; the class keeps the session for as long as its tests
        // run.
        context.recovery = session.get();
    }

    void cleanup()
    {
        // The restoration is over once the ended program's lock is let go.
        QTRY_VERIFY(!QFileInfo::exists(QDir(recovery()).filePath(u"1-ended.lock"_s)));
        WindowTest::cleanup();
        // Whatever a test left is removed, or the next one would find it offered for restoration
        // or counted among its own entries.
        for (const QString &file : entries())
            QFile::remove(file);
    }

    void typing_is_kept_after_a_pause()
    {
        EditorWindow *window = open_window();
        QTest::keyClicks(window->editing_area(), u"abc"_s);
        QCoreApplication::processEvents();
        QCOMPARE(entries(), QStringList()); // not in a key's handler
        // Compared with the area's whole text and not with "abc", so the test does not depend on
        // what the window held before the typing.
        QTRY_COMPARE_WITH_TIMEOUT(entry_texts(), QStringList{window->editing_area()->text()}, ENTRY_WRITTEN_MS);
        // Unsaved text is for its owner alone: no rights for group or others.
        QCOMPARE(mode_of(entries().first()), QFile::ReadOwner | QFile::WriteOwner);

        // Undoing back to the text as it was loaded is a change like any other.
        while (window->editing_area()->document()->isUndoAvailable())
            window->editing_area()->undo();
        // The entry on disk still holds the typed letters at this point, so the comparison can
        // come true only through a second write.
        QTRY_COMPARE_WITH_TIMEOUT(entry_texts(), QStringList{window->editing_area()->text()}, ENTRY_WRITTEN_MS);
        // Even with nothing left to undo the window counts as modified, which is why an entry is
        // still kept for it.
        QVERIFY(window->modified());
    }

    // Taken from the editing area on its thread, made the document's text on the writer's:
    // line breaks, and the characters the editing area holds as stand-ins, as written.
    void the_entry_holds_the_text_as_written()
    {
        // Each odd character has a way to get lost: QTextDocument uses U+2029 between blocks and
        // U+2028 for a line break within one, Qt uses U+FDD0 and U+FDD1 as frame marks, and the
        // emoji takes two UTF-16 units.
        const QString text = u"# 제목\n\n앞\u2029뒤 \uFDD0틀\uFDD1\u2028줄 😀\n"_s;
        EditorWindow *window = open_window();
        QTextCursor cursor(window->editing_area()->document());
        cursor.select(QTextCursor::Document);
        // The cursor has the whole document selected, so this replaces any text the window opened
        // with.
        insert_document_text(cursor, text);
        QCOMPARE(window->editing_area()->text(), text);
        QTRY_COMPARE_WITH_TIMEOUT(entry_texts(), QStringList{text}, ENTRY_WRITTEN_MS);
    }

    // Each row is a way for unsaved changes to end. Whichever it is, no entry may remain, or the
    // next start would offer text that was saved or given up.
    void the_entry_goes_with_the_changes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("saved") << u"save"_s;
        QTest::newRow("a new document, the changes given up") << u"new"_s;
        QTest::newRow("another document opened, the changes given up") << u"open"_s;
        QTest::newRow("the window closed, the changes given up") << u"close"_s;
    }

    // Each question finds the entry written, with the text as it stands.
    void the_entry_goes_with_the_changes()
    {
        QFETCH(QString, action);
        const QString document = folder.filePath(u"문서.md"_s);
        QVERIFY(write_bytes(document, "# 문서\n"));
        EditorWindow *window = open_window();
        retype(window, u"지금 막 쓴 글"_s);
        QStringList kept_while_asking;
        // Runs while a question is open, so it catches the folder as it stands at that moment. The
        // actions other than saving are taken straight after the typing, without waiting out the
        // delay: the entry has to be written for the question.
        dialogs.while_asking = [&] { kept_while_asking = entry_texts(); };
        dialogs.answers.enqueue(Dialogs::Answer::No);
        if (action == u"save"_s) {
            // Waits for the entry first, so that saving has one to remove.
            QTRY_COMPARE_WITH_TIMEOUT(entries().size(), 1, ENTRY_WRITTEN_MS);
            // The window has no path yet, so saving has to ask for one.
            dialogs.chosen_files.enqueue(folder.filePath(u"저장.md"_s));
            press_save(window);
        } else if (action == u"new"_s) {
            window->new_file();
        } else if (action == u"open"_s) {
            dialogs.chosen_files.enqueue(document);
            window->open_file();
        } else {
            window->close();
        }
        if (action != u"save"_s)
            QCOMPARE(kept_while_asking, QStringList{u"지금 막 쓴 글"_s});
        // After closing, the window's pointer must not be used any more; the conditional reads
        // modified() only in the cases where the window is still there.
        QVERIFY(action == u"close"_s ? EditorWindow::instances().isEmpty() : !window->modified());
        QCOMPARE(entries(), QStringList());
    }

    void a_question_that_keeps_the_window_keeps_the_entry()
    {
        EditorWindow *window = open_window();
        retype(window, u"남길 글"_s);
        dialogs.answers.enqueue(Dialogs::Answer::Cancel);
        window->close();
        QCOMPARE(EditorWindow::instances(), QList<EditorWindow *>{window});
        // Compared without waiting, since the entry must be there by the time the question is put
        // and the Cancel must not take it away.
        QCOMPARE(entry_texts(), QStringList{u"남길 글"_s});
    }

    void leftovers_are_restored_in_windows_of_their_own()
    {
        const QString document = folder.filePath(u"복구할 문서.md"_s);
        QVERIFY(write_bytes(document, "디스크의 글\n"));
        // The version recorded with the entry is that of the file as it now lies on disk. Saving
        // later relies on it to tell whether another program has written the file since.
        leave_entry(u"1-ended-1.recovery"_s, {document, file_version(document),
                                              QDateTime::currentDateTimeUtc().addSecs(-60), u"고친 글\n"_s});
        // An untitled document has neither path nor version. Its text starts with U+FEFF to show
        // that the character survives both the writing and the reading of an entry.
        leave_entry(u"1-ended-2.recovery"_s, {std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc(),
                                              u"\uFEFF제목 없는 글 😀"_s});
        // The number is the position among the buttons checked below: 0 restores, 1 discards.
        dialogs.choices.enqueue(0);
        open_first_windows(context, {});

        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, u"choice"_s);
        QVERIFY(dialogs.shown.first().text.contains(u"- 복구할 문서.md (마지막 변경: "_s));
        QVERIFY(dialogs.shown.first().text.contains(u"- 제목 없음 (마지막 변경: "_s));
        QCOMPARE(dialogs.buttons_asked.first(), (QStringList{u"복구"_s, u"버리기"_s}));
        // One after another, and no welcome window beside them.
        QTRY_COMPARE(EditorWindow::instances().size(), 2);
        const QList<EditorWindow *> windows = EditorWindow::instances();
        QCOMPARE(windows[0]->document_path(), std::optional(document));
        QCOMPARE(windows[0]->editing_area()->text(), u"고친 글\n"_s);
        QCOMPARE(windows[0]->windowTitle(), u"*복구할 문서.md - Tolvane"_s);
        QCOMPARE(windows[0]->status_text(), u"복구됨: 복구할 문서.md"_s);
        // Undo must not lead from the restored text back to an older one.
        QVERIFY(!windows[0]->editing_area()->document()->isUndoAvailable());
        QCOMPARE(windows[1]->document_path(), std::nullopt);
        QCOMPARE(windows[1]->editing_area()->text(), u"\uFEFF제목 없는 글 😀"_s);
        // Restoring fills the window and leaves the file alone until the user saves.
        QCOMPARE(read_bytes(document), "디스크의 글\n");
        for (EditorWindow *window : windows) {
            QCoreApplication::processEvents();
            QVERIFY(window->modified());
        }
        // The windows' own entries stand in for the old ones.
        QCOMPARE(entry_texts(), (QStringList{u"고친 글\n"_s, u"\uFEFF제목 없는 글 😀"_s}));
        QVERIFY(!QFileInfo::exists(QDir(recovery()).filePath(u"1-ended-1.recovery"_s)));

        // The file is as the ended program left it: saved without a question.
        QVERIFY(windows[0]->save_file());
        QCOMPARE(read_bytes(document), "고친 글\n");
        // Still just the offer to restore.
        QCOMPARE(dialogs.shown.size(), 1);
    }

    void discarded_leftovers_are_gone()
    {
        leave_entry(u"1-ended-1.recovery"_s, {std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc(), u"버릴 글"_s});
        dialogs.choices.enqueue(1);
        open_first_windows(context, {});
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(EditorWindow::instances().size(), 1);
        // With nothing to restore the start goes on as usual, with the welcome text.
        QVERIFY(EditorWindow::instances().first()->editing_area()->text().startsWith(u"# 안녕하세요"_s));
        QCOMPARE(entries(), QStringList());
        // The wider pattern also matches the ended program's lock, which the entries' own pattern
        // would miss.
        QCOMPARE(QDir(recovery()).entryList({u"1-ended*"_s}, QDir::Files), QStringList());
    }

    void a_restored_document_is_not_saved_over_a_file_changed_since()
    {
        const QString document = folder.filePath(u"바뀐 문서.md"_s);
        QVERIFY(write_bytes(document, "그때의 글\n"));
        // The version is taken before the file is written again below. That order is what makes it
        // out of date when the restored window tries to save.
        leave_entry(u"1-ended-1.recovery"_s, {document, file_version(document), QDateTime::currentDateTimeUtc(),
                                              u"복구한 글\n"_s});
        QVERIFY(write_bytes(document, "그 뒤에 다른 프로그램이 쓴 글\n"));
        dialogs.choices.enqueue(0);
        open_first_windows(context, {document});
        // The command line's document opens beside the restored one, after it.
        QTRY_COMPARE(EditorWindow::instances().size(), 2);
        QCOMPARE(EditorWindow::instances().last()->document_path(), std::optional(document));
        EditorWindow *restored = EditorWindow::instances().first();
        QVERIFY(!restored->save_file()); // the question is answered by its safe choice
        // The offer to restore and the question about the changed file.
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(dialogs.shown.last().text.contains(u"다른 프로그램에서 바뀌었습니다"_s));
        QCOMPARE(read_bytes(document), "그 뒤에 다른 프로그램이 쓴 글\n");
    }

    void many_leftovers_open_one_after_another()
    {
        constexpr int COUNT = 12;
        // The entries are one second apart, and the windows are expected in that order. Sorted as
        // plain file names, "1-ended-10" would come before "1-ended-2", and the texts compared
        // below would not match.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (int i = 0; i < COUNT; ++i)
            leave_entry(u"1-ended-%1.recovery"_s.arg(i + 1),
                        {std::nullopt, std::nullopt, start.addSecs(i), u"남은 글 %1\n"_s.arg(i + 1)});
        dialogs.choices.enqueue(0);
        open_first_windows(context, {});
        QCOMPARE(dialogs.shown.size(), 1);
        // The call itself opens one window; the other eleven come from the event loop.
        QCOMPARE(EditorWindow::instances().size(), 1);
        QTRY_COMPARE(EditorWindow::instances().size(), COUNT);
        for (int i = 0; i < COUNT; ++i) {
            QCOMPARE(EditorWindow::instances().at(i)->editing_area()->text(), u"남은 글 %1\n"_s.arg(i + 1));
            // Each window came after the one before had shown its first page.
            QVERIFY(!EditorWindow::instances().at(i)->refresh_pending() || i == COUNT - 1);
        }
        QTRY_COMPARE(QDir(recovery()).entryList({u"1-ended*"_s}, QDir::Files), QStringList());
        // Each window has written an entry of its own in place of the planted one, so the count is
        // unchanged.
        QCOMPARE(entry_texts().size(), COUNT);
    }

    void a_leftover_that_changed_since_it_was_offered_is_left_alone()
    {
        leave_entry(u"1-ended-1.recovery"_s, {std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc(), u"글"_s});
        leave_entry(u"1-ended-2.recovery"_s, {std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc(), u"둘째"_s});
        // Answering the question, another hand spoils the second entry.
        dialogs.while_asking = [this] {
            // The question is open at this moment, so the entry was good when it was offered and
            // is not when its turn comes.
            QVERIFY(write_bytes(QDir(recovery()).filePath(u"1-ended-2.recovery"_s), "no longer an entry"));
        };
        dialogs.choices.enqueue(0);
        open_first_windows(context, {});
        // The first entry goes once its window has taken over. The second opens no window, and its
        // file must be left as found rather than deleted, since what it holds now was never shown
        // to the user.
        QTRY_VERIFY(!QFileInfo::exists(QDir(recovery()).filePath(u"1-ended-1.recovery"_s)));
        QCOMPARE(EditorWindow::instances().size(), 1);
        QCOMPARE(EditorWindow::instances().first()->editing_area()->text(), u"글"_s);
        QCOMPARE(read_bytes(QDir(recovery()).filePath(u"1-ended-2.recovery"_s)), "no longer an entry");
    }

    void every_document_named_has_a_window_of_its_own()
    {
        const QString first = folder.filePath(u"첫째.md"_s);
        const QString second = folder.filePath(u"둘째.md"_s);
        QVERIFY(write_bytes(first, "첫째 글"));
        QVERIFY(write_bytes(second, "둘째 글"));
        open_first_windows(context, {first, folder.filePath(u"없는 문서.md"_s), second});
        const QList<EditorWindow *> windows = EditorWindow::instances();
        QCOMPARE(windows.size(), 3);
        QCOMPARE(windows[0]->editing_area()->text(), u"첫째 글"_s);
        // The path that does not exist still gets its window, in its own place between the others,
        // but without a document path: the next save cannot go to a file that was never opened.
        QCOMPARE(windows[1]->document_path(), std::nullopt);
        QCOMPARE(windows[2]->editing_area()->text(), u"둘째 글"_s);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown.first().text.startsWith(u"파일을 열 수 없습니다:\n"_s));
    }

    void a_refused_recovery_folder_is_told_once()
    {
        // The last argument is the reason why the folder was refused; it comes back at the end of
        // the status text.
        open_first_windows(context, {}, u"심볼릭 링크입니다"_s);
        QCOMPARE(EditorWindow::instances().size(), 1);
        QCOMPARE(EditorWindow::instances().first()->status_text(),
                 u"저장하지 않은 변경을 따로 보관하지 못합니다. 복구 폴더 "_s + recovery() + u": 심볼릭 링크입니다"_s);
        EditorWindow::instances().first()->new_window();
        // The second window starts with the plain ready text, so the warning is not repeated for
        // each window.
        QCOMPARE(EditorWindow::instances().last()->status_text(), u"준비"_s);
    }
};

QTEST_MAIN(TestRecoveryWindows)
#include "tst_recovery_windows.moc"
