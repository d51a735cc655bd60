// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "app/command_table.h"
#include "app/outline_pane.h"
#include "rendering/fallback_preview.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QAccessible>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives the menus in the order of the menu bar. Tests pick from the list by position, 0 for 파일 and
// 1 for 편집, so moving a menu changes what they test.
QList<QMenu *> menus_of(EditorWindow *window)
{
    QList<QMenu *> menus;
    for (QAction *action : window->menuBar()->actions())
        menus << action->menu();
    return menus;
}

// Sends the widget an enter event directly, without moving the real pointer. Code that asks where
// the pointer is still gets its old place, so a test that depends on that must set the cursor as
// well.
void enter(QWidget *widget)
{
    // The three points are the position in the widget, in its window and on the screen. Only the
    // last is mapped; the first two are both given as (1, 1).
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(widget, &event);
}

// A key pressed and released as a keyboard layout and input method deliver it: the key's code,
// the modifiers held, and whatever text the key makes in that mode.
void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(key), text, modifiers);
}

// The counterpart of enter(): the event is delivered before this returns, so its effect can be
// checked on the next line.
void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// A view factory that hands out the plain fallback preview. It lets a context count as having an
// HTML view without a web engine being started, which is what the about box test needs.
class StandInViews final : public HtmlViewFactory
{
public:
    PreviewPane *create_view(QWidget *parent) override { return new FallbackPreview(parent); }
};

} // namespace

// The `dialogs` and `context` used below come from the base class. Several tests compare the full
// list or number of editor windows after opening their own, so each must begin with no window left
// from the one before.
class TestCommandSurface : public WindowTest
{
    Q_OBJECT


private Q_SLOTS:

    void menus_in_order()
    {
        EditorWindow *window = open_window();
        QStringList titles;
        for (QAction *action : window->menuBar()->actions())
            titles << action->text();
        // The whole list is compared, so an added, missing or moved menu fails here, before the
        // tests that reach menus by their position give puzzling results.
        QCOMPARE(titles, (QStringList{u"파일"_s, u"편집"_s, u"서식"_s, u"보기"_s, u"도움말"_s}));
    }

    void menu_entries_data()
    {
        // The number is a position in menus_of(), so the rows must follow the order that
        // menus_in_order() checks.
        QTest::addColumn<int>("menu");
        QTest::addColumn<QStringList>("entries"); // "-" for a separator
        const QString sep = u"-"_s;
        // In a menu text Qt shows what follows the tab in the shortcut column but binds no key to
        // it. The tab and the key name are thus part of the text being compared.
        QTest::newRow("file") << 0
                              << QStringList{u"새 파일\tCtrl+N"_s, u"새 창\tCtrl+Shift+N"_s, u"열기...\tCtrl+O"_s,
                                             u"최근 파일"_s, sep, u"저장\tCtrl+S"_s,
                                             u"다른 이름으로 저장...\tCtrl+Shift+S"_s, sep, u"HTML로 내보내기..."_s,
                                             u"인쇄 / PDF로 저장\tCtrl+P"_s, sep, u"창 닫기\tCtrl+W"_s, sep,
                                             u"끝내기\tCtrl+Q"_s};
        QTest::newRow("edit") << 1
                              << QStringList{u"실행 취소\tCtrl+Z"_s, u"다시 실행\tCtrl+Y"_s, sep, u"찾기/바꾸기\tCtrl+F"_s,
                                             sep, u"잘라내기\tCtrl+X"_s, u"복사\tCtrl+C"_s, u"붙여넣기\tCtrl+V"_s,
                                             u"모두 선택\tCtrl+A"_s};
        QTest::newRow("format") << 2
                                << QStringList{u"굵게\tCtrl+B"_s, u"기울임\tCtrl+I"_s, u"인라인 코드\tCtrl+`"_s,
                                               u"링크\tCtrl+K"_s, sep, u"제목 1 (H1)"_s, u"제목 2 (H2)"_s,
                                               u"제목 3 (H3)"_s, sep, u"글머리 기호 목록"_s, u"번호 매기기 목록"_s,
                                               u"인용문"_s, u"수평선"_s, u"코드 블록"_s, u"표 삽입"_s};
        QTest::newRow("view") << 3
                              << QStringList{u"개요"_s, u"확대\tCtrl++"_s, u"축소\tCtrl+-"_s, u"원래 크기\tCtrl+0"_s, sep,
                                             u"미리보기\tF8"_s, u"어두운 테마"_s, u"전체 화면\tF11"_s,
                                             u"맞춤법 검사"_s};
        QTest::newRow("help") << 4 << QStringList{u"정보"_s};
    }

    void menu_entries()
    {
        QFETCH(int, menu);
        QFETCH(QStringList, entries);
        EditorWindow *window = open_window();
        QStringList shown;
        for (QAction *action : menus_of(window).at(menu)->actions()) {
            shown << (action->isSeparator() ? u"-"_s : action->text());
            // Accelerator texts are display only: the table's keys are bound separately.
            QVERIFY(action->shortcut().isEmpty());
        }
        QCOMPARE(shown, entries);
    }

    void the_recent_files_cascade_is_the_fourth_file_entry()
    {
        EditorWindow *window = open_window();
        // Positions count from 0 and include separators, so the fourth entry is at 3.
        QAction *cascade = menus_of(window).at(0)->actions().at(3);
        QVERIFY(cascade->menu());
        // The submenu belongs to the file menu, so it is destroyed together with it.
        QCOMPARE(cascade->menu()->parent(), menus_of(window).at(0));
    }

    void toolbar_buttons_in_groups()
    {
        EditorWindow *window = open_window();
        QWidget *strip = window->findChild<QWidget *>(u"toolbar"_s);
        QVERIFY(strip);
        QStringList shown;
        QLayout *row = strip->layout();
        // A widget item that is a button gives its label, and a nested layout stands for the
        // divider between two groups. Spacers are neither, so they leave no trace in the list.
        for (int i = 0; i < row->count(); ++i) {
            QLayoutItem *item = row->itemAt(i);
            if (auto *button = qobject_cast<QPushButton *>(item->widget()))
                shown << button->text();
            else if (item->layout())
                shown << u"|"_s;
        }
        QCOMPARE(shown.join(u' '), u"H1 H2 H3 | B I <> | 목록 번호 인용 | 링크 \u2015 { } 표"_s);
    }

    // What a screen reader is told: the tooltip's text, which it cannot read off the pop-up.
    void assistive_technologies_hear_labels_tooltips_and_pane_names()
    {
        EditorWindow *window = open_window();
        const auto spoken = [](QWidget *widget, QAccessible::Text text) {
            // Asks the accessibility interface itself, so the test sees what an assistive
            // technology would be given and not merely the properties set on the widget.
            return QAccessible::queryAccessibleInterface(widget)->text(text);
        };
        // Each pair holds a button's label, expected as its accessible name, and its tooltip,
        // expected as its description.
        const QList<QPair<QString, QString>> buttons = {
            {u"H1"_s, u"제목 1"_s},           {u"H2"_s, u"제목 2"_s},     {u"H3"_s, u"제목 3"_s},
            {u"B"_s, u"굵게 (Ctrl+B)"_s},     {u"I"_s, u"기울임 (Ctrl+I)"_s},
            {u"<>"_s, u"인라인 코드 (Ctrl+`)"_s}, {u"목록"_s, u"글머리 기호"_s}, {u"번호"_s, u"번호 매기기"_s},
            {u"인용"_s, u"인용문"_s},         {u"링크"_s, u"링크 (Ctrl+K)"_s}, {u"\u2015"_s, u"수평선"_s},
            {u"{ }"_s, u"코드 블록"_s},       {u"표"_s, u"표 삽입"_s}};
        const QList<QPushButton *> strip = window->findChild<QWidget *>(u"toolbar"_s)->findChildren<QPushButton *>();
        // The table above has 13 pairs with different labels. With the count fixed at 13 and each
        // label found, no button of the strip goes unchecked.
        QCOMPARE(strip.size(), 13);
        for (const auto &[label, tooltip] : buttons) {
            const auto button = std::find_if(strip.cbegin(), strip.cend(),
                                             [&](const QPushButton *b) { return b->text() == label; });
            // This must come before the iterator is dereferenced: for a label that is not found it
            // points past the end of the list.
            QVERIFY2(button != strip.cend(), qPrintable(label));
            QCOMPARE(spoken(*button, QAccessible::Name), label);
            QCOMPARE(spoken(*button, QAccessible::Description), tooltip);
        }
        QCOMPARE(spoken(window->editing_area(), QAccessible::Name), u"편집"_s);
        QCOMPARE(spoken(window->preview_pane()->widget(), QAccessible::Name), u"미리보기"_s);
    }

    void tooltips_follow_the_pointer()
    {
        EditorWindow *window = open_window();
        auto *bold = window->findChild<QPushButton *>(u"bold"_s);
        auto *italic = window->findChild<QPushButton *>(u"italic"_s);
        enter(bold);
        auto *popup = bold->findChild<QLabel *>(u"tooltip"_s);
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->text(), u"굵게 (Ctrl+B)"_s);
        // The pop-up sits 20 pixels in from the button's left edge and 4 below its bottom, in
        // screen coordinates because it is a window of its own.
        QCOMPARE(popup->pos(), bold->mapToGlobal(QPoint(20, bold->height() + 4)));
        QVERIFY(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
        enter(bold); // a second enter shows no second pop-up
        // The pop-up is looked up among the button's children, so a second one left over from the
        // repeated enter would make this count 2.
        QCOMPARE(bold->findChildren<QLabel *>(u"tooltip"_s).size(), 1);

        leave(bold);
        // Hiding has to be immediate; the removal of the object is checked separately below.
        QVERIFY(!popup->isVisible());
        enter(italic);
        QCOMPARE(italic->findChild<QLabel *>(u"tooltip"_s)->text(), u"기울임 (Ctrl+I)"_s);
        // Deferred deletions normally wait for the event loop, which this test does not go back
        // to, so they are delivered by hand before the lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!bold->findChild<QLabel *>(u"tooltip"_s));
    }

    // The leave notification does not always come: closing a dialog opened over the button
    // with Return leaves the pop-up behind the pointer that has moved on.
    void tooltips_go_when_their_button_is_left_behind_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("pointer elsewhere, then a key") << u"key"_s;
        QTest::newRow("window no longer active") << u"deactivated"_s;
        QTest::newRow("a dialog opens over the window") << u"dialog"_s;
    }

    void tooltips_go_when_their_button_is_left_behind()
    {
        QFETCH(QString, how);
        EditorWindow *window = open_window();
        auto *bold = window->findChild<QPushButton *>(u"bold"_s);
        // The real pointer is placed on the button as well as sending the enter event, since the
        // key press below must find it still there and leave the pop-up alone.
        QCursor::setPos(bold->mapToGlobal(bold->rect().center()));
        enter(bold);
        // The pop-up may be deleted as well as hidden, so it is held by a QPointer, and the later
        // checks accept either outcome.
        QPointer<QLabel> popup = bold->findChild<QLabel *>(u"tooltip"_s);
        QVERIFY(popup && popup->isVisible());
        QTest::keyClick(window->editing_area(), Qt::Key_A); // the pointer still on the button
        QVERIFY(popup && popup->isVisible());

        if (how == u"key"_s) {
            // The pointer moves away with no leave event being sent, so the following key press is
            // what has to make the pop-up go.
            QCursor::setPos(window->editing_area()->mapToGlobal(window->editing_area()->rect().center()));
            QTest::keyClick(window->editing_area(), Qt::Key_B);
        } else if (how == u"deactivated"_s) {
            // The event goes straight to the window, so the result does not depend on how the
            // platform hands activation from one window to another.
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(window, &deactivate);
        } else {
            QDialog dialog(window);
            dialog.setModal(true);
            dialog.show();
            // The effect of a dialog opening may arrive through the event loop, so this retries
            // for a while. It has to wait inside the block, because the dialog is destroyed at its
            // end and the pop-up must go while it is open.
            QTRY_VERIFY(!popup || !popup->isVisible());
        }
        // For the first two cases nothing is waited for: the pop-up must be gone as soon as the
        // event has been handled.
        QVERIFY(!popup || !popup->isVisible());
    }

    void shortcut_opens_a_new_window()
    {
        EditorWindow *window = open_window();
        const QString before = window->editing_area()->text();
        QTest::keyClick(window->editing_area(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(EditorWindow::instances().size(), 2);
        // The first window's text and its unchanged state show that the key press was not also
        // taken as typing.
        QCOMPARE(window->editing_area()->text(), before);
        QVERIFY(!window->modified());
    }

    // The shortcut consumes the press: the editing area's own Ctrl+K (delete to the end
    // of the line) must not act as well.
    void shortcuts_consume_the_key_press()
    {
        EditorWindow *window = open_window();
        EditingArea *editor = window->editing_area();
        // With the cursor at the start of the first line, the editing area's own Ctrl+K would have
        // the heading to delete. At the end of the document it would have nothing to remove, and
        // the test would pass for the wrong reason.
        editor->moveCursor(QTextCursor::Start);
        const QString before = editor->text();
        QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(editor->text(), before);
        QVERIFY(window->refresh_pending()); // the key release still schedules a refresh
    }

    // Ctrl+N and Ctrl+Shift+N are told apart by Shift alone.
    void new_file_and_new_window_are_two_keys()
    {
        EditorWindow *window = open_window();
        QTest::keyClick(window->editing_area(), Qt::Key_N, Qt::ControlModifier);
        // Ctrl+N empties the window it is pressed in and opens no other. Nothing was changed
        // beforehand, so no answer is queued for a question about saving.
        QCOMPARE(EditorWindow::instances().size(), 1);
        QVERIFY(window->editing_area()->text().isEmpty());
        // Adding Shift raises the count from 1 to 2. The first window is empty already, and the
        // last check makes sure it stays so.
        QTest::keyClick(window->editing_area(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(EditorWindow::instances().size(), 2);
        QVERIFY(window->editing_area()->text().isEmpty());
    }

    void shortcuts_act_from_the_preview_too()
    {
        EditorWindow *window = open_window();
        // The key goes to the preview's widget and not to the editing area, so the window itself
        // must be catching its shortcuts for this to close it.
        QTest::keyClick(window->preview_pane()->widget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(EditorWindow::instances().isEmpty());
    }

    void shortcuts_do_not_reach_a_separate_dialog()
    {
        EditorWindow *window = open_window();
        // The dialog is a child of the editor window but a window of its own, and keys pressed in
        // it must stay there. Being a child, it is deleted along with the editor window.
        auto *dialog = new QDialog(window);
        auto *field = new QLineEdit(dialog);
        (new QVBoxLayout(dialog))->addWidget(field);
        dialog->show();
        QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        // One comparison covers both keys: a close that got through would empty the list, and a
        // new window would make it two long.
        QCOMPARE(EditorWindow::instances(), QList<EditorWindow *>{window});
    }

    void close_window_from_the_menu()
    {
        EditorWindow *window = open_window();
        // Actions are looked up by their object name, so these names have to stay the same even if
        // the texts in the menu change.
        window->findChild<QAction *>(u"close"_s)->trigger();
        QVERIFY(EditorWindow::instances().isEmpty());
    }

    void undo_from_the_menu_schedules_no_refresh()
    {
        EditorWindow *window = open_window();
        EditingArea *editor = window->editing_area();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, u"abc"_s);
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        // The refresh caused by typing must be over before the undo. Otherwise refresh_pending()
        // would still be true from the keys, and the page kept below would lack the typed text.
        QVERIFY(refreshed.wait(1000));
        const QString page = preview_text(window);

        window->findChild<QAction *>(u"undo"_s)->trigger();
        QVERIFY(!editor->text().endsWith(u"abc"_s));
        QVERIFY(!window->refresh_pending());
        // Gives a refresh queued without being marked as pending the chance to run, so that the
        // comparison of the pages would notice it.
        QCoreApplication::processEvents();
        QVERIFY(window->modified());
        // The preview still shows the page with "abc" although the text no longer has it: undo
        // from the menu changes the document and leaves the preview behind.
        QCOMPARE(preview_text(window), page);

        // Redo by key does schedule a refresh, in contrast to the undo from the menu above. The
        // difference lies in the way the command is given.
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier); // the editing area's own redo
        QVERIFY(editor->text().endsWith(u"abc"_s));
        QVERIFY(window->refresh_pending());
    }

    void command_keys_data()
    {
        // The first two columns describe the command's key as a table would hold it, and the next
        // two what the keyboard delivers. `matches` tells whether the one must be taken for the
        // other.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<Qt::KeyboardModifiers>("held");
        QTest::addColumn<bool>("matches");
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << int(Qt::Key_Q) << ctrl << true;
        // An extra modifier rules a match out. If it did not, a command on Ctrl and a letter would
        // also answer to the same letter with Shift, as with Ctrl+N and Ctrl+Shift+N.
        QTest::newRow("Ctrl+Shift+Q is not Ctrl+Q") << int(Qt::Key_Q) << ctrl << int(Qt::Key_Q) << ctrl_shift << false;
        QTest::newRow("Ctrl+Alt+Q is not Ctrl+Q")
            << int(Qt::Key_Q) << ctrl << int(Qt::Key_Q) << (ctrl | Qt::AltModifier) << false;
        QTest::newRow("F11 alone") << int(Qt::Key_F11) << none << int(Qt::Key_F11) << none << true;
        QTest::newRow("Ctrl+F11 is not F11") << int(Qt::Key_F11) << none << int(Qt::Key_F11) << ctrl << false;
        QTest::newRow("Ctrl+= ") << int(Qt::Key_Equal) << ctrl << int(Qt::Key_Equal) << ctrl << true;
        QTest::newRow("Ctrl++ with Shift, as on a US layout")
            << int(Qt::Key_Plus) << ctrl_shift << int(Qt::Key_Plus) << ctrl_shift << true;
        // Qt marks keys of the number pad with a modifier of their own. It must be left out of the
        // comparison: here Ctrl with the keypad mark is held and the command asks for Ctrl alone,
        // yet they match.
        QTest::newRow("Ctrl and the keypad's +")
            << int(Qt::Key_Plus) << ctrl << int(Qt::Key_Plus) << (ctrl | Qt::KeypadModifier) << true;
        QTest::newRow("Ctrl and the keypad's -")
            << int(Qt::Key_Minus) << ctrl << int(Qt::Key_Minus) << (ctrl | Qt::KeypadModifier) << true;
    }

    void command_keys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, pressed);
        QFETCH(Qt::KeyboardModifiers, held);
        QFETCH(bool, matches);
        QCOMPARE(CommandKey({key, modifiers}).matches(pressed, held), matches);
    }

    // The keys are told by their codes: the text a key makes under Caps Lock or in Hangul mode
    // (2-set: A is ㅁ, C is ㅊ, X is ㅌ, V is ㅍ, Q is ㅂ) changes nothing.
    void new_keys_whatever_text_the_key_makes_data()
    {
        QTest::addColumn<QStringList>("texts"); // of A, C, X, V and Q
        QTest::newRow("Latin") << QStringList{u"a"_s, u"c"_s, u"x"_s, u"v"_s, u"q"_s};
        QTest::newRow("Caps Lock") << QStringList{u"A"_s, u"C"_s, u"X"_s, u"V"_s, u"Q"_s};
        QTest::newRow("Hangul mode") << QStringList{u"ㅁ"_s, u"ㅊ"_s, u"ㅌ"_s, u"ㅍ"_s, u"ㅂ"_s};
    }

    void new_keys_whatever_text_the_key_makes()
    {
        QFETCH(QStringList, texts);
        EditorWindow *window = open_window();
        // A second window is opened so that the end of the test can tell quitting from closing:
        // Ctrl+Q has to take this one away too, though the key is pressed in the first.
        open_window();
        EditingArea *editor = window->editing_area();
        const QString text = editor->text();
        // Emptied first, so that the check after Ctrl+C cannot pass on text which was on the
        // clipboard before.
        QGuiApplication::clipboard()->clear();
        press(editor, Qt::Key_A, Qt::ControlModifier, texts[0]);
        // Sizes are compared and not the texts, because QTextCursor gives line breaks in a
        // selection as paragraph separators. Each is one character, so the lengths still agree.
        QCOMPARE(editor->textCursor().selectedText().size(), text.size());
        press(editor, Qt::Key_C, Qt::ControlModifier, texts[1]);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        press(editor, Qt::Key_X, Qt::ControlModifier, texts[2]);
        QVERIFY(editor->text().isEmpty());
        press(editor, Qt::Key_V, Qt::ControlModifier, texts[3]);
        QCOMPARE(editor->text(), text);
        // One answer is enough for two windows: the cut and the paste changed the first, while the
        // second was never edited and closes without a question.
        dialogs.answers.enqueue(Dialogs::Answer::No);
        press(editor, Qt::Key_Q, Qt::ControlModifier, texts[4]);
        QVERIFY(EditorWindow::instances().isEmpty());
    }

    // The editing area's own actions, enabled as they can act; a cut or paste from the menu
    // brings colouring and preview up to date as the same key does.
    void edit_entries_act_when_they_can()
    {
        EditorWindow *window = open_window();
        EditingArea *editor = window->editing_area();
        QMenu *edit = menus_of(window).at(1);
        const auto entry = [&](const QString &id) { return window->findChild<QAction *>(id); };
        QGuiApplication::clipboard()->clear();
        editor->moveCursor(QTextCursor::Start);
        // The menu is never really opened, so the signal it would send is emitted by hand to bring
        // the entries' enabled state up to date.
        Q_EMIT edit->aboutToShow();
        QVERIFY(!entry(u"cut"_s)->isEnabled());
        QVERIFY(!entry(u"copy"_s)->isEnabled());
        // Paste follows the clipboard, which was cleared above, while select all needs just some
        // text in the document.
        QVERIFY(!entry(u"paste"_s)->isEnabled());
        QVERIFY(entry(u"select_all"_s)->isEnabled());

        editor->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor); // "# "
        // The signal is not emitted again here, so the change of selection alone has to enable
        // these two entries.
        QVERIFY(entry(u"cut"_s)->isEnabled());
        QVERIFY(entry(u"copy"_s)->isEnabled());
        entry(u"copy"_s)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"# "_s);
        // Paste, too, becomes enabled without the menu being shown, as soon as the copy has put
        // something on the clipboard.
        QVERIFY(entry(u"paste"_s)->isEnabled());
        // Copying leaves the text as it was, so it must not schedule a refresh. This also makes
        // sure that the pending refresh found after the cut comes from the cut.
        QVERIFY(!window->refresh_pending());

        entry(u"cut"_s)->trigger();
        QVERIFY(editor->text().startsWith(u"안녕하세요\n"_s));
        QVERIFY(window->refresh_pending());
        // The cut removed the selected text, and with no selection left the entry turns itself off
        // again.
        QVERIFY(!entry(u"cut"_s)->isEnabled());
        entry(u"paste"_s)->trigger();
        // The cursor stayed where the text was cut, so pasting puts "# " back in front of the
        // heading and restores the first line.
        QVERIFY(editor->text().startsWith(u"# 안녕하세요\n"_s));

        entry(u"select_all"_s)->trigger();
        QCOMPARE(editor->textCursor().selectedText().size(), editor->text().size());
        editor->clear();
        // Emitted once more because the document has just been emptied, and with no text there is
        // nothing to select.
        Q_EMIT edit->aboutToShow();
        QVERIFY(!entry(u"select_all"_s)->isEnabled());
    }

    // 끝내기 asks every changed window in turn; Cancel keeps that window and the ones after it.
    void quit_stops_at_cancel()
    {
        EditorWindow *first = open_window();
        EditorWindow *second = open_window();
        EditorWindow *third = open_window();
        // Typing into each window makes it count as modified; an unchanged window would close
        // without using up an answer.
        for (EditorWindow *window : {first, second, third})
            type_text(window->editing_area(), u"x"_s);
        // The answers are taken in the order of the questions: No gives up the first window's
        // changes, and Cancel stops at the second. The third has no answer queued because it must
        // not be asked.
        dialogs.answers << Dialogs::Answer::No << Dialogs::Answer::Cancel;
        // Quit is chosen in the last window, yet the questions begin with the first: the order is
        // that of the window list, not of where the command was given.
        third->findChild<QAction *>(u"quit"_s)->trigger();
        QCOMPARE(dialogs.shown.size(), 2);
        // The first window is already closed when Cancel comes, and it is not brought back.
        // Quitting again then deals with the remaining two.
        QCOMPARE(EditorWindow::instances(), (QList<EditorWindow *>{second, third}));
        QVERIFY(second->modified());
        QVERIFY(third->modified());

        dialogs.answers << Dialogs::Answer::No << Dialogs::Answer::No;
        // The cancelled attempt must leave nothing behind that blocks the next one. This time both
        // remaining windows are asked and both close.
        QTest::keyClick(second->editing_area(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(EditorWindow::instances().isEmpty());
    }

    void about_box_data()
    {
        QTest::addColumn<bool>("has_html_view");
        QTest::addColumn<QString>("ending");
        // The two endings differ in more than the notice: without the HTML view there is no line
        // break after the notice, while the list alone ends with one.
        QTest::newRow("with the HTML view") << true << u"- 여러 창 동시 편집\n- 찾기/바꾸기\n"_s;
        QTest::newRow("without it") << false
                                    << u"- 찾기/바꾸기\n\n[알림] Qt WebEngine 미설치 — 미리보기가 원시 HTML로 표시됩니다."_s;
    }

    void about_box()
    {
        QFETCH(bool, has_html_view);
        QFETCH(QString, ending);
        // Declared before the context that points to it and before the guard below. Locals are
        // destroyed in reverse order, so the windows close first, then the context goes, and the
        // factory last.
        StandInViews stand_in_views;
        AppContext with_view = context;
        // A window keeps a reference to its context: it must be gone before this one is.
        const auto close_windows = qScopeGuard(close_all_windows);
        // A null factory is how a context says that there is no HTML view, and it is what makes
        // the about box add its notice.
        with_view.html_views = has_html_view ? &stand_in_views : nullptr;
        // The window is created directly because it needs this test's own context and not the one
        // shared through the base class.
        auto *window = new EditorWindow(with_view);
        window->findChild<QAction *>(u"about"_s)->trigger();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, u"information"_s);
        QCOMPARE(dialogs.shown.first().title, u"정보"_s);
        // The start and the ending are checked separately, so the feature lines between them can
        // change without touching this test.
        QVERIFY(dialogs.shown.first().text.startsWith(u"Tolvane v2\n\n기능:\n- 실시간 HTML 미리보기\n"_s));
        QVERIFY2(dialogs.shown.first().text.endsWith(ending), qPrintable(dialogs.shown.first().text));
    }
};

// Builds the application object and runs the private slots in the order of their declaration. A
// slot whose name ends in _data is not run as a test but fills the rows for the slot it is named
// after, which runs once for each row.
QTEST_MAIN(TestCommandSurface)
#include "tst_command_surface.moc"
