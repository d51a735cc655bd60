// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A syllable composed through an input method, ended by a click or a focus change, lands
// in the text once, where it was composed. The input method is played by events sent in
// the orders that Qt's ibus plug-in and ibus-hangul deliver them (see the table in
// tst_composition_policy.cpp): on a focus change Qt commits its own copy of the syllable
// in the field that loses the focus and the engine's commit follows into the new focus;
// told to finish, ibus hides the syllable and then commits it.
#include "window_test.h"

#include "app/outline_pane.h"
#include "editing/composition_guard.h"
#include "editing/find_replace_dialog.h"
#include "editing/link_dialog.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString THREE_LINES = u"첫째 줄\n둘째 줄\n셋째 줄 "_s;

void send_input(QObject *receiver, const QString &preedit, const QString &commit = {})
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QCoreApplication::sendEvent(receiver, &event);
}

void compose(QObject *field, const QStringList &steps)
{
    for (const QString &preedit : steps)
        send_input(field, preedit);
}

void compose_han(QObject *field)
{
    compose(field, {u"ㅎ"_s, u"하"_s, u"한"_s});
}

// What ibus does once told to finish: the syllable hidden, then committed.
void answer(QObject *field, const QStringList &answers, const QString &syllable)
{
    for (const QString &step : answers)
        send_input(field, {}, step == u"commit"_s ? syllable : QString());
}

// As the window system's activation ends, within one call: Qt commits its copy and moves
// the focus; the engine's commit can only come after.
void activate(QWidget *window)
{
    QApplication::setActiveWindow(window);
    QCOMPARE(QApplication::activeWindow(), window);
}

bool guards_idle()
{
    for (EditorWindow *window : EditorWindow::instances()) {
        if (!window->findChild<CompositionGuard *>()->idle())
            return false;
    }
    return true;
}

QPoint point_at(const EditingArea *editor, int position)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    return editor->cursorRect(cursor).center();
}

QWidget *open_dialog(EditorWindow *window, const QString &kind)
{
    if (kind == u"link"_s) {
        QTest::keyClick(window->editing_area(), Qt::Key_K, Qt::ControlModifier);
        return window->findChild<LinkDialog *>();
    }
    window->open_find_replace();
    return window->findChild<FindReplaceDialog *>();
}

} // namespace

class TestComposition : public WindowTest
{
    Q_OBJECT

    EditorWindow *open_active_window(const QString &text = THREE_LINES)
    {
        EditorWindow *window = open_window();
        window->editing_area()->setPlainText(text);
        window->editing_area()->moveCursor(QTextCursor::End);
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        activate(window);
        window->editing_area()->setFocus();
        return window;
    }

private Q_SLOTS:
    // The click waits for the input method's commit, or half a second at most, and then
    // acts: the cursor goes where it was clicked.
    void a_click_commits_the_syllable_where_it_was_composed_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("ibus: hidden, then committed") << QStringList{u"hide"_s, u"commit"_s};
        QTest::newRow("committed at once") << QStringList{u"commit"_s};
        QTest::newRow("hidden and dropped") << QStringList{u"hide"_s};
        QTest::newRow("no answer") << QStringList();
    }

    void a_click_commits_the_syllable_where_it_was_composed()
    {
        QFETCH(QStringList, answers);
        EditorWindow *window = open_active_window();
        QVERIFY(window);
        EditingArea *editor = window->editing_area();
        compose_han(editor);

        const QPoint end_of_line_1 = point_at(editor, 4);
        QTest::mousePress(editor->viewport(), Qt::LeftButton, {}, end_of_line_1);
        QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, end_of_line_1);
        QCOMPARE(editor->textCursor().position(), THREE_LINES.size()); // the click waits
        answer(editor, answers, u"한"_s);
        QTRY_COMPARE(editor->textCursor().position(), 4);
        QCOMPARE(editor->text(), THREE_LINES + u"한"_s);
        QVERIFY(editor->composition().isEmpty());
        QTRY_VERIFY(guards_idle());
        QCOMPARE(editor->text(), THREE_LINES + u"한"_s);
    }

    void double_clicks_and_drags_act_after_the_commit()
    {
        EditorWindow *window = open_active_window();
        QVERIFY(window);
        EditingArea *editor = window->editing_area();
        QWidget *area = editor->viewport();

        compose_han(editor);
        QTest::mouseDClick(area, Qt::LeftButton, {}, point_at(editor, 1));
        answer(editor, {u"hide"_s, u"commit"_s}, u"한"_s);
        QTRY_COMPARE(editor->textCursor().selectedText(), u"첫째"_s);
        QCOMPARE(editor->text(), THREE_LINES + u"한"_s);

        editor->moveCursor(QTextCursor::End);
        compose(editor, {u"ㄱ"_s, u"그"_s, u"글"_s});
        QTest::mousePress(area, Qt::LeftButton, {}, point_at(editor, 0));
        QTest::mouseMove(area, point_at(editor, 6));
        answer(editor, {u"hide"_s, u"commit"_s}, u"글"_s);
        QTest::mouseMove(area, point_at(editor, 7));
        QTest::mouseRelease(area, Qt::LeftButton, {}, point_at(editor, 7));
        QTRY_COMPARE(editor->textCursor().selectedText(), u"첫째 줄\u2029둘째"_s);
        QCOMPARE(editor->text(), THREE_LINES + u"한글"_s);
        QTRY_VERIFY(guards_idle());
    }

    // Where the engine's commit goes after Qt's copy: into the window activated, or, as it
    // now and then does, back into the window left.
    void a_window_switch_leaves_the_syllable_in_its_window_data()
    {
        QTest::addColumn<bool>("qt_copy");
        QTest::addColumn<bool>("engine_commit_into_new_window");
        QTest::newRow("Qt's copy, the engine's commit into the new window") << true << true;
        QTest::newRow("Qt's copy, the engine's commit back into the first window") << true << false;
        QTest::newRow("no copy, the engine's commit into the new window") << false << true;
    }

    void a_window_switch_leaves_the_syllable_in_its_window()
    {
        QFETCH(bool, qt_copy);
        QFETCH(bool, engine_commit_into_new_window);
        EditorWindow *first = open_active_window();
        EditorWindow *second = open_active_window(u"다른 창"_s);
        QVERIFY(first && second);
        activate(first);

        compose_han(first->editing_area());
        if (qt_copy)
            send_input(first->editing_area(), {}, u"한"_s);
        activate(second);
        QObject *engine_target = engine_commit_into_new_window ? QApplication::focusWidget() : first->editing_area();
        QCOMPARE(QApplication::focusWidget(), second->editing_area());
        answer(engine_target, {u"hide"_s, u"commit"_s, u"hide"_s}, u"한"_s);

        QCOMPARE(first->editing_area()->text(), THREE_LINES + u"한"_s);
        QCOMPARE(second->editing_area()->text(), u"다른 창"_s);

        // A syllable typed in the second window next stays there too.
        compose(second->editing_area(), {u"ㄱ"_s, u"그"_s, u"글"_s});
        send_input(second->editing_area(), {}, u"글"_s);
        activate(first);
        answer(QApplication::focusWidget(), {u"hide"_s, u"commit"_s}, u"글"_s);
        QCOMPARE(second->editing_area()->text(), u"다른 창글"_s);
        QCOMPARE(first->editing_area()->text(), THREE_LINES + u"한"_s);
        QTRY_VERIFY(guards_idle());
    }

    // The preview (here the editable page source) clicked while a syllable is composed.
    void the_preview_clicked_receives_nothing()
    {
        EditorWindow *window = open_active_window();
        QVERIFY(window);
        QWidget *preview = window->preview_pane()->widget();
        const QString page = preview_text(window);
        compose_han(window->editing_area());
        send_input(window->editing_area(), {}, u"한"_s);
        preview->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), preview);
        answer(preview, {u"hide"_s, u"commit"_s}, u"한"_s);
        QCOMPARE(preview_text(window), page);
        QCOMPARE(window->editing_area()->text(), THREE_LINES + u"한"_s);
    }

    // Recorded: Qt's copy, the focus to the outline, the click's jump to the heading, which
    // gives the editing area the focus back, and then the engine's commit into it.
    void a_heading_chosen_in_the_outline_receives_nothing()
    {
        EditorWindow *window = open_active_window(u"# 첫째\n본문\n## 둘째\n끝 "_s);
        QVERIFY(window);
        window->findChild<QAction *>(u"outline"_s)->trigger();
        QListView *list = window->outline_pane()->list();
        EditingArea *editor = window->editing_area();
        QTest::keyClick(editor, Qt::Key_End); // the outline follows the refresh
        QTRY_COMPARE(list->model()->rowCount(), 2);

        compose_han(editor);
        send_input(editor, {}, u"한"_s);
        list->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
        QCOMPARE(QApplication::focusWidget(), editor);
        answer(editor, {u"hide"_s, u"commit"_s, u"hide"_s}, u"한"_s);
        QCOMPARE(editor->text(), u"# 첫째\n본문\n## 둘째\n끝 한"_s);
        QCOMPARE(editor->textCursor().blockNumber(), 2);
        QCOMPARE(editor->textCursor().positionInBlock(), 0);
    }

    // The fields of the dialogs: a click on the other field moves the focus there, a click
    // on the composing field waits for the commit like one in the editing area.
    void dialog_fields_keep_the_syllable_in_its_field_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("link dialog") << u"link"_s << u"display_text"_s << u"url"_s;
        QTest::newRow("find and replace") << u"find"_s << u"find_text"_s << u"replacement"_s;
    }

    void dialog_fields_keep_the_syllable_in_its_field()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, first);
        QFETCH(QString, second);
        EditorWindow *window = open_active_window();
        QVERIFY(window);
        QWidget *opened = open_dialog(window, dialog);
        QVERIFY(opened);
        activate(opened);
        auto *field = opened->findChild<QLineEdit *>(first);
        auto *other = opened->findChild<QLineEdit *>(second);
        field->setFocus();
        const QString other_before = other->text();

        compose_han(field);
        send_input(field, {}, u"한"_s);
        other->setFocus(Qt::MouseFocusReason);
        answer(other, {u"hide"_s, u"commit"_s}, u"한"_s);
        QCOMPARE(field->text(), u"한"_s);
        QCOMPARE(other->text(), other_before);

        other->end(false);
        compose(other, {u"ㄱ"_s, u"그"_s, u"글"_s});
        const QPoint start(2, other->height() / 2);
        QTest::mousePress(other, Qt::LeftButton, {}, start);
        QTest::mouseRelease(other, Qt::LeftButton, {}, start);
        answer(other, {u"hide"_s, u"commit"_s}, u"글"_s);
        QTRY_COMPARE(other->cursorPosition(), 0);
        QCOMPARE(other->text(), other_before + u"글"_s);
        QCOMPARE(field->text(), u"한"_s);
        QCOMPARE(window->editing_area()->text(), THREE_LINES);
        QTRY_VERIFY(guards_idle());
    }

    // Confirming the link dialog with a click while its field composes: the dialog is gone
    // when the engine's commit comes, into the editing area that has the focus again.
    void a_dialog_confirmed_while_composing_leaves_nothing_behind()
    {
        EditorWindow *window = open_active_window();
        QVERIFY(window);
        QWidget *opened = open_dialog(window, u"link"_s);
        activate(opened);
        auto *field = opened->findChild<QLineEdit *>(u"display_text"_s);
        field->setFocus();
        compose_han(field);
        send_input(field, {}, u"한"_s);
        opened->findChild<QLineEdit *>(u"url"_s)->setText(u"https://a.kr"_s); // an address to link to
        auto *insert = opened->findChild<QPushButton *>(u"insert"_s);
        insert->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(insert, Qt::LeftButton);
        QVERIFY(!opened->isVisible());
        answer(window->editing_area(), {u"hide"_s, u"commit"_s}, u"한"_s);
        QCOMPARE(window->editing_area()->text(), THREE_LINES + u"[한](https://a.kr)"_s);
    }

    // Deleting a window ends the syllable its editing area composes: the commit then reaches a
    // window that is being taken apart, which must hear nothing of it.
    void a_window_deleted_while_composing_hears_nothing()
    {
        EditorWindow *window = open_active_window();
        QVERIFY(window);
        compose_han(window->editing_area());
        delete window;
        QVERIFY(EditorWindow::instances().isEmpty());
    }

    // No key release follows a commit made by a click or a focus change: the commit itself
    // brings the colouring and the preview up to date.
    void a_commit_refreshes_like_a_key_release()
    {
        EditorWindow *window = open_active_window();
        QVERIFY(window);
        EditingArea *editor = window->editing_area();
        compose_han(editor);
        QVERIFY(!window->refresh_pending());
        send_input(editor, {}, u"한"_s);
        QVERIFY(window->refresh_pending());
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QVERIFY(refreshed.wait(2000));
        QVERIFY(preview_text(window).contains(u"셋째 줄 한</p>"_s));
    }
};

QTEST_MAIN(TestComposition)
#include "tst_composition.moc"
