// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "editing/find_replace_dialog.h"
#include "editing/editing_text.h"
#include "editing/style_layer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

// Drives the find and replace dialog of an editor window through its own widgets, then checks the
// text, the marked match, the cursor and the status line. The helpers reach fields and buttons by
// object name and read the marks from the style layer attached to the document. Most tests open a
// window with a given text, open the dialog, fill it and click. The mark and the cursor carry
// state from one click to the next: a search moves both, and a replacement acts on the marked
// range, so the order of the clicks matters.
char *toString(const StyleSpan &span)
{
    // A failed comparison prints a span as a half-open range, so mark(2, 1) reads [2, 3). QTest
    // deletes the returned array, which is why it comes from QTest::toString.
    return QTest::toString(u"[%1, %2)"_s.arg(span.start).arg(span.end));
}

namespace {

const QString NOT_FOUND = u"찾을 수 없음"_s;

// Gives every find_match span of the layer, so comparing the result with mark() also proves that
// there is no second mark.
QList<StyleSpan> marks(EditorWindow *window)
{
    return window->editing_area()->document()->findChild<StyleLayer *>()->ranges(u"find_match"_s);
}

// Turns a start and a length into the half-open span that the layer reports: mark(9, 4) holds the
// one span from 9 to 13.
QList<StyleSpan> mark(qsizetype start, qsizetype length)
{
    return {{start, start + length}};
}

// Without an anchor the cursor is placed with no selection. With one, the text between the two is
// selected: position 13 with anchor 5 selects the characters 5 to 12.
void place_cursor(EditorWindow *window, int position, int anchor = -1)
{
    // textCursor() returns a copy, so the editor's own cursor moves only once setTextCursor()
    // hands the copy back.
    QTextCursor cursor = window->editing_area()->textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    window->editing_area()->setTextCursor(cursor);
}

int cursor_position(EditorWindow *window)
{
    return window->editing_area()->textCursor().position();
}

bool has_selection(EditorWindow *window)
{
    return window->editing_area()->textCursor().hasSelection();
}

// Goes through the window's find action, as a user would, and returns the visible dialog. A dialog
// that is closed but not yet deleted is still a child of the window and is passed over; null means
// that none is visible.
FindReplaceDialog *open_dialog(EditorWindow *window)
{
    window->findChild<QAction *>(u"find"_s)->trigger();
    for (FindReplaceDialog *dialog : window->findChildren<FindReplaceDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QLineEdit *find_field(FindReplaceDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(u"find_text"_s);
}

QLineEdit *replacement_field(FindReplaceDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(u"replacement"_s);
}

QCheckBox *match_case_box(FindReplaceDialog *dialog)
{
    return dialog->findChild<QCheckBox *>(u"match_case"_s);
}

// Sets all three inputs each time, so leaving out an argument empties the replacement and clears
// the check box. A test that wants to change only the needle sets the field itself.
void fill(FindReplaceDialog *dialog, const QString &needle, const QString &replacement = {}, bool match_case = false)
{
    find_field(dialog)->setText(needle);
    replacement_field(dialog)->setText(replacement);
    match_case_box(dialog)->setChecked(match_case);
}

// QPushButton::click() runs the connected code before it returns and leaves the keyboard focus
// where it was, so results can be checked on the next line.
void click(FindReplaceDialog *dialog, const QString &button)
{
    dialog->findChild<QPushButton *>(button)->click();
}

} // namespace

class TestFindReplaceDialog : public WindowTest
{
    Q_OBJECT

    // A window after its first refresh, holding text, not modified, with nothing to undo.
    EditorWindow *open_window(const QString &text)
    {
        // The qualified name is needed because this overload hides the one inherited from
        // WindowTest.
        EditorWindow *window = WindowTest::open_window();
        // setPlainText() also resets the undo history, which lets replace_all() demand that a
        // single undo brings back the text with nothing left to undo.
        window->editing_area()->setPlainText(to_editing_text(text));
        // Lets the refresh caused by the new text run now, so that a later refresh_pending()
        // speaks only of what the dialog did.
        QCoreApplication::processEvents();
        return window;
    }

private Q_SLOTS:
    void a_new_dialog_starts_empty()
    {
        EditorWindow *window = open_window(u"some selected words"_s);
        // Selects "selected", offsets 5 to 12, so that the empty find field below shows that a
        // selection is not copied into it.
        place_cursor(window, 13, 5);
        FindReplaceDialog *dialog = open_dialog(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"찾기/바꾸기"_s);
        QVERIFY(dialog->isWindow());
        QVERIFY(!dialog->isModal());
        // Equal minimum and maximum sizes mean that the dialog cannot be resized.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QVERIFY(find_field(dialog)->text().isEmpty());
        QVERIFY(replacement_field(dialog)->text().isEmpty());
        QVERIFY(!match_case_box(dialog)->isChecked());
        QCOMPARE(dialog->focusWidget(), find_field(dialog));
        QStringList labels;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        // The lists are compared in the order of the child widgets, so this fixes their sequence
        // as well as their wording.
        QCOMPARE(labels, (QStringList{u"찾기:"_s, u"바꾸기:"_s}));
        QStringList buttons;
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        QCOMPARE(buttons, (QStringList{u"다음 찾기"_s, u"바꾸기"_s, u"모두 바꾸기"_s, u"닫기"_s}));
        QCOMPARE(match_case_box(dialog)->text(), u"대/소문자 구분"_s);
        // Typing in the find field searches nothing.
        QTest::keyClicks(find_field(dialog), u"words"_s);
        QVERIFY(marks(window).isEmpty());
        QCOMPARE(window->status_text(), u"준비"_s);
    }

    void opening_again_raises_the_dialog_as_it_is()
    {
        EditorWindow *window = open_window(u"text"_s);
        FindReplaceDialog *dialog = open_dialog(window);
        fill(dialog, u"find"_s, u"replace"_s, true);
        QTest::keyClick(window->editing_area(), Qt::Key_F, Qt::ControlModifier);
        // Comparing the whole list with the same pointer shows that the shortcut neither made a
        // second dialog nor replaced the first.
        QCOMPARE(window->findChildren<FindReplaceDialog *>(), QList<FindReplaceDialog *>{dialog});
        QVERIFY(dialog->isVisible());
        QCOMPARE(find_field(dialog)->text(), u"find"_s);
        QCOMPARE(replacement_field(dialog)->text(), u"replace"_s);
        QVERIFY(match_case_box(dialog)->isChecked());
    }

    void find_next_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("match_case");
        QTest::addColumn<int>("cursor");
        // The start of each successive match, with the status it reports.
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QStringList>("statuses");

        const QString three_words = u"word\nthe WORD\nword"_s;
        QTest::newRow("three occurrences, the second in capitals, then the first again")
            << three_words << u"word"_s << false << 0 << QList<int>{0, 9, 14, 0}
            << QStringList{u"발견: 1.0"_s, u"발견: 2.4"_s, u"발견: 3.0"_s, u"발견: 1.0"_s};
        QTest::newRow("matching case passes over the capitals")
            << three_words << u"word"_s << true << 0 << QList<int>{0, 14, 0}
            << QStringList{u"발견: 1.0"_s, u"발견: 3.0"_s, u"발견: 1.0"_s};
        QTest::newRow("a match at the start of line 3")
            << u"ab\ncd\nxy"_s << u"xy"_s << false << 0 << QList<int>{6} << QStringList{u"발견: 3.0"_s};
        // Offset 6 is past both occurrences, at 0 and 3, so the search runs off the end and starts
        // over.
        QTest::newRow("the cursor after the last occurrence comes back to the first")
            << u"ab ab x"_s << u"ab"_s << false << 6 << QList<int>{0} << QStringList{u"발견: 1.0"_s};
        QTest::newRow("the cursor inside an occurrence goes on to the next")
            << u"abc abc"_s << u"abc"_s << false << 1 << QList<int>{4, 0}
            << QStringList{u"발견: 1.4"_s, u"발견: 1.0"_s};
        // The only match covers offsets 1 to 3 and the cursor stands at 2. A search that started
        // over but stopped at the old cursor would miss it, so the second pass has to reach beyond
        // that point.
        QTest::newRow("the cursor inside the only occurrence finds it from the start")
            << u"xabcx"_s << u"abc"_s << false << 2 << QList<int>{1, 1}
            << QStringList{u"발견: 1.1"_s, u"발견: 1.1"_s};
        // Each emoji takes two UTF-16 units, so the match starts at offset 5 of the document, yet
        // only three characters precede it on the line and the column is 3.
        QTest::newRow("columns count characters, not UTF-16 units")
            << u"\U0001F600\U0001F600 ab"_s << u"ab"_s << false << 0 << QList<int>{5}
            << QStringList{u"발견: 1.3"_s};
        // A start of -1 stands for a search that finds nothing.
        QTest::newRow("no occurrence") << u"abc"_s << u"x"_s << false << 1 << QList<int>{-1}
                                       << QStringList{NOT_FOUND};
    }

    void find_next()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(bool, match_case);
        QFETCH(int, cursor);
        QFETCH(QList<int>, starts);
        QFETCH(QStringList, statuses);

        EditorWindow *window = open_window(text);
        place_cursor(window, cursor);
        FindReplaceDialog *dialog = open_dialog(window);
        fill(dialog, needle, {}, match_case);
        // The clicks build on each other: each search goes on from where the previous one left the
        // cursor.
        for (qsizetype i = 0; i < starts.size(); ++i) {
            click(dialog, u"find_next"_s);
            QCOMPARE(window->status_text(), statuses[i]);
            if (starts[i] < 0) {
                // A failed search leaves no mark and does not move the cursor, which is still
                // where the row put it.
                QVERIFY(marks(window).isEmpty());
                QCOMPARE(cursor_position(window), cursor);
            } else {
                QCOMPARE(marks(window), mark(starts[i], needle.size()));
                // The cursor lands behind the match, so the next click goes past it instead of
                // finding it again.
                QCOMPARE(cursor_position(window), starts[i] + needle.size());
            }
            QVERIFY(!has_selection(window));
        }
        QCOMPARE(window->editing_area()->text(), text);
        // Searching alone must not count as an edit that calls for a refresh.
        QVERIFY(!window->refresh_pending());
    }

    void find_next_scrolls_to_the_match_and_selects_nothing()
    {
        QString text;
        for (int line = 0; line < 400; ++line)
            text += u"line %1\n"_s.arg(line);
        EditorWindow *window = open_window(text);
        EditingArea *editor = window->editing_area();
        // Selects the first word, so that the later check for no selection proves that the search
        // drops an existing one.
        place_cursor(window, 4, 0);
        FindReplaceDialog *dialog = open_dialog(window);
        // The application has a focus widget only while one of its windows is active, so the focus
        // check at the end depends on this wait.
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        fill(dialog, u"line 350"_s);
        click(dialog, u"find_next"_s);
        QCOMPARE(window->status_text(), u"발견: 351.0"_s);
        QVERIFY(!has_selection(window));
        // A separate cursor measures where the match is without moving the editor's own.
        // cursorRect() answers in viewport coordinates, which fits the rectangle it is tested
        // against.
        QTextCursor start(editor->document());
        start.setPosition(marks(window).first().start);
        QVERIFY(editor->viewport()->rect().contains(editor->cursorRect(start)));
        QCOMPARE(QApplication::focusWidget(), find_field(dialog));
    }

    void replace_one_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("search_first");
        // What the user does between the search and Replace.
        QTest::addColumn<QString>("needle_edited_to");
        // A position of -1 means that the user does not click, and a null needle_edited_to that
        // the find field is left alone.
        QTest::addColumn<int>("click_at");
        QTest::addColumn<QString>("expected");
        // Replace also searches for the next match, and this is where that match starts in the
        // changed text.
        QTest::addColumn<int>("next_start");
        QTest::addColumn<QString>("status");

        QTest::newRow("without a mark it only finds")
            << u"a b a"_s << u"a"_s << u"x"_s << false << QString() << -1 << u"a b a"_s << 0 << u"발견: 1.0"_s;
        // The replacement fills offsets 0 and 1, and the search goes on from 2 to the old second
        // letter, now at 3. Starting any earlier would find the find text inside its own
        // replacement.
        QTest::newRow("the search goes on after a replacement holding the find text")
            << u"a a"_s << u"a"_s << u"aa"_s << true << QString() << -1 << u"aa a"_s << 3 << u"발견: 1.3"_s;
        // The mark still covers the first "cat" when the field says "dog", so "cat" is replaced
        // and the new needle serves only the search that follows, which finds it at 2.
        QTest::newRow("the marked range is replaced after the find field changed")
            << u"cat dog cat"_s << u"cat"_s << u"X"_s << true << u"dog"_s << -1 << u"X dog cat"_s << 2
            << u"발견: 1.2"_s;
        // Replacing "cat" by "X" shortens the text by two, which moves the click from 5 to 3. That
        // is inside the word now at 2, so the next match is the one at 6.
        QTest::newRow("the search goes on from where the user clicked")
            << u"cat cat cat"_s << u"cat"_s << u"X"_s << true << QString() << 5 << u"X cat cat"_s << 6
            << u"발견: 1.6"_s;
        QTest::newRow("an empty replacement deletes the match")
            << u"a-b-c"_s << u"-"_s << QString() << true << QString() << -1 << u"ab-c"_s << 2 << u"발견: 1.2"_s;
        // The mark lies on "Word" while the field reads "WORD". The marked text is not compared
        // with the field again, so it is replaced, and the search ignoring case goes on to 2.
        QTest::newRow("whatever the mark covers is replaced, whatever its case")
            << u"Word word"_s << u"word"_s << u"x"_s << true << u"WORD"_s << -1 << u"x word"_s << 2
            << u"발견: 1.2"_s;
    }

    void replace_one()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(QString, replacement);
        QFETCH(bool, search_first);
        QFETCH(QString, needle_edited_to);
        QFETCH(int, click_at);
        QFETCH(QString, expected);
        QFETCH(int, next_start);
        QFETCH(QString, status);

        EditorWindow *window = open_window(text);
        FindReplaceDialog *dialog = open_dialog(window);
        fill(dialog, needle, replacement);
        if (search_first)
            click(dialog, u"find_next"_s);
        // The test is for null rather than empty, since an empty string would be a real edit that
        // clears the field.
        if (!needle_edited_to.isNull())
            find_field(dialog)->setText(needle_edited_to);
        if (click_at >= 0)
            place_cursor(window, click_at);
        click(dialog, u"replace_one"_s);

        QCOMPARE(window->editing_area()->text(), expected);
        // The length comes from the field, not from the row's needle, because the mark now belongs
        // to the needle as edited.
        const qsizetype length = find_field(dialog)->text().size();
        QCOMPARE(marks(window), mark(next_start, length));
        QCOMPARE(cursor_position(window), next_start + length);
        QCOMPARE(window->status_text(), status);
        QVERIFY(!window->refresh_pending());
        QCoreApplication::processEvents();
        // Only the row that merely finds leaves the text as it was, and there the window must stay
        // unmodified.
        QCOMPARE(window->modified(), expected != text);
    }

    void replace_all_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("match_case");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("status");

        // Matches do not overlap: the first takes offsets 0 and 1, and the single letter left over
        // is no match, which gives "ba" and a count of 1.
        QTest::newRow("three equal letters hold one pair")
            << u"aaa"_s << u"aa"_s << u"b"_s << false << u"ba"_s << u"1개 바꿈"_s;
        // These sequences would stand for groups, the whole match or escapes in common replacement
        // syntaxes. The expected text holds them unchanged, once for each hyphen.
        const QString escapes = u"\\1$0\\\\$&\\n${x}"_s;
        const QString escaped = u'x' % escapes % u"\ny" % escapes;
        QTest::newRow("backslashes and dollar signs are literal, case ignored")
            << u"x-\ny-"_s << u"-"_s << escapes << false << escaped << u"2개 바꿈"_s;
        QTest::newRow("backslashes and dollar signs are literal, case matched")
            << u"x-\ny-"_s << u"-"_s << escapes << true << escaped << u"2개 바꿈"_s;
        QTest::newRow("each case variant becomes exactly the replacement")
            << u"Cat cat CAT"_s << u"cat"_s << u"Dog"_s << false << u"Dog Dog Dog"_s << u"3개 바꿈"_s;
        QTest::newRow("matching case leaves the other variants")
            << u"Cat cat CAT"_s << u"cat"_s << u"Dog"_s << true << u"Cat Dog CAT"_s << u"1개 바꿈"_s;
        // The text ends up the same, but both occurrences are counted, and replace_all() still
        // expects a modified window and one step to undo.
        QTest::newRow("a replacement equal to the find text still rewrites the text")
            << u"ab ab"_s << u"ab"_s << u"ab"_s << false << u"ab ab"_s << u"2개 바꿈"_s;
        // QTextDocument::toPlainText() would turn the no-break space into a space and the line
        // separator into a newline, so a replacement built on it would fail here.
        QTest::newRow("no-break spaces and line separators are kept")
            << u"a\u00A0b\u2028a"_s << u"a"_s << u"c"_s << false << u"c\u00A0b\u2028c"_s << u"2개 바꿈"_s;
        // QTextDocument uses U+FDD0 and U+FDD1 itself to mark where frames begin and end, so as
        // characters of a text they need care to come through unchanged.
        QTest::newRow("paragraph separators and frame marks are kept")
            << u"a\u2029b\uFDD0a\uFDD1"_s << u"a"_s << u"c"_s << false << u"c\u2029b\uFDD0c\uFDD1"_s << u"2개 바꿈"_s;
        // The separator has to be found as a character of the text, not only carried along between
        // matches.
        QTest::newRow("a paragraph separator found and put in")
            << u"a\u2029b"_s << u"\u2029"_s << u"\u2029\u2029"_s << false << u"a\u2029\u2029b"_s << u"1개 바꿈"_s;
    }

    void replace_all()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(QString, replacement);
        QFETCH(bool, match_case);
        QFETCH(QString, expected);
        QFETCH(QString, status);

        EditorWindow *window = open_window(text);
        EditingArea *editor = window->editing_area();
        FindReplaceDialog *dialog = open_dialog(window);
        fill(dialog, needle, replacement, match_case);
        // Makes a mark, and the next step a selection, so that the checks below prove that Replace
        // All removes both.
        click(dialog, u"find_next"_s);
        QCOMPARE(marks(window).size(), 1);
        place_cursor(window, 1, 0);
        click(dialog, u"replace_all"_s);

        QCOMPARE(editor->text(), expected);
        QCOMPARE(window->status_text(), status);
        QVERIFY(marks(window).isEmpty());
        QCOMPARE(cursor_position(window), expected.size());
        QVERIFY(!has_selection(window));
        // Unlike a single replacement, Replace All leaves the refresh waiting, and the events
        // processed next let it run.
        QVERIFY(window->refresh_pending());
        QCoreApplication::processEvents();
        QVERIFY(window->modified());
        // One undo must bring back the whole text, however many occurrences were replaced, with no
        // further step behind it.
        editor->undo();
        QCOMPARE(editor->text(), text);
        QVERIFY(!editor->document()->isUndoAvailable());
    }

    void replace_all_without_an_occurrence()
    {
        EditorWindow *window = open_window(u"a b c"_s);
        FindReplaceDialog *dialog = open_dialog(window);
        fill(dialog, u"b"_s, u"x"_s);
        click(dialog, u"find_next"_s);
        find_field(dialog)->setText(u"zz"_s);
        click(dialog, u"replace_all"_s);
        QCOMPARE(window->status_text(), NOT_FOUND);
        QCOMPARE(window->editing_area()->text(), u"a b c"_s);
        // The mark of the earlier search stays when Replace All finds nothing, whereas a Find Next
        // that finds nothing removes it.
        QCOMPARE(marks(window), mark(2, 1));
        QVERIFY(!window->refresh_pending());
        QCoreApplication::processEvents();
        QVERIFY(!window->modified());
    }

    void an_empty_find_field_changes_nothing_but_the_mark()
    {
        EditorWindow *window = open_window(u"a b c"_s);
        FindReplaceDialog *dialog = open_dialog(window);
        fill(dialog, u"b"_s, u"x"_s);
        click(dialog, u"find_next"_s);
        find_field(dialog)->clear();
        place_cursor(window, 1);
        // With nothing to search for, both buttons do nothing at all: even the marked "b" is not
        // replaced.
        for (const QString &button : {u"replace_one"_s, u"replace_all"_s}) {
            click(dialog, button);
            QCOMPARE(marks(window), mark(2, 1));
        }
        // Find Next with an empty field only takes the mark away. The cursor stays at 1, and the
        // status still shows the earlier match at 1.2.
        click(dialog, u"find_next"_s);
        QVERIFY(marks(window).isEmpty());
        QCOMPARE(window->editing_area()->text(), u"a b c"_s);
        QCOMPARE(window->status_text(), u"발견: 1.2"_s);
        QCOMPARE(cursor_position(window), 1);
        QVERIFY(!window->refresh_pending());
    }

    void return_runs_find_next_wherever_the_focus_is_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");

        QTest::newRow("in the find field") << u"find_text"_s << int(Qt::Key_Return);
        QTest::newRow("in the replacement field") << u"replacement"_s << int(Qt::Key_Return);
        QTest::newRow("on the Replace button") << u"replace_one"_s << int(Qt::Key_Return);
        QTest::newRow("on the check box, keypad Enter") << u"match_case"_s << int(Qt::Key_Enter);
    }

    void return_runs_find_next_wherever_the_focus_is()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);

        EditorWindow *window = open_window(u"ab ab"_s);
        FindReplaceDialog *dialog = open_dialog(window);
        fill(dialog, u"ab"_s, u"X"_s);
        auto *target = dialog->findChild<QWidget *>(focus);
        target->setFocus();
        // The first key press finds the match at 0 and the second the one at 3. The unchanged text
        // shows that Return on the Replace button does not press that button, which would have put
        // in an "X".
        QTest::keyClick(target, Qt::Key(key));
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(window->editing_area()->text(), u"ab ab"_s);
        QCOMPARE(marks(window), mark(3, 2));
        QCOMPARE(window->status_text(), u"발견: 1.3"_s);
        QVERIFY(dialog->isVisible());
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("mark_kept");

        QTest::newRow("Escape clears the mark") << u"escape"_s << false;
        QTest::newRow("the close button clears the mark") << u"button"_s << false;
        QTest::newRow("the window manager's close control keeps it") << u"window manager"_s << true;
    }

    // A mark left behind is the marked match for a dialog opened later.
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(bool, mark_kept);

        EditorWindow *window = open_window(u"a b"_s);
        // A QPointer turns null when the dialog is deleted, which is how the test sees that
        // closing destroys the dialog instead of only hiding it.
        QPointer<FindReplaceDialog> dialog = open_dialog(window);
        fill(dialog, u"a"_s, u"x"_s, true);
        click(dialog, u"find_next"_s);
        if (how == u"escape"_s)
            QTest::keyClick(replacement_field(dialog), Qt::Key_Escape);
        else if (how == u"button"_s)
            click(dialog, u"close"_s);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        // Deferred deletions wait for control to return to the event loop, which does not happen
        // inside a test function, so they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
        QCOMPARE(marks(window), mark_kept ? mark(0, 1) : QList<StyleSpan>());

        FindReplaceDialog *again = open_dialog(window);
        QVERIFY(again);
        QVERIFY(find_field(again)->text().isEmpty());
        QVERIFY(replacement_field(again)->text().isEmpty());
        QVERIFY(!match_case_box(again)->isChecked());
        // "zz" does not occur in the text, so the replacement can only act on a mark left by the
        // first dialog. With the mark kept, "a" becomes "Q"; without it nothing changes, and in
        // both cases the search that follows finds nothing.
        fill(again, u"zz"_s, u"Q"_s);
        click(again, u"replace_one"_s);
        QCOMPARE(window->editing_area()->text(), mark_kept ? u"Q b"_s : u"a b"_s);
        QCOMPARE(window->status_text(), NOT_FOUND);
    }

    void the_dialog_closes_with_its_window()
    {
        EditorWindow *window = open_window(QString());
        QPointer<FindReplaceDialog> dialog = open_dialog(window);
        window->findChild<QAction *>(u"close"_s)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(EditorWindow::instances().isEmpty());
        // Closing the window must take the open dialog along, so the pointer has to be null by
        // now.
        QVERIFY(!dialog);
    }

    void window_shortcuts_do_not_act_in_the_dialog()
    {
        EditorWindow *window = open_window(u"text"_s);
        // The typed letter gives the window unsaved changes, so a Ctrl+S or Ctrl+W that reached it
        // would show up as a dialog, a closed window or a cleared modified state.
        QTest::keyClicks(window->editing_area(), u"x"_s);
        QCoreApplication::processEvents();
        FindReplaceDialog *dialog = open_dialog(window);
        QTest::keyClick(find_field(dialog), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(find_field(dialog), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(EditorWindow::instances(), QList<EditorWindow *>{window});
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(window->modified());
        QVERIFY(dialog->isVisible());
    }

    void the_mark_outlasts_a_refresh_over_highlighting_data()
    {
        QTest::addColumn<QString>("text");
        // The colour the highlighting gives to the code, which has to show through the mark.
        QTest::addColumn<QString>("foreground");

        QTest::newRow("inside inline code") << u"x `a word` y\n"_s << u"#c7254e"_s;
        QTest::newRow("inside a fenced block") << u"```\na word\n```\n"_s << u"#333"_s;
    }

    void the_mark_outlasts_a_refresh_over_highlighting()
    {
        QFETCH(QString, text);
        QFETCH(QString, foreground);

        EditorWindow *window = open_window(text);
        EditingArea *editor = window->editing_area();
        FindReplaceDialog *dialog = open_dialog(window);
        fill(dialog, u"word"_s);
        click(dialog, u"find_next"_s);
        const int start = int(text.indexOf(u"word"_s));
        QCOMPARE(marks(window), mark(start, 4));

        // Typing at the end leaves the offsets of the match alone, so the same span can be
        // expected after the refresh.
        editor->moveCursor(QTextCursor::End);
        // The spy is set up before the typing so that it cannot miss the signal.
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QTest::keyClicks(editor, u"typed"_s);
        QVERIFY(refreshed.wait(2000));
        QCOMPARE(marks(window), mark(start, 4));
        // In each of the four characters the two layers are combined: the background comes from
        // the mark and the text colour from the highlighting.
        for (int position = start; position < start + 4; ++position) {
            const QTextCharFormat format = painted_format(*window->editing_area()->document(), position);
            QCOMPARE(format.background().color(), QColor(u"#fff3a1"_s));
            QCOMPARE(format.foreground().color(), QColor(foreground));
        }
        // The space before the word is code outside the mark and keeps the background of code, so
        // the mark does not spread past its range.
        QCOMPARE(painted_format(*window->editing_area()->document(), start - 1).background().color(), QColor(u"#eef1f4"_s));
    }
};

QTEST_MAIN(TestFindReplaceDialog)
#include "tst_find_replace_dialog.moc"
