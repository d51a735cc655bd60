// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "documents/file_watcher.h"
#include "documents/recovery.h"

#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

// Shell commands that change the file "$1" as other programs do; "$2" is the new text.
const QString REWRITE_IN_PLACE = u"printf '%s' \"$2\" > \"$1\""_s;
const QString REPLACE_BY_RENAME = u"printf '%s' \"$2\" > \"$1.new\" && mv \"$1.new\" \"$1\""_s;
const QString REMOVE = u"rm \"$1\""_s;
const QString RENAME_AWAY = u"mv \"$1\" \"$1.old\""_s;
const QString RENAME_BACK = u"mv \"$1.old\" \"$1\""_s;
// Another text of the same size, under the old file's modification time: as a rewrite within
// one tick of the file system's clock looks.
const QString REPLACE_KEEPING_SIZE_AND_TIME =
        u"printf '%s' \"$2\" > \"$1.new\" && touch -r \"$1\" \"$1.new\" && mv \"$1.new\" \"$1\""_s;

// Runs the command in a process of its own, as another program would.
bool change_elsewhere(const QString &command, const QString &path, const QString &text = {})
{
    QProcess shell;
    // After -c and the command, "sh" becomes $0, the path $1 and the text $2. As arguments they
    // are not parsed as shell code, so the space in a name such as "문서 1.md" does no harm.
    shell.start(u"/bin/sh"_s, {u"-c"_s, command, u"sh"_s, path, text});
    // When this returns true the change is complete on disk. waitForFinished() blocks without
    // running the event loop, so the window cannot have reacted yet; tests that expect a reaction
    // wait for it themselves.
    return shell.waitForFinished(10000) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

} // namespace

class TestOutsideChanges : public WindowTest
{
    Q_OBJECT

    FileWatcher watcher;
    // Raised before use, so the first document is "문서 1.md". With a new name for each document, a
    // late notice about one file cannot concern the next.
    int files = 0;

    // A document of its own for every test, with `text` in it.
    QString new_document(const QString &text)
    {
        const QString path = folder.filePath(u"문서 %1.md"_s.arg(++files));
        return write_bytes(path, text.toUtf8()) ? path : QString();
    }

    // Waits until the system has told of every change made so far to the files watched, and
    // the window has looked at its file since: the system tells of changes in the order they
    // were made, so a change of a file of the test's own, made now, comes last.
    [[nodiscard]] bool changes_heard(const EditorWindow *window)
    {
        const QString last = watched_form(folder.filePath(u"last change"_s));
        QSignalSpy told(&watcher, &FileWatcher::changed);
        if (!write_bytes(last, "."))
            return false;
        return QTest::qWaitFor([&] { return told.contains({last}); }, 10000) && settles(window);
    }

    // Waits until a file written now gets a later modification time than the file at `path`.
    [[nodiscard]] bool clock_passed(const QString &path)
    {
        const QString probe = folder.filePath(u"clock"_s);
        const auto later = [&] {
            return write_bytes(probe, "") && QFileInfo(probe).lastModified() > QFileInfo(path).lastModified();
        };
        return QTest::qWaitFor(later, 10000);
    }

    QStringList kinds_shown() const
    {
        QStringList kinds;
        for (const ScriptedDialogs::Shown &shown : dialogs.shown)
            kinds << shown.kind;
        return kinds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        WindowTest::initTestCase();
        context.file_watcher = &watcher;
        const QString last_change = folder.filePath(u"last change"_s);
        QVERIFY(write_bytes(last_change, ""));
        watcher.watch(watched_form(last_change));
    }

    void an_unchanged_document_follows_its_file_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("rewritten in place") << REWRITE_IN_PLACE;
        QTest::newRow("replaced by rename") << REPLACE_BY_RENAME;
    }

    void an_unchanged_document_follows_its_file()
    {
        QFETCH(QString, command);
        const QString path = new_document(long_text(u"처음"_s, 400));
        EditorWindow *window = open_window(path);
        EditingArea *editor = window->editing_area();
        QTextCursor cursor(editor->document()->findBlockByNumber(250));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        editor->setTextCursor(cursor);
        const int scroll = editor->verticalScrollBar()->value();
        QVERIFY(scroll > 0);

        // Twice: the watch goes on after the file it followed was replaced.
        for (const QString &label : {u"둘째"_s, u"셋째"_s}) {
            const QString text = long_text(label, 400);
            QVERIFY(change_elsewhere(command, path, text));
            QTRY_COMPARE(editor->text(), text);
            QCOMPARE(editor->textCursor().blockNumber(), 250);
            QCOMPARE(editor->textCursor().positionInBlock(), 3);
            QCOMPARE(editor->verticalScrollBar()->value(), scroll);
            QVERIFY(!window->modified());
            QCOMPARE(window->status_text(), u"다른 프로그램에서 바뀐 파일을 다시 불러왔습니다: "_s + path);
            QVERIFY(window->refresh_pending());
        }
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(read_bytes(path), long_text(u"셋째"_s, 400).toUtf8());
    }

    // The system takes no watch on a file whose folder is not there (as none at all once the
    // user's watches are used up): the window says so once and looks by itself.
    void an_unwatched_file_is_looked_at_by_the_window()
    {
        const QString missing_folder = folder.filePath(u"아직 없는 폴더"_s);
        const QString path = missing_folder + u"/문서.md"_s;
        auto *window = new EditorWindow(context);
        window->restore({path, std::nullopt, QDateTime::currentDateTimeUtc(), u"복구한 글"_s}); // no session here
        QVERIFY(!watcher.is_watched(watched_form(path)));
        const QString notice = u"파일 감시를 더 할 수 없어, 다른 프로그램에서 바꾼 내용을 몇 초마다 확인합니다: "_s
            + watched_form(path);
        QTRY_COMPARE(window->status_text(), notice);

        QVERIFY(QDir().mkpath(missing_folder));
        QVERIFY(write_bytes(path, "다른 프로그램이 쓴 글"));
        QTRY_COMPARE_WITH_TIMEOUT(kinds_shown(), QStringList{u"choice"_s}, 20000);
        QVERIFY(dialogs.shown.first().text.contains(u"다른 프로그램에서 바뀌었습니다"_s));
        QCOMPARE(window->editing_area()->text(), u"복구한 글"_s);
        // Watched again since, and told only once.
        QTRY_VERIFY(watcher.is_watched(watched_form(path)));
    }

    void a_file_gone_leaves_the_text_unsaved_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("removed") << REMOVE;
        QTest::newRow("renamed") << RENAME_AWAY;
    }

    void a_file_gone_leaves_the_text_unsaved()
    {
        QFETCH(QString, command);
        const QString path = new_document(u"# 남을 글\n"_s);
        EditorWindow *window = open_window(path);
        QVERIFY(change_elsewhere(command, path));
        QTRY_VERIFY(window->modified());
        QCOMPARE(window->editing_area()->text(), u"# 남을 글\n"_s);
        QVERIFY(window->windowTitle().startsWith(u'*'));
        QVERIFY(window->status_text().startsWith(u"파일이 삭제되었거나 이름이 바뀌었습니다."_s));
        QVERIFY(dialogs.shown.isEmpty());

        // Saving puts the text back under its path, asking nothing.
        QVERIFY(window->save_file());
        QCOMPARE(read_bytes(path), "# 남을 글\n");
        QCOMPARE(kinds_shown(), QStringList());
    }

    void a_file_back_with_the_windows_text_changes_nothing_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("back");
        QTest::newRow("moved away and back") << RENAME_AWAY << RENAME_BACK;
        QTest::newRow("removed and written again") << REMOVE << REWRITE_IN_PLACE;
    }

    void a_file_back_with_the_windows_text_changes_nothing()
    {
        QFETCH(QString, away);
        QFETCH(QString, back);
        const QString text = u"# 돌아올 글\n\n본문\n"_s;
        const QString path = new_document(text);
        EditorWindow *window = open_window(path);
        QVERIFY(change_elsewhere(away, path));
        QTRY_VERIFY(window->modified());
        QVERIFY(change_elsewhere(back, path, text));
        QTRY_VERIFY(!window->modified());
        QVERIFY(!window->windowTitle().startsWith(u'*'));
        QCOMPARE(window->editing_area()->text(), text);
        QVERIFY(dialogs.shown.isEmpty());
        // And it is watched again: a later change is reloaded.
        QVERIFY(change_elsewhere(REPLACE_BY_RENAME, path, u"나중 글\n"_s));
        QTRY_COMPARE(window->editing_area()->text(), u"나중 글\n"_s);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void a_file_written_elsewhere_with_the_changed_text_asks_nothing()
    {
        const QString path = new_document(u"처음 글\n"_s);
        EditorWindow *window = open_window(path);
        retype(window, u"고친 글\n"_s);
        QVERIFY(window->modified());
        QVERIFY(change_elsewhere(REPLACE_BY_RENAME, path, u"고친 글\n"_s));
        QTRY_VERIFY(!window->modified());
        QVERIFY(dialogs.shown.isEmpty());
        // Nothing is left to save: closing asks nothing either.
        window->close();
        QVERIFY(dialogs.shown.isEmpty());
    }

    void a_rewrite_of_the_same_size_and_time_is_seen_data()
    {
        QTest::addColumn<bool>("changed_in_window");
        QTest::newRow("unchanged window reloads") << false;
        QTest::newRow("changed window asks") << true;
    }

    void a_rewrite_of_the_same_size_and_time_is_seen()
    {
        QFETCH(bool, changed_in_window);
        const QString path = new_document(u"가나다 첫 글\n"_s);
        EditorWindow *window = open_window(path);
        if (changed_in_window)
            retype(window, u"창에서 고친 글\n"_s);
        const std::optional<FileVersion> before = file_version(path);
        dialogs.choices.enqueue(1);
        QVERIFY(change_elsewhere(REPLACE_KEEPING_SIZE_AND_TIME, path, u"라마바 새 글\n"_s));
        QCOMPARE(file_version(path), before);
        if (changed_in_window) {
            QTRY_COMPARE(dialogs.shown.size(), 1);
            QVERIFY(dialogs.shown.first().text.contains(u"다른 프로그램에서 바뀌었습니다"_s));
            QCOMPARE(window->editing_area()->text(), u"창에서 고친 글\n"_s);
        } else {
            QTRY_COMPARE(window->editing_area()->text(), u"라마바 새 글\n"_s);
            QVERIFY(dialogs.shown.isEmpty());
        }
    }

    // Paragraphs that wrap: the scroll bar counts wrapped lines, which a new text lays out anew.
    void a_reload_keeps_the_top_line()
    {
        const QString paragraph = u"줄바꿈되는 긴 문단입니다. "_s.repeated(20) + u"\n\n"_s;
        const QString path = new_document(paragraph.repeated(80));
        EditorWindow *window = open_window(path);
        EditingArea *editor = window->editing_area();
        QVERIFY(editor->document()->findBlockByNumber(0).lineCount() > 2);
        QScrollBar *bar = editor->verticalScrollBar();
        const auto top_block = [editor, bar] { return editor->document()->findBlockByLineNumber(bar->value()); };
        // Into the second wrapped line of a paragraph far down, every line above laid out as
        // when the reader scrolled there.
        for (QTextBlock block = editor->document()->begin(); block.blockNumber() <= 100; block = block.next())
            editor->document()->documentLayout()->blockBoundingRect(block);
        bar->setValue(editor->document()->findBlockByNumber(100).firstLineNumber() + 1);
        QCOMPARE(top_block().blockNumber(), 100);
        QVERIFY(top_block().lineCount() > 2);

        QVERIFY(change_elsewhere(REWRITE_IN_PLACE, path, paragraph.repeated(79) + u"끝 문단이 바뀌었습니다.\n"_s));
        QTRY_VERIFY(editor->text().endsWith(u"끝 문단이 바뀌었습니다.\n"_s));
        QCOMPARE(top_block().blockNumber(), 100);
        QCOMPARE(bar->value() - top_block().firstLineNumber(), 1);
    }

    void a_change_under_unsaved_changes_asks_data()
    {
        QTest::addColumn<QString>("command");
        // The index of the button that answers the question: 0 reloads and 1 goes on editing, in
        // the order that buttons_asked is compared with below.
        QTest::addColumn<qsizetype>("choice");
        QTest::newRow("rewritten in place, kept editing") << REWRITE_IN_PLACE << qsizetype(1);
        QTest::newRow("replaced by rename, kept editing") << REPLACE_BY_RENAME << qsizetype(1);
        QTest::newRow("rewritten in place, reloaded") << REWRITE_IN_PLACE << qsizetype(0);
    }

    void a_change_under_unsaved_changes_asks()
    {
        QFETCH(QString, command);
        QFETCH(qsizetype, choice);
        const QString path = new_document(u"처음 글\n"_s);
        EditorWindow *window = open_window(path);
        retype(window, u"내가 고친 글\n"_s);
        QVERIFY(window->modified());
        dialogs.choices.enqueue(choice);
        QVERIFY(change_elsewhere(command, path, u"다른 프로그램의 글\n"_s));

        QTRY_COMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, u"choice"_s);
        QCOMPARE(dialogs.shown.first().title, u"Tolvane"_s);
        QVERIFY(dialogs.shown.first().text.contains(u"다른 프로그램에서 바뀌었습니다"_s));
        QVERIFY(dialogs.shown.first().text.contains(path));
        QCOMPARE(dialogs.buttons_asked.first(), (QStringList{u"다시 불러오기"_s, u"계속 편집"_s}));
        if (choice == 0) {
            QCOMPARE(window->editing_area()->text(), u"다른 프로그램의 글\n"_s);
            QVERIFY(!window->modified());
            return;
        }
        QCOMPARE(window->editing_area()->text(), u"내가 고친 글\n"_s);
        QVERIFY(window->modified());
        QVERIFY(changes_heard(window)); // the same change is not asked about twice
        QCOMPARE(dialogs.shown.size(), 1);

        // Save asks before it overwrites the other program's text.
        dialogs.choices.enqueue(0);
        QVERIFY(window->save_file());
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(dialogs.shown.last().text.contains(u"덮어쓰시겠습니까?"_s));
        QCOMPARE(dialogs.buttons_asked.last(), (QStringList{u"덮어쓰기"_s, u"취소"_s}));
        QCOMPARE(read_bytes(path), "내가 고친 글\n");
        QVERIFY(changes_heard(window));
        QCOMPARE(dialogs.shown.size(), 2);
    }

    void save_asks_before_overwriting_a_change_not_yet_seen()
    {
        const QString path = new_document(u"처음 글\n"_s);
        EditorWindow *window = open_window(path);
        retype(window, u"내 글\n"_s);
        // Saved at once, before the window has heard of the change.
        QVERIFY(change_elsewhere(REWRITE_IN_PLACE, path, u"다른 글\n"_s));
        QVERIFY(!window->save_file()); // answered by the safe choice: cancel
        QCOMPARE(kinds_shown(), QStringList{u"choice"_s});
        QCOMPARE(read_bytes(path), "다른 글\n");
        QVERIFY(window->modified());

        dialogs.choices.enqueue(0);
        QVERIFY(window->save_file());
        QCOMPARE(read_bytes(path), "내 글\n");
        QVERIFY(!window->modified());
    }

    void the_windows_own_saves_are_no_outside_change()
    {
        const QString path = new_document(u"처음\n"_s);
        EditorWindow *window = open_window(path);
        for (const QString &text : {u"하나\n"_s, u"둘이 더 길다\n"_s, u"셋\n"_s}) {
            retype(window, text);
            press_save(window);
            QVERIFY(changes_heard(window));
            QCOMPARE(window->status_text(), u"저장됨: "_s + path);
            QCOMPARE(window->editing_area()->text(), text);
            QVERIFY(!window->modified());
        }
        QVERIFY(dialogs.shown.isEmpty());
    }

    void a_file_written_with_the_same_text_changes_nothing()
    {
        const QString path = new_document(u"같은 글\n"_s);
        EditorWindow *window = open_window(path);
        const int undo_steps = window->editing_area()->document()->availableUndoSteps();
        QVERIFY(clock_passed(path)); // the file written next has a later modification time
        QVERIFY(change_elsewhere(REPLACE_BY_RENAME, path, u"같은 글\n"_s));
        QVERIFY(changes_heard(window));
        QCOMPARE(window->status_text(), u"열림: "_s + path);
        QCOMPARE(window->editing_area()->document()->availableUndoSteps(), undo_steps);
        QVERIFY(dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(TestOutsideChanges)
#include "tst_outside_changes.moc"
