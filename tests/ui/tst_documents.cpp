// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "fifo_support.h"

#include <QFileInfo>

#include "documents/document_file.h"
#include "documents/settings_file.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include <cerrno>

using namespace Qt::StringLiterals;

// Drives an EditorWindow through starting with, opening, saving and closing documents, and
// compares the editor's text, path, title, status line and changed state with the bytes on disk.
// What the user would answer or choose is queued in `dialogs` before the action that asks, and the
// boxes that came up are read back from `dialogs.shown` afterwards, so the queue has to be filled
// first. Slots ending in _data supply rows to the slot of the same name without the ending, which
// Qt Test runs once per row. The long-document tests compare a window edited or reloaded early
// with a fresh one opened on the final text.
class TestDocuments : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void starting_with_a_document_opens_it()
    {
        // The CR LF on disk has to reach the editor as a single \n, which the text comparison
        // below pins.
        QVERIFY(write_bytes(path(u"start.md"_s), "# 제목\r\n본문"));
        EditorWindow *window = open_unrefreshed(path(u"start.md"_s));
        QCOMPARE(window->editing_area()->text(), u"# 제목\n본문"_s);
        QCOMPARE(window->document_path(), std::optional(path(u"start.md"_s)));
        QCOMPARE(window->windowTitle(), u"start.md - Tolvane"_s);
        QCOMPARE(window->status_text(), u"열림: "_s + path(u"start.md"_s));
        QVERIFY(!window->modified());
        // Loading schedules the preview instead of converting on the spot, so the refresh is still
        // to come here.
        QVERIFY(window->refresh_pending());
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A file's name is text, whatever it looks like: the status line shows it as written, and
    // a screen reader reads it so.
    void a_name_that_looks_like_markup_shows_as_written()
    {
        // The name holds both a tag with text after it and an image tag, so reading it as rich
        // text would lose characters from what is shown.
        const QString name = path(u"<b>굵게 <img src=x>.md"_s);
        QVERIFY(write_bytes(name, "본문"));
        EditorWindow *window = open_unrefreshed(name);
        auto *label = window->findChild<QLabel *>(u"status"_s);
        // QLabel::text() returns the string as it was set, whatever format the label draws it in,
        // so the accessible name is asked for as well.
        QCOMPARE(label->text(), u"열림: "_s + name);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), u"열림: "_s + name);
    }

    void starting_with_an_empty_argument_shows_the_welcome()
    {
        // A null string counts as no argument: the window has no path and reports no error.
        EditorWindow *window = open_unrefreshed(QString());
        QVERIFY(window->editing_area()->text().startsWith(u"# 안녕하세요"_s));
        QVERIFY(!window->document_path());
        QCOMPARE(window->status_text(), u"준비"_s);
        QVERIFY(dialogs.shown.isEmpty());
    }

    // Said as Open says it, never passed over in silence.
    void starting_with_what_cannot_be_opened_says_so_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("description");
        // An empty description leaves just the common opening line to match, so the reason that
        // follows is not pinned for this row.
        QTest::newRow("a missing path") << path(u"missing.md"_s) << QString();
        QTest::newRow("a folder") << folder.path() << u"일반 파일이 아니라 폴더입니다"_s;
        QTest::newRow("a FIFO") << path(u"pipe.md"_s) << u"일반 파일이 아니라 이름 있는 파이프(FIFO)입니다"_s;
        // Reading this device never reaches an end, so it has to be refused for its kind before
        // its content is read.
        QTest::newRow("an endless device") << u"/dev/zero"_s << u"일반 파일이 아니라 문자 장치입니다"_s;
    }

    void starting_with_what_cannot_be_opened_says_so()
    {
        QFETCH(QString, argument);
        QFETCH(QString, description);
        // Made for every row although one row opens it; as a local it lasts until the checks are
        // over.
        const FifoWithWriter fifo(path(u"pipe.md"_s), "from a pipe");
        QVERIFY(fifo.made());
        EditorWindow *window = open_unrefreshed(argument);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, u"error"_s);
        // The heading line and the row's description are matched together as one prefix, so the
        // reason has to follow the line break directly.
        QVERIFY(dialogs.shown.first().text.startsWith(u"파일을 열 수 없습니다:\n"_s + description));
        QVERIFY(dialogs.shown.first().over_visible_owner);
        QVERIFY(window->editing_area()->text().isEmpty());
        QVERIFY(!window->document_path());
        QVERIFY(!window->modified());
    }

    void starting_with_an_unreadable_document_gives_an_empty_one()
    {
        // The length is passed because the bytes contain NULs: without it QByteArray would stop at
        // the first one and keep three bytes instead of six.
        QVERIFY(write_bytes(path(u"utf16.md"_s), QByteArray("\xFF\xFE#\0 \0", 6)));
        EditorWindow *window = open_unrefreshed(path(u"utf16.md"_s));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, u"error"_s);
        QVERIFY(dialogs.shown.first().text.startsWith(u"파일을 열 수 없습니다:\n"_s));
        QVERIFY(dialogs.shown.first().over_visible_owner); // never a box without its window
        QVERIFY(window->editing_area()->text().isEmpty());
        QVERIFY(!window->document_path());
        QVERIFY(!window->modified());
        QCOMPARE(window->windowTitle(), u"제목 없음 - Tolvane"_s);
        // A failed start leaves the status line as it is in a window that was given no document;
        // the failure is told by the box alone.
        QCOMPARE(window->status_text(), u"준비"_s);
    }

    void new_file_on_an_unchanged_document_asks_nothing()
    {
        EditorWindow *window = open_unrefreshed();
        // The welcome text does not count as a change by the user, so there is nothing to ask
        // about.
        QTest::keyClick(window->editing_area(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(window->editing_area()->text().isEmpty());
        QCOMPARE(window->status_text(), u"새 파일"_s);
        QCOMPARE(window->windowTitle(), u"제목 없음 - Tolvane"_s);
        // Undo can bring the text back only if New empties it as a step of the undo history, not
        // by a call that resets that history.
        window->editing_area()->undo(); // the welcome text comes back
        QVERIFY(window->editing_area()->text().startsWith(u"# 안녕하세요"_s));
    }

    void the_question_before_discarding_data()
    {
        QTest::addColumn<QList<Dialogs::Answer>>("answers");
        QTest::addColumn<QStringList>("dialogs_shown");
        // One queued answer per row; the second column lists the kinds of dialog expected, in the
        // order they appear.
        QTest::newRow("cancel stops before the file dialog")
            << QList{Dialogs::Answer::Cancel} << QStringList{u"yes/no/cancel"_s};
        QTest::newRow("no gives the changes up")
            << QList{Dialogs::Answer::No} << QStringList{u"yes/no/cancel"_s, u"open"_s};
        // The save dialog is cancelled, which stops the whole action, so no "open" follows in the
        // list.
        QTest::newRow("yes on an untitled document asks for a name first")
            << QList{Dialogs::Answer::Yes} << QStringList{u"yes/no/cancel"_s, u"save"_s};
    }

    void the_question_before_discarding()
    {
        QFETCH(QList<Dialogs::Answer>, answers);
        QFETCH(QStringList, dialogs_shown);
        EditorWindow *window = open_unrefreshed();
        type_text(window->editing_area(), u"changes"_s);
        const QString text = window->editing_area()->text();
        // The answers must be waiting before open_file() runs, since the question is asked inside
        // that call.
        for (Dialogs::Answer answer : answers)
            dialogs.answers.enqueue(answer);
        window->open_file(); // every file dialog is cancelled
        // Collecting the kinds into one list checks their number and their order in a single
        // comparison.
        QStringList shown;
        for (const auto &dialog : dialogs.shown)
            shown << dialog.kind;
        QCOMPARE(shown, dialogs_shown);
        QCOMPARE(dialogs.shown.first().text, u"변경사항을 저장하시겠습니까?"_s);
        QCOMPARE(dialogs.shown.first().title, u"Tolvane"_s);
        // A cancelled file dialog keeps the text and its changed state in every case.
        QCOMPARE(window->editing_area()->text(), text);
        QVERIFY(window->modified());
    }

    void open_asks_with_two_filters()
    {
        // Four bytes, two for each syllable. In UTF-8 a byte C7 must be followed by one from 80 to
        // BF, and D1 is not, so the file cannot pass as UTF-8.
        QVERIFY(write_bytes(path(u"cp949.md"_s), QByteArray("\xC7\xD1\xB1\xDB")));
        EditorWindow *window = open_unrefreshed();
        dialogs.chosen_files.enqueue(path(u"cp949.md"_s));
        QTest::keyClick(window->editing_area(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.filters_asked.size(), 1);
        QCOMPARE(dialogs.filters_asked.first().size(), 2);
        QCOMPARE(dialogs.filters_asked.first().at(0).label, u"Markdown"_s);
        QCOMPARE(dialogs.filters_asked.first().at(0).patterns, u"*.md *.markdown *.txt"_s);
        QCOMPARE(dialogs.filters_asked.first().at(1).patterns, u"*.*"_s);
        QCOMPARE(window->editing_area()->text(), u"한글"_s);

        // Read as CP949, written back as UTF-8.
        QTest::keyClick(window->editing_area(), Qt::Key_S, Qt::ControlModifier);
        // The two syllables now take three bytes each, so a file of four bytes has become one of
        // six.
        QCOMPARE(read_bytes(path(u"cp949.md"_s)), "\xED\x95\x9C\xEA\xB8\x80");
        QCOMPARE(window->status_text(), u"저장됨: "_s + path(u"cp949.md"_s));
    }

    // Every character of a file comes back when it is saved unchanged; only the line ends
    // are written anew. Qt's text document would hold the paragraph separator and the frame
    // marks as line breaks.
    void saving_unchanged_writes_what_was_read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("written");
        // The literal is split after \xA9 because a hex escape takes in every hex digit that
        // follows, and the b would be read as part of it.
        QTest::newRow("paragraph separator") << "# a\xE2\x80\xA9" "b\n"_ba << "# a\xE2\x80\xA9" "b\n"_ba;
        QTest::newRow("line separator") << "a\xE2\x80\xA8" "b"_ba << "a\xE2\x80\xA8" "b"_ba;
        QTest::newRow("frame marks") << "\xEF\xB7\x90" "a\xEF\xB7\x91"_ba << "\xEF\xB7\x90" "a\xEF\xB7\x91"_ba;
        // CR LF and a lone CR both count as line ends and come out as LINE_SEPARATOR, while the
        // three Unicode separators around them stay. The expected bytes are built from the
        // constant so that the row follows the platform.
        QTest::newRow("separators with CR LF line ends")
            << "\xE2\x80\xA9\r\n\xE2\x80\xA8\r\xE2\x80\xA9"_ba
            << QByteArray("\xE2\x80\xA9" + LINE_SEPARATOR.toUtf8() + "\xE2\x80\xA8" + LINE_SEPARATOR.toUtf8() + "\xE2\x80\xA9");
        QTest::newRow("no-break space, byte-order mark and NUL")
            << QByteArray("\xEF\xBB\xBF\xC2\xA0\0x", 6) << QByteArray("\xEF\xBB\xBF\xC2\xA0\0x", 6);
    }

    void saving_unchanged_writes_what_was_read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, written);
        QVERIFY(write_bytes(path(u"separators.md"_s), file));
        EditorWindow *window = open_unrefreshed(path(u"separators.md"_s));
        QTRY_COMPARE(window->document_path(), std::optional(path(u"separators.md"_s)));
        // Checked before saving, so a load that failed with a box is not mistaken for a fault in
        // the save.
        QVERIFY(dialogs.shown.isEmpty());
        press_save(window);
        QCOMPARE(window->status_text(), u"저장됨: "_s + path(u"separators.md"_s));
        // Read from the disk and not from the editor, so the load and the save are both covered by
        // one comparison.
        QCOMPARE(read_bytes(path(u"separators.md"_s)), written);
    }

    // The rules, the clipboard, the formatting commands and undo all see the document's own
    // characters.
    void separators_kept_on_every_path()
    {
        // U+2029, U+2028 and U+FDD0 all stand inside one heading line, so a path that turned one
        // of them into a line break would split the heading.
        const QString text = u"# 제목\u2029같은 줄\u2028\uFDD0 끝"_s;
        QVERIFY(write_bytes(path(u"paths.md"_s), text.toUtf8()));
        EditorWindow *window = open_window(path(u"paths.md"_s));
        EditingArea *editor = window->editing_area();
        QCOMPARE(editor->text(), text);
        // One heading line to the rules: its last character takes the heading's size.
        const QTextCharFormat last = painted_format(*editor->document(), int(text.size() - 1));
        QCOMPARE(last.fontPointSize(), editor->font().pointSizeF() + 4);

        editor->selectAll();
        editor->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        // The selection made for the copy is still in place, so the paste replaces the text with
        // itself and does not double it.
        editor->paste();
        QCOMPARE(editor->text(), text);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
        // One pair of asterisks around the whole shows that the command, too, took the text for a
        // single line.
        QCOMPARE(editor->text(), u"**"_s + text + u"**"_s);
        editor->undo();
        QCOMPARE(editor->text(), text);

        // Three cases in one paste: U+2029 stays, CR LF becomes \n, and the lone surrogate, which
        // no valid text can hold, becomes U+FFFD.
        QGuiApplication::clipboard()->setText(u"x\u2029y\r\nz"_s + QChar(0xD800));
        editor->paste();
        QCOMPARE(editor->text(), text + u"x\u2029y\nz\uFFFD"_s);
    }

    // A long document converts on another thread from its load on. What is typed before the
    // window's first refresh ends in the page all the same: the page is that of a window opened
    // on the text as it ends.
    void a_long_document_edited_as_it_opens_data()
    {
        QTest::addColumn<bool>("all_selected"); // the whole text selected first
        QTest::addColumn<QString>("typed");     // at once, at the start of the text
        QTest::newRow("nothing typed") << false << QString();
        QTest::newRow("a word at the top") << false << u"top "_s;
        // The \r is typed as Enter. In Markdown a fence without an end runs to the end of the
        // text, so a page converted from the text as loaded would differ all the way down.
        QTest::newRow("a fence opened at the top") << false << u"```\r"_s;
        QTest::newRow("the whole text replaced") << true << u"end"_s;
    }

    void a_long_document_edited_as_it_opens()
    {
        QFETCH(bool, all_selected);
        QFETCH(QString, typed);
        QVERIFY(write_bytes(path(u"long.md"_s), long_text(u"긴 문서"_s, 8000).toUtf8()));
        // Built directly, with nothing run between the load and the keys, so that the typing comes
        // before the first refresh.
        auto *window = new EditorWindow(context, path(u"long.md"_s));
        if (all_selected)
            window->editing_area()->selectAll();
        QTest::keyClicks(window->editing_area(), typed);
        QVERIFY(settles(window));
        // The comparison copy gets a folder of its own because it has the same file name, and the
        // file under test must not be overwritten.
        QVERIFY(QDir(folder.path()).mkpath(u"as-ended"_s));
        // The text is taken after the window has settled, so the fresh window converts exactly
        // what the edited one ended with.
        EditorWindow *fresh = open_written(u"as-ended/long.md"_s, window->editing_area()->text());
        QVERIFY(settles(fresh));
        QCOMPARE(preview_text(window), preview_text(fresh));
    }

    // Opened over a long document whose conversion is still under way, another one shows its
    // own page.
    void a_long_document_opened_over_one_converting()
    {
        // The two documents are built from different words and sizes, so a late result from the
        // first cannot pass for the page of the second.
        QVERIFY(write_bytes(path(u"first.md"_s), long_text(u"첫 문서"_s, 8000).toUtf8()));
        QVERIFY(write_bytes(path(u"second.md"_s), long_text(u"둘째 문서"_s, 9000).toUtf8()));
        auto *window = new EditorWindow(context, path(u"first.md"_s));
        // No answer is queued because the first document is unchanged; opening goes straight to
        // the file dialog.
        dialogs.chosen_files.enqueue(path(u"second.md"_s));
        window->open_file();
        QVERIFY(settles(window));
        EditorWindow *fresh = open_window(path(u"second.md"_s));
        QVERIFY(settles(fresh));
        QCOMPARE(preview_text(window), preview_text(fresh));
    }

    void a_failed_load_keeps_the_document()
    {
        QVERIFY(write_bytes(path(u"bad.md"_s), QByteArray("\xFF\xFE\x00\x00", 4)));
        EditorWindow *window = open_unrefreshed();
        type_text(window->editing_area(), u"kept"_s);
        // "No" merely lets the opening go on. The typed text may be dropped only once the new file
        // has been read, and here that fails, so the text and its changed state both remain.
        dialogs.answers.enqueue(Dialogs::Answer::No);
        dialogs.chosen_files.enqueue(path(u"bad.md"_s));
        const QString text = window->editing_area()->text();
        window->open_file();
        // The question and the file dialog were shown earlier, so the error is the last entry and
        // not the first.
        QCOMPARE(dialogs.shown.last().kind, u"error"_s);
        QCOMPARE(window->editing_area()->text(), text);
        QVERIFY(window->modified());
        QVERIFY(!window->document_path());
    }

    void save_as_then_save()
    {
        EditorWindow *window = open_unrefreshed();
        type_text(window->editing_area(), u"x"_s);
        dialogs.chosen_files.enqueue(path(u"saved.md"_s));
        QTest::keyClick(window->editing_area(), Qt::Key_S, Qt::ControlModifier); // untitled: Save As
        QCOMPARE(dialogs.suffixes_asked, QStringList{u".md"_s});
        // Untitled: "제목 없음.md" in the folder of the last document, or the home folder.
        QVERIFY2(dialogs.shown.last().text.endsWith(u"/제목 없음.md"_s), qPrintable(dialogs.shown.last().text));
        // Saving offers three filters where opening offers two; the additional one, for plain
        // text, stands between the others.
        QCOMPARE(dialogs.filters_asked.first().size(), 3);
        QCOMPARE(dialogs.filters_asked.first().at(1).label, u"텍스트"_s);
        QVERIFY(!window->modified());
        QCOMPARE(window->windowTitle(), u"saved.md - Tolvane"_s);
        const QByteArray written = read_bytes(path(u"saved.md"_s));
        QCOMPARE(written, window->editing_area()->text().toUtf8());
        // The x follows the last line end of the welcome text, and saving adds no line end after
        // it.
        QVERIFY(written.endsWith("| Ctrl+Shift+N | 새 창 |\nx"));

        // Save As always asks, and starts from the document's own path.
        QTest::keyClick(window->editing_area(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs.shown.last().kind, u"save"_s);
        QCOMPARE(dialogs.shown.last().text, QFileInfo(path(u"saved.md"_s)).absoluteFilePath());
        // No choice is queued this time, so the dialog is cancelled and the path stays as it was.
        QCOMPARE(window->document_path(), std::optional(path(u"saved.md"_s)));
    }

    void a_failed_save_keeps_the_changes_and_the_file()
    {
        // A plain file stands where the target path needs a folder, so the save fails whatever
        // rights the user running the test has.
        QVERIFY(write_bytes(path(u"blocker"_s), "not a folder"));
        EditorWindow *window = open_unrefreshed();
        type_text(window->editing_area(), u"x"_s);
        const QString target = path(u"blocker/inside.md"_s);
        dialogs.chosen_files.enqueue(target);
        QVERIFY(!window->save_file_as());
        QCOMPARE(dialogs.shown.last().kind, u"error"_s);
        QVERIFY(dialogs.shown.last().text.startsWith(u"저장 실패:\n"_s));
        // The opening line is 7 characters long including its line break, so a longer text means
        // that a reason follows it.
        QVERIFY(dialogs.shown.last().text.size() > 7);
        QVERIFY(window->modified());
        QCOMPARE(window->windowTitle(), u"*inside.md - Tolvane"_s); // the file Save will write
        // The chosen path is kept although nothing was written there, so a later Save goes to the
        // same target without asking again.
        QCOMPARE(window->document_path(), std::optional(target));
        QCOMPARE(window->status_text(), u"준비"_s);
        QCOMPARE(read_bytes(path(u"blocker"_s)), "not a folder");
    }

    // Root too, who may write anything, leaves a file alone that its owner may not write.
    void a_read_only_file_is_not_replaced()
    {
        QVERIFY(write_bytes(path(u"locked.md"_s), "old"));
        // Only the file loses its write permission; its folder stays writable. A save that put a
        // new file in its place would therefore succeed unless it looked at the old file's
        // permissions.
        QFile::setPermissions(path(u"locked.md"_s), QFile::ReadOwner);
        EditorWindow *window = open_unrefreshed(path(u"locked.md"_s));
        type_text(window->editing_area(), u"new "_s);
        QVERIFY(!window->save_file());
        // The reason must be the system's own text for EACCES, the same a refused write would
        // give.
        QCOMPARE(dialogs.shown.last().text, u"저장 실패:\n"_s + qt_error_string(EACCES));
        QCOMPARE(read_bytes(path(u"locked.md"_s)), "old");
        QVERIFY(!(QFile::permissions(path(u"locked.md"_s)) & QFile::WriteOwner));
        QVERIFY(window->modified());
        // Gives the write permission back, because some platforms refuse to delete a read-only
        // file when the folder is cleared.
        QFile::setPermissions(path(u"locked.md"_s), QFile::ReadOwner | QFile::WriteOwner);
    }

    void closing_a_changed_window_asks_first()
    {
        EditorWindow *window = open_unrefreshed();
        type_text(window->editing_area(), u"x"_s);
        // With Cancel the close is refused: the window stays listed and keeps its changes, so the
        // next close has to ask again.
        dialogs.answers.enqueue(Dialogs::Answer::Cancel);
        window->close();
        QCOMPARE(EditorWindow::instances(), QList<EditorWindow *>{window});
        QVERIFY(window->modified());
        dialogs.answers.enqueue(Dialogs::Answer::No);
        window->close();
        // The window leaves the list during close() itself, with no event loop run in between;
        // `window` is not used after this.
        QVERIFY(EditorWindow::instances().isEmpty());
    }
};

// Supplies main() with a QApplication. The .moc file is included after it because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
