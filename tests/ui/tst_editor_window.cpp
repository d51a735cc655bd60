// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "app/app_constants.h"
#include "editing/style_layer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QInputMethodEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The painted format of the character at `offset` of line `number` (from 0).
QTextCharFormat painted_at(EditorWindow *window, int number, int offset)
{
    const QTextDocument &document = *window->editing_area()->document();
    return painted_format(document, document.findBlockByNumber(number).position() + offset);
}

} // namespace

// Checks a window's life outside of file handling: its first state, title, undo steps, styles,
// fonts, preview refreshes and closing. Much of it rests on timing, because a change is noticed
// from the event loop and a refresh follows a key after a delay. The tests therefore run pending
// events, or wait on the `refreshed` signal, before they look. A window built directly shows the
// state before its first refresh, while most tests start from open_window().
class TestEditorWindow : public WindowTest
{
    Q_OBJECT


private Q_SLOTS:
    void starts_with_the_welcome_document()
    {
        // Built directly, so that the pending refresh and the still empty preview can be seen
        // before the event loop runs.
        auto *window = new EditorWindow(context);
        QCOMPARE(window->size(), QSize(1280, 800));
        QCOMPARE(window->windowTitle(), u"제목 없음 - Tolvane"_s);
        QCOMPARE(window->status_text(), u"준비"_s);
        QCOMPARE(EditorWindow::instances(), QList<EditorWindow *>{window});
        const QString text = window->editing_area()->text();
        // Counting the line ends pins the length of the welcome text, whose middle is not
        // compared.
        QCOMPARE(text.count(u'\n'), 20);
        QVERIFY(text.startsWith(u"# 안녕하세요\n\n**Tolvane v2**에 오신 것을 환영합니다.\n\n## 새 기능\n"_s));
        QVERIFY(text.endsWith(u"|---|---|\n| Ctrl+B | **굵게** |\n| Ctrl+I | *기울임* |\n| Ctrl+K | 링크 |\n"
                              u"| Ctrl+P | 인쇄 |\n| Ctrl+Shift+N | 새 창 |\n"_s));
        QVERIFY(window->refresh_pending());
        QVERIFY(preview_text(window).isEmpty());

        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        // The first refresh needs no key; running the event loop is enough to bring it.
        QVERIFY(refreshed.wait(2000));
        const QString page = preview_text(window);
        QVERIFY(page.startsWith(u"<html><head><meta charset='utf-8'>\n<style>\n"_s));
        QVERIFY(page.contains(u"</style>\n</head><body><h1>안녕하세요</h1>"_s));
        QVERIFY(page.endsWith(u"</table>\n</body></html>"_s));
        // The refresh has styled the text by now, and that must not count as a change.
        QVERIFY(!window->modified());
        QCOMPARE(window->windowTitle(), u"제목 없음 - Tolvane"_s);
    }

    void equal_halves_of_the_window()
    {
        EditorWindow *window = open_window();
        const int editor_width = window->editing_area()->parentWidget()->width();
        const int preview_width = window->preview_pane()->widget()->parentWidget()->width();
        // Two pixels of slack allow for rounding when the width is shared out.
        QVERIFY2(qAbs(editor_width - preview_width) <= 2, qPrintable(u"%1 %2"_s.arg(editor_width).arg(preview_width)));
    }

    void first_change_marks_the_title()
    {
        EditorWindow *window = open_window();
        EditingArea *editor = window->editing_area();
        type_text(editor, u"x"_s);
        QCOMPARE(window->windowTitle(), u"*제목 없음 - Tolvane"_s);
        // A further change must not put a second asterisk before the name.
        type_text(editor, u"yz"_s);
        QCOMPARE(window->windowTitle(), u"*제목 없음 - Tolvane"_s);
        // Even with everything undone the mark stays: the state records that a change happened and
        // is not a comparison with the text as loaded.
        while (editor->document()->isUndoAvailable())
            editor->undo();
        QCoreApplication::processEvents();
        QVERIFY(window->modified());
        QCOMPARE(window->windowTitle(), u"*제목 없음 - Tolvane"_s);
    }

    void a_title_reads_in_its_own_order_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // After U+202E the letters run from right to left, so "dm.exe" would read as "exe.md" and
        // pass for a document. The title shows U+FFFD in its place.
        QTest::newRow("right-to-left override") << u"문서\u202Edm.exe"_s << u"문서\uFFFDdm.exe - Tolvane"_s;
        // The line break and the isolate are replaced one for one, so the title stays on one line
        // and the rest of the name is kept.
        QTest::newRow("line break and isolate") << u"첫 줄\n둘째 줄\u2067.md"_s
                                                << u"첫 줄\uFFFD둘째 줄\uFFFD.md - Tolvane"_s;
    }

    void a_title_reads_in_its_own_order()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QVERIFY(write_bytes(path(name), "글"));
        auto *window = new EditorWindow(context, path(name));
        // Only the title is altered; the path keeps the characters of the real name, without which
        // the file could not be found again.
        QCOMPARE(window->document_path(), std::optional(path(name)));
        QCOMPARE(window->windowTitle(), title);
    }

    // The notification comes from the event loop after the change, never during it.
    void change_is_noticed_after_the_handler_returns()
    {
        EditorWindow *window = open_window();
        // Goes in through a cursor and not by a key, so the notice can only come from the document
        // itself.
        QTextCursor(window->editing_area()->document()).insertText(u"a"_s);
        QVERIFY(!window->modified());
        QCoreApplication::processEvents();
        QVERIFY(window->modified());
    }

    void undo_and_redo_mark_the_document_modified_again()
    {
        EditorWindow *window = open_window();
        EditingArea *editor = window->editing_area();
        type_text(editor, u"a"_s);
        QVERIFY(window->modified());
        // The title's mark stays; what matters is that each further change notifies again.
        QTextDocument *document = editor->document();
        editor->undo();
        QVERIFY(document->isModified());
        QCoreApplication::processEvents();
        // The window clears the document's own flag once it has taken note. Qt signals that flag
        // only when it flips, so one left set would hide the next change.
        QVERIFY(!document->isModified());
        editor->redo();
        QVERIFY(document->isModified());
    }

    // Undo takes back typing a word at a time: up to a space, or to a pause.
    void undo_takes_back_a_word_at_a_time_data()
    {
        QTest::addColumn<bool>("hangul");
        QTest::newRow("typed keys") << false;
        QTest::newRow("syllables committed by the input method") << true;
    }

    void undo_takes_back_a_word_at_a_time()
    {
        QFETCH(bool, hangul);
        EditorWindow *window = open_window();
        EditingArea *editor = window->editing_area();
        // Gives a known line above the typing, which the undo steps below must not reach into.
        retype(window, u"첫 줄\n"_s);
        editor->moveCursor(QTextCursor::End);
        // Enters the word one character at a time, by key or as a separate commit per syllable, so
        // that joining them into one undo step is left to the editor.
        const auto type_word = [editor, hangul](const QString &word) {
            for (const QChar c : word) {
                if (hangul)
                    editor->commit(QString(c));
                else
                    QTest::keyClicks(editor, QString(c));
            }
        };
        type_word(hangul ? u"안녕"_s : u"hello"_s);
        QTest::keyClick(editor, Qt::Key_Space);
        type_word(hangul ? u"하세요"_s : u"world"_s);

        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        // The space belongs to the word before it: the first undo takes back the second word
        // alone, and the next takes "hello " with its space.
        QCOMPARE(editor->text(), hangul ? u"첫 줄\n안녕 "_s : u"첫 줄\nhello "_s);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->text(), u"첫 줄\n"_s);
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->text(), hangul ? u"첫 줄\n안녕 "_s : u"첫 줄\nhello "_s);

        // A move of the cursor ends the word; so does a formatting command.
        editor->moveCursor(QTextCursor::End);
        type_word(u"ab"_s);
        // With the cursor between a and b, the c gives "acb". The undo takes back the c alone,
        // which shows that moving the cursor closed the step "ab".
        QTest::keyClick(editor, Qt::Key_Left);
        type_word(u"c"_s);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(editor->text().endsWith(u" ab"_s));
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
        // Takes the cursor off the words the command put in, so the d does not replace them. The
        // undo must then remove the d and leave the formatting.
        QTest::keyClick(editor, Qt::Key_Right);
        QTest::keyClick(editor, Qt::Key_Right);
        type_word(u"d"_s);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(editor->text().endsWith(u" ab**굵은 글씨**"_s), qPrintable(editor->text()));
    }

    void styles_never_touch_the_change_flag_or_undo()
    {
        auto *window = new EditorWindow(context);
        QTextDocument *document = window->editing_area()->document();
        // Counted before the first refresh, so a step added by the styling would show.
        const int steps = document->availableUndoSteps();
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QVERIFY(refreshed.wait(2000));
        // Makes sure that styles were in fact applied; otherwise the checks after it would hold
        // for no reason.
        QVERIFY(!painted_at(window, 0, 0).isEmpty());
        QCOMPARE(document->availableUndoSteps(), steps);
        QVERIFY(!document->isModified());
        // A late notice would arrive here, so the window's state is read only after it had its
        // chance.
        QCoreApplication::processEvents();
        QVERIFY(!window->modified());
    }

    void highlighting_follows_the_styles()
    {
        EditorWindow *window = open_window();
        const QFont base = window->editing_area()->font();
        const QTextCharFormat heading = painted_at(window, 0, 2); // "# 안녕하세요"
        QCOMPARE(heading.fontPointSize(), base.pointSizeF() + 4);
        QCOMPARE(heading.fontWeight(), int(QFont::Bold));
        QCOMPARE(heading.foreground().color(), QColor(u"#1a4480"_s));
        // Offsets 0 and 1 are the asterisks, so offset 3 is the second letter of the bold words.
        const QTextCharFormat bold = painted_at(window, 2, 3); // "**Tolvane v2**..."
        QCOMPARE(bold.fontWeight(), int(QFont::Bold));
        QCOMPARE(bold.fontPointSize(), base.pointSizeF());
        const QTextCharFormat marker = painted_at(window, 6, 0); // "- 툴바로..."
        QCOMPARE(marker.foreground().color(), QColor(u"#b35c00"_s));
        // The colour ends with the marker: offset 3 lies in the item's text, which has no format
        // of its own.
        QVERIFY(painted_at(window, 6, 3).isEmpty());
    }

    // Without Consolas, ASCII must come from a monospaced Latin face, whose "|" is a solid
    // bar (the Hangul coding faces draw a broken one), and Hangul from a monospaced Hangul
    // face; the packages list installs both.
    void table_rows_take_monospaced_faces_data()
    {
        // Positions count from 0: the pipes stand at 0, 5 and 9, the two syllables at 2 and 3, and
        // the letter at 7.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("family");
        // In "| 한글 | a |"
        QTest::newRow("pipe") << 0 << u"DejaVu Sans Mono"_s;
        QTest::newRow("Hangul syllable") << 2 << u"NanumGothicCoding"_s;
        QTest::newRow("pipe after Hangul") << 5 << u"DejaVu Sans Mono"_s;
        QTest::newRow("Latin letter") << 7 << u"DejaVu Sans Mono"_s;
    }

    void table_rows_take_monospaced_faces()
    {
        QFETCH(int, position);
        QFETCH(QString, family);
        if (QFontDatabase::hasFamily(QString::fromUtf16(DEFAULT_FONT.family)))
            QSKIP("Consolas is installed: it draws the ASCII");
        EditorWindow *window = open_window();
        // A layout of its own, outside the document, takes its faces from the editor's font alone,
        // with no styles mixed in.
        QTextLayout layout(u"| 한글 | a |"_s, window->editing_area()->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Asks for a single character; the glyph runs exist only once a line has been laid out.
        const QList<QGlyphRun> runs = layout.glyphRuns(position, 1);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().rawFont().familyName(), family);
    }

    // Old Hangul is written in conjoining jamo, which the coding faces lack: a syllable is
    // composed only when all of its jamo come from one face that composes them.
    void old_hangul_syllables_are_composed_data()
    {
        QTest::addColumn<QString>("syllable");
        // Three jamo, an initial, a vowel and a final, which have to come out as a single glyph.
        QTest::newRow("ᄒᆞᆫ") << u"\u1112\u119E\u11AB"_s;
        QTest::newRow("ᄊᆞ") << u"\u110A\u119E"_s;
    }

    void old_hangul_syllables_are_composed()
    {
        QFETCH(QString, syllable);
        EditorWindow *window = open_window();
        QTextLayout layout(syllable, window->editing_area()->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // A run holds glyphs of one face, so a single run shows that the jamo were not spread over
        // several; the single glyph below shows that they were composed.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().glyphIndexes().size(), 1);
    }

    void a_burst_of_key_releases_gives_one_refresh()
    {
        EditorWindow *window = open_window();
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        for (int i = 0; i < 5; ++i) {
            QTest::keyRelease(window->editing_area(), Qt::Key_Right);
            // Waiting runs the event loop, so a refresh that fell due between two releases would
            // be counted. The five releases span some 300 ms without one.
            QTest::qWait(60);
            QCOMPARE(refreshed.count(), 0);
        }
        QVERIFY(refreshed.wait(1000));
        // Gives a second, unwanted refresh time to arrive before the count is compared with
        // exactly one.
        QVERIFY(settles(window));
        QCOMPARE(refreshed.count(), 1);
    }

    void keys_that_change_nothing_still_refresh()
    {
        EditorWindow *window = open_window();
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        // Shift alters no text, so a refresh pending afterwards hangs on the key and not on a
        // change.
        QTest::keyClick(window->editing_area(), Qt::Key_Shift);
        QVERIFY(window->refresh_pending());
        QVERIFY(refreshed.wait(1000));
    }

    void typing_refreshes_its_own_window_only()
    {
        EditorWindow *first = open_window();
        EditorWindow *second = open_window();
        QSignalSpy first_refreshed(first, &EditorWindow::refreshed);
        QSignalSpy second_refreshed(second, &EditorWindow::refreshed);
        QTest::keyClicks(first->editing_area(), u"typing"_s);
        QVERIFY(first_refreshed.wait(1000));
        QCOMPARE(second_refreshed.count(), 0);
        QVERIFY(!second->refresh_pending());
    }

    void the_fallback_preview_is_replaced_at_the_next_refresh()
    {
        EditorWindow *window = open_window();
        // The cast is unchecked: it relies on the preview in these tests being the plain text
        // fallback.
        auto *pane = static_cast<QPlainTextEdit *>(window->preview_pane()->widget());
        QVERIFY(!pane->isReadOnly());
        QTest::keyClicks(pane, u"scribble"_s);
        QVERIFY(preview_text(window).contains(u"scribble"_s));
        // Typing in the preview schedules nothing, so the scribble stays until a key in the
        // editor, here End, starts a refresh that writes the page anew.
        QVERIFY(!window->refresh_pending());
        QTest::keyClick(window->editing_area(), Qt::Key_End);
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QVERIFY(refreshed.wait(1000));
        QVERIFY(!preview_text(window).contains(u"scribble"_s));
    }

    void an_empty_text_gives_an_empty_body()
    {
        EditorWindow *window = open_window();
        // The text is emptied without a key, and the Left that follows, which can move nowhere,
        // makes sure that a refresh is due.
        window->editing_area()->clear();
        QTest::keyClick(window->editing_area(), Qt::Key_Left);
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QVERIFY(refreshed.wait(1000));
        QVERIFY(preview_text(window).endsWith(u"</style>\n</head><body></body></html>"_s));
    }

    // A refresh while a syllable is being composed neither commits it nor loses it.
    void composition_survives_a_refresh()
    {
        EditorWindow *window = open_window();
        EditingArea *editor = window->editing_area();
        editor->moveCursor(QTextCursor::End);
        const QString before = editor->text();

        // A syllable being composed is kept by the line's layout and is not part of the document,
        // which is why the text must equal `before` while the layout still holds it.
        QInputMethodEvent composing(u"한"_s, {});
        QCoreApplication::sendEvent(editor, &composing);
        // Starts the refresh in the middle of the composition; a bare release is enough and does
        // not disturb the input method.
        QTest::keyRelease(editor, Qt::Key_Right);
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QVERIFY(refreshed.wait(1000));
        QCOMPARE(editor->text(), before);
        QCOMPARE(editor->textCursor().block().layout()->preeditAreaText(), u"한"_s);

        QInputMethodEvent commit;
        commit.setCommitString(u"한"_s);
        QCoreApplication::sendEvent(editor, &commit);
        // The commit puts the syllable in once: had the refresh already committed it, it would
        // stand here twice.
        QCOMPARE(editor->text(), before + u"한"_s);
        QVERIFY(editor->textCursor().block().layout()->preeditAreaText().isEmpty());
    }

    void new_window_opens_a_second_window()
    {
        EditorWindow *first = open_window();
        type_text(first->editing_area(), u"changed"_s);
        first->new_window();
        QCOMPARE(EditorWindow::instances().size(), 2);
        // The newest window is the last in the list.
        EditorWindow *second = EditorWindow::instances().last();
        QVERIFY(second != first);
        QVERIFY(!second->modified());
        QVERIFY(second->editing_area()->text().startsWith(u"# 안녕하세요"_s));
        QVERIFY(first->editing_area()->text().contains(u"changed"_s));
    }

    void a_pending_refresh_dies_with_its_window()
    {
        EditorWindow *window = open_window();
        QTest::keyClick(window->editing_area(), Qt::Key_A);
        QVERIFY(window->refresh_pending());
        // A QPointer turns null when its object is deleted, so the window's end can be checked
        // without touching freed memory.
        QPointer<EditorWindow> closed = window;
        QList<QPointer<QTimer>> timers;
        // Gathered before the close, since afterwards the window can no longer be asked for its
        // children.
        for (QTimer *timer : window->findChildren<QTimer *>())
            timers.append(timer);
        window->close();
        QVERIFY(EditorWindow::instances().isEmpty());
        // Closing only schedules the deletion. Outside a running event loop processEvents() would
        // leave it waiting, so this kind of event is sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        // The pending refresh's timer went with the window: nothing is left to run on it.
        for (const QPointer<QTimer> &timer : timers)
            QVERIFY(timer.isNull());
    }

    void the_event_loop_ends_with_the_last_window()
    {
        EditorWindow *first = open_window();
        EditorWindow *second = open_window();
        QTimer::singleShot(0, first, [first] { first->close(); });
        // The second window closes 50 ms after the first, so an event loop that ended with the
        // first would leave it in the list.
        QTimer::singleShot(50, second, [second] { second->close(); });
        QTimer fallback;
        fallback.setSingleShot(true);
        // If the loop does not end by itself, this ends it after 5 seconds with code 99, and the
        // test fails on the comparison with 0 instead of hanging.
        connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        fallback.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(EditorWindow::instances().isEmpty());
    }
};

QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
