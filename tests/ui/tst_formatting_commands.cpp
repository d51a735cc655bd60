// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "editing/link_dialog.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Fixtures write the cursor into the text: ¦ is the insertion cursor and ^ the anchor of the
// selection; without ^ nothing is selected.
constexpr QChar CURSOR = u'¦';
constexpr QChar ANCHOR = u'^';

// Takes its argument by value because remove() edits in place. All occurrences go, so a fixture
// can't use ¦ or ^ as ordinary text. Tests also call it on the starting fixture to get the text an
// undo must bring back.
QString plain(QString fixture)
{
    return fixture.remove(CURSOR).remove(ANCHOR);
}

// Loads the text without its markers, then rebuilds the cursor from where the markers stood. Each
// fixture must contain a ¦, since its offset is used unchecked; ^ is optional.
void set_state(EditingArea *editor, const QString &fixture)
{
    const qsizetype cursor_at = fixture.indexOf(CURSOR);
    const qsizetype anchor_at = fixture.indexOf(ANCHOR);
    editor->setPlainText(plain(fixture));
    QTextCursor cursor(editor->document());
    if (anchor_at >= 0) {
        // Offsets were measured with both markers in place, so the later one is one too high. In
        // "one ^two¦ three" ^ is at 4 and ¦ at 8, giving anchor 4 and position 7; in "x ¦code^ y"
        // ¦ is at 2 and ^ at 7, giving position 2 and anchor 6.
        cursor.setPosition(anchor_at < cursor_at ? anchor_at : anchor_at - 1);
        // KeepAnchor leaves the anchor set by the line before and moves only the position, which
        // is what makes a selection and gives it a direction.
        cursor.setPosition(anchor_at < cursor_at ? cursor_at - 1 : cursor_at, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(cursor_at);
    }
    editor->setTextCursor(cursor);
}

// The inverse of set_state: one string comparison checks the text, the cursor and the extent and
// direction of the selection together. A selection that should have been cleared shows up as an
// extra ^.
QString state_of(const EditingArea *editor)
{
    QString fixture = editor->text();
    const QTextCursor cursor = editor->textCursor();
    if (!cursor.hasSelection())
        return fixture.insert(cursor.position(), CURSOR);
    // The later marker goes in first, so that the earlier offset still holds.
    if (cursor.anchor() > cursor.position())
        return fixture.insert(cursor.anchor(), ANCHOR).insert(cursor.position(), CURSOR);
    return fixture.insert(cursor.position(), CURSOR).insert(cursor.anchor(), ANCHOR);
}

enum class Via { Shortcut, Toolbar, Menu };

// How a test reaches a command: its Ctrl key in the editing area, its toolbar button or
// its entry of the Format menu.
struct Trigger {
    Via via = Via::Menu;
    QString command;
    int key = 0;
};

// The key alone: run() adds Ctrl, so by_key(Qt::Key_B) means Ctrl+B. The command name stays empty
// because that path doesn't read it.
Trigger by_key(Qt::Key key)
{
    return {Via::Shortcut, {}, key};
}

Trigger by_button(const QString &command)
{
    return {Via::Toolbar, command, 0};
}

Trigger by_menu(const QString &command)
{
    return {Via::Menu, command, 0};
}

// Commands are found by object name. A button and a menu action may share a name such as "h1", as
// the type given to findChild tells them apart. The name must exist in the window, because the
// result is used at once.
void run(EditorWindow *window, const Trigger &trigger)
{
    switch (trigger.via) {
    case Via::Shortcut:
        QTest::keyClick(window->editing_area(), Qt::Key(trigger.key), Qt::ControlModifier);
        break;
    case Via::Toolbar:
        QTest::mouseClick(window->findChild<QPushButton *>(trigger.command), Qt::LeftButton);
        break;
    case Via::Menu:
        // Activates the action directly, without opening the menu.
        window->findChild<QAction *>(trigger.command)->trigger();
        break;
    }
}

QLineEdit *display_text_field(LinkDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(u"display_text"_s);
}

QLineEdit *url_field(LinkDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(u"url"_s);
}

// Opens a link dialog from the toolbar, which (unlike Ctrl+K) sends no key release to the
// editing area, so that any refresh pending afterwards comes from the dialog.
LinkDialog *open_link_dialog(EditorWindow *window)
{
    // Dialogs opened earlier are children of the same window, so they are noted before the click.
    // That way a second call returns the second dialog and not the first.
    const QList<LinkDialog *> open = window->findChildren<LinkDialog *>();
    QTest::mouseClick(window->findChild<QPushButton *>(u"link"_s), Qt::LeftButton);
    for (LinkDialog *dialog : window->findChildren<LinkDialog *>()) {
        if (!open.contains(dialog))
            return dialog;
    }
    // The click opened no new dialog; callers can test for this with QVERIFY.
    return nullptr;
}

// What the user does to a link dialog: a key on one of its widgets, a click on one of its
// buttons, or the window manager's close control.
struct DialogAction {
    // Close is the default kind, so the empty braces in close_control() stand for closing; widget
    // and key are then unused.
    enum class Kind { Key, Click, Close } kind = Kind::Close;
    QString widget;
    int key = 0;
};

DialogAction key_on(const QString &widget, Qt::Key key)
{
    return {DialogAction::Kind::Key, widget, key};
}

DialogAction click(const QString &button)
{
    return {DialogAction::Kind::Click, button, 0};
}

DialogAction close_control()
{
    return {};
}

// Key looks up a plain QWidget, so it can address fields and buttons alike, while Click accepts
// only push buttons. Confirming may close the dialog, so callers that look at it afterwards hold
// it in a QPointer.
void act(LinkDialog *dialog, const DialogAction &action)
{
    switch (action.kind) {
    case DialogAction::Kind::Key:
        QTest::keyClick(dialog->findChild<QWidget *>(action.widget), Qt::Key(action.key));
        break;
    case DialogAction::Kind::Click:
        QTest::mouseClick(dialog->findChild<QPushButton *>(action.widget), Qt::LeftButton);
        break;
    case DialogAction::Kind::Close:
        dialog->close();
        break;
    }
}

// deleteLater() only posts an event, and processEvents() called from a test function doesn't carry
// it out, so it is sent explicitly here. The null receiver means all objects. Other kinds of
// posted event stay queued, so this call doesn't hide a pending refresh.
void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Lets the two structs travel through addColumn and QFETCH, which store values by meta type. The
// macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(DialogAction)

class TestFormattingCommands : public WindowTest
{
    Q_OBJECT

    // A window showing the fixture, unmodified and with no refresh pending.
    EditorWindow *open_window(const QString &fixture)
    {
        // The qualified name is needed: this overload hides the one of the base class.
        EditorWindow *window = WindowTest::open_window();
        set_state(window->editing_area(), fixture);
        // Delivers whatever setting the text has posted, so that none of it is taken for an effect
        // of the command under test.
        QCoreApplication::processEvents();
        return window;
    }

private Q_SLOTS:
    // Both fixtures use the marker notation, so "after" also fixes where the cursor ends and what
    // stays selected. Positions in the row names count lines from 1 and columns from 0.
    void commands_edit_the_text_data()
    {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        // The two asterisks take columns 0 and 1 and the placeholder is five characters long,
        // hence a selection from 2.2 to 2.7.
        QTest::newRow("bold without a selection at 2.0 selects 2.2 to 2.7")
            << by_key(Qt::Key_B) << u"첫 줄\n¦둘째 줄"_s << u"첫 줄\n**^굵은 글씨¦**둘째 줄"_s;
        QTest::newRow("bold on a selected word leaves no selection")
            << by_button(u"bold"_s) << u"one ^two¦ three"_s << u"one **two**¦ three"_s;
        // Bold doesn't toggle: markers inside the selection are treated as text and wrapped again.
        QTest::newRow("bold again on the word with its markers")
            << by_key(Qt::Key_B) << u"one ^**two**¦ three"_s << u"one ****two****¦ three"_s;
        QTest::newRow("italic over several lines adds one marker at each end")
            << by_key(Qt::Key_I) << u"a^b\ncd\ne¦f"_s << u"a*b\ncd\ne*¦f"_s;
        // The anchor lies behind the cursor here, yet the result is the same as for a forward
        // selection, with the cursor after the closing marker.
        QTest::newRow("inline code on a word selected backwards")
            << by_key(Qt::Key_QuoteLeft) << u"x ¦code^ y"_s << u"x `code`¦ y"_s;
        // Headings do toggle, but only on their exact prefix. The cursor goes to the end of the
        // line, wherever in it the command was given.
        QTest::newRow("heading 1 removes its own prefix")
            << by_button(u"h1"_s) << u"# Ti¦tle\nnext"_s << u"Title¦\nnext"_s;
        // "### Title" starts with "##" and not with "# ", so level 1 doesn't see its own prefix
        // and adds one.
        QTest::newRow("heading 1 goes in front of a level 3 heading")
            << by_button(u"h1"_s) << u"### Ti¦tle"_s << u"# ### Title¦"_s;
        QTest::newRow("heading 3 from the menu") << by_menu(u"h3"_s) << u"¦Title"_s << u"### Title¦"_s;
        // A line of nothing but spaces gets no bullet, and its spaces are kept.
        QTest::newRow("bullet list keeps a middle line of spaces")
            << by_button(u"bullet"_s) << u"^one\n   \nthree¦"_s << u"- one\n   \n- three¦"_s;
        QTest::newRow("quote on a selection ending at 4.0 takes line 4")
            << by_menu(u"quote"_s) << u"l1\n^l2\nl3\n¦l4\nl5"_s << u"l1\n> l2\n> l3\n> l4¦\nl5"_s;
        QTest::newRow("quote without a selection takes the whole line")
            << by_button(u"quote"_s) << u"ab\ncd¦ef\ngh"_s << u"ab\n> cdef¦\ngh"_s;
        // Skipped lines don't use up a number: "three" is the third line but gets 2.
        QTest::newRow("numbered list skips an empty middle line")
            << by_button(u"numbered"_s) << u"^one\n\nthree¦"_s << u"1. one\n\n2. three¦"_s;
        QTest::newRow("numbered list without a selection removes \"1. \"")
            << by_menu(u"numbered"_s) << u"1. it¦em"_s << u"item¦"_s;
        // The selection is cut out of its line: "ab" stays in front, followed by a blank line and
        // the fence, and "ef" begins the line after the closing fence.
        QTest::newRow("code block on a selection inside one line")
            << by_button(u"codeblock"_s) << u"ab^cd¦ef"_s << u"ab\n\n```\ncd\n```\n¦ef"_s;
        // Unlike bold, the placeholder is not left selected; the cursor goes below the closing
        // fence.
        QTest::newRow("code block without a selection")
            << by_menu(u"codeblock"_s) << u"ab¦"_s << u"ab\n\n```\n코드를 여기에\n```\n¦"_s;
        // The table goes in at the cursor, which is in front of the x in this backward selection.
        // The anchor stays behind the x, so the selection afterwards also covers the line break
        // before it.
        QTest::newRow("table with a selection keeps the selected text")
            << by_button(u"table"_s) << u"¦x^"_s
            << u"| 제목1 | 제목2 | 제목3 |\n|---|---|---|\n| 값1 | 값2 | 값3 |\n| 값4 | 값5 | 값6 |\n\n¦\nx^"_s;
        // The cursor is already at the start of a line, so one line break is enough to make the
        // blank line, where the code block after "ab" needs two.
        QTest::newRow("table at the end of the welcome document ends at a blank line")
            << by_button(u"table"_s) << u"| a | b |\n|---|---|\n| 1 | 2 |\n¦"_s
            << u"| a | b |\n|---|---|\n| 1 | 2 |\n\n| 제목1 | 제목2 | 제목3 |\n|---|---|---|\n| 값1 | 값2 | 값3 |\n| 값4 | 값5 | 값6 |\n\n¦"_s;
        // The rule goes in at the cursor, behind the selected "bc", and here the selection is
        // dropped.
        QTest::newRow("rule after a selection keeps the selected text")
            << by_menu(u"rule"_s) << u"a^bc¦d"_s << u"abc\n\n---\n¦\nd"_s;
    }

    // Every command is one undo step, gives the editing area the focus, marks the document
    // modified and leads to one refresh.
    void commands_edit_the_text()
    {
        QFETCH(Trigger, trigger);
        QFETCH(QString, before);
        QFETCH(QString, after);
        EditorWindow *window = open_window(before);
        EditingArea *editor = window->editing_area();
        QVERIFY(!window->modified());
        QVERIFY(!window->refresh_pending());
        // Takes the focus away from the editing area first; otherwise the focus check below would
        // pass even if the command did nothing about it.
        window->preview_pane()->widget()->setFocus();

        run(window, trigger);
        QCOMPARE(state_of(editor), after);
        QCOMPARE(window->focusWidget(), editor);
        // Checked before the event loop runs: the refresh must already be scheduled when the
        // command returns. The modified mark is only looked at after a pass of the loop.
        QVERIFY(window->refresh_pending());
        QCoreApplication::processEvents();
        QVERIFY(window->modified());
        QVERIFY(window->windowTitle().startsWith(u'*'));

        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        // wait() returns at the first signal, or false after a second. The count shows that one
        // arrived, and the check on refresh_pending() that no second one is scheduled.
        QVERIFY(refreshed.wait(1000));
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(!window->refresh_pending());

        // A single Ctrl+Z must restore the whole text; a command made of several undo steps would
        // leave part of its markup behind. Only the text is compared, not the cursor.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->text(), plain(before));
    }

    // Relies on bold leaving its placeholder selected: the typed x replaces those five characters
    // and the cursor stays between the markers.
    void typing_replaces_the_placeholder()
    {
        EditorWindow *window = open_window(u"첫 줄\n¦둘째 줄"_s);
        EditingArea *editor = window->editing_area();
        QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(editor, u"x"_s);
        QCOMPARE(state_of(editor), u"첫 줄\n**x¦**둘째 줄"_s);
    }

    // A toolbar button takes no focus: the syllable being composed must be committed, once
    // and where it was typed, before the command edits the text. Told to finish, ibus hides
    // the syllable and then commits it through the event loop; another input method might
    // commit at once, or drop the syllable and leave it to the program.
    void toolbar_commands_commit_the_composition_first_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("input_method"); // what it sends after the click
        QTest::addColumn<QString>("after");
        // "hide" stands for an input method event with neither preedit nor commit text, "commit"
        // for one that carries the syllable.
        const QStringList like_ibus = {u"hide"_s, u"commit"_s};
        QTest::newRow("bold, syllable hidden then committed") << u"bold"_s << like_ibus << u"첫 줄 한**굵은 글씨**"_s;
        QTest::newRow("bold, syllable committed") << u"bold"_s << QStringList{u"commit"_s} << u"첫 줄 한**굵은 글씨**"_s;
        QTest::newRow("bold, syllable hidden and dropped") << u"bold"_s << QStringList{u"hide"_s} << u"첫 줄 한**굵은 글씨**"_s;
        // With no event at all from the input method, the syllable can only reach the text if the
        // program commits it itself.
        QTest::newRow("bold, nothing sent") << u"bold"_s << QStringList() << u"첫 줄 한**굵은 글씨**"_s;
        // The heading prefix and the syllable belong at opposite ends of the line, so a syllable
        // committed in the wrong place would show.
        QTest::newRow("heading, syllable hidden then committed") << u"h1"_s << like_ibus << u"# 첫 줄 한"_s;
        QTest::newRow("heading, nothing sent") << u"h1"_s << QStringList() << u"# 첫 줄 한"_s;
    }

    // Composes a syllable, clicks the button, and only then plays the input method's answer. All
    // rows for one button expect the same text, whichever way the syllable arrives.
    void toolbar_commands_commit_the_composition_first()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, input_method);
        QFETCH(QString, after);
        EditorWindow *window = open_window(u"첫 줄 ¦"_s);
        EditingArea *editor = window->editing_area();
        // The first argument is preedit text: it is shown at the cursor but isn't part of the
        // document until it is committed.
        QInputMethodEvent composing(u"한"_s, {});
        QCoreApplication::sendEvent(editor, &composing);

        QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
        for (const QString &step : std::as_const(input_method)) {
            QInputMethodEvent event;
            if (step == u"commit"_s)
                event.setCommitString(u"한"_s);
            QCoreApplication::sendEvent(editor, &event);
        }
        // The command may run some time after the click, so the text is polled for up to two
        // seconds instead of being compared at once.
        QVERIFY(QTest::qWaitFor([&] { return editor->text() == after; }, 2000));
        QVERIFY(editor->composition().isEmpty());
        QVERIFY(settles(window)); // nothing more arrives
        // Compared again because the poll stops at the first match: a second copy of the syllable
        // arriving later would only be noticed here.
        QCOMPARE(editor->text(), after);
    }

    void link_dialog_layout()
    {
        EditorWindow *window = open_window(u"¦"_s);
        QTest::keyClick(window->editing_area(), Qt::Key_K, Qt::ControlModifier);
        const QList<LinkDialog *> opened = window->findChildren<LinkDialog *>();
        QCOMPARE(opened.size(), 1);
        LinkDialog *dialog = opened.first();
        QCOMPARE(window->editing_area()->text(), QString());

        // The dialog has the window as its parent and is still a top-level window of its own;
        // being non-modal, it leaves the editing area usable.
        QVERIFY(dialog->isWindow() && dialog->isVisible());
        QCOMPARE(dialog->parentWidget(), window);
        QCOMPARE(dialog->windowTitle(), u"링크 삽입"_s);
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
        // Equal minimum and maximum sizes mean that the user can't resize the dialog.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

        QStringList labels; // those shown: the message waits hidden until an address is wanted
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->isVisible())
                labels << label->text();
        }
        QCOMPARE(labels, (QStringList{u"표시 텍스트:"_s, u"URL:"_s}));
        // These indexes follow the order of the child objects, hidden ones included, so the
        // message label has to come after the two field labels.
        const QLabel *text_label = dialog->findChildren<QLabel *>().at(0);
        const QLabel *url_label = dialog->findChildren<QLabel *>().at(1);
        const QRect text = display_text_field(dialog)->geometry();
        const QRect url = url_field(dialog)->geometry();
        const QRect insert = dialog->findChild<QPushButton *>(u"insert"_s)->geometry();
        const QRect cancel = dialog->findChild<QPushButton *>(u"cancel"_s)->geometry();
        QCOMPARE(dialog->findChild<QPushButton *>(u"insert"_s)->text(), u"삽입"_s);
        QCOMPARE(dialog->findChild<QPushButton *>(u"cancel"_s)->text(), u"취소"_s);

        // Labels stand at the right edge of the first column, 6 + 6 pixels from the fields.
        QCOMPARE(text_label->geometry().right() + 1 + 12, text.left());
        QCOMPARE(url_label->geometry().right() + 1 + 12, url.left());
        QCOMPARE(text.top(), 4);
        // QRect::bottom() and right() name the last pixel inside the rectangle, so one is added to
        // get the edge from which a gap is measured.
        QCOMPARE(url.top() - (text.bottom() + 1), 8);
        QCOMPARE(cancel.top() - (url.bottom() + 1), 4 + 8);
        QCOMPARE(dialog->height(), cancel.bottom() + 1 + 8);
        QCOMPARE(dialog->width(), text.right() + 1 + 6);
        // "삽입" centred in the first column, "취소" at the left of the second.
        QVERIFY(qAbs(insert.center().x() - (text.left() - 6) / 2) <= 1);
        QCOMPARE(cancel.left(), text.left());
        // Measured in the field's own font, so the limit of 35 digits follows whatever font is in
        // use.
        QVERIFY(text.width() >= display_text_field(dialog)->fontMetrics().horizontalAdvance(QString(35, u'0')));
        QCOMPARE(url.width(), text.width());
    }

    void link_dialog_starts_with_the_selection_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("display_text");
        QTest::addColumn<bool>("focus_on_url");

        QTest::newRow("no selection: empty text field has the focus") << u"ab¦c"_s << QString() << false;
        QTest::newRow("selected word: the URL field has the focus") << u"a^bc¦d"_s << u"bc"_s << true;
        // The field is a single-line one, yet its text must still contain the line break, or the
        // link would join the two lines.
        QTest::newRow("selection over lines keeps its line breaks")
            << u"^one\ntwo¦\nthree"_s << u"one\ntwo"_s << true;
        // 32767 is the default maximum length of a QLineEdit, which would cut this text short.
        const QString long_text(40000, u'x');
        QTest::newRow("a selection longer than 32767 characters stays whole")
            << QString(u'^' % long_text % u'¦') << long_text << true;
    }

    void link_dialog_starts_with_the_selection()
    {
        QFETCH(QString, before);
        QFETCH(QString, display_text);
        QFETCH(bool, focus_on_url);
        EditorWindow *window = open_window(before);

        LinkDialog *dialog = open_link_dialog(window);
        QVERIFY(dialog);
        QCOMPARE(display_text_field(dialog)->text(), display_text);
        QCOMPARE(url_field(dialog)->text(), u"https://"_s);
        QCOMPARE(dialog->focusWidget(), focus_on_url ? url_field(dialog) : display_text_field(dialog));
        // Opening the dialog must not touch the text, the selection or the refresh; only
        // confirming does.
        QCOMPARE(state_of(window->editing_area()), before);
        QVERIFY(!window->refresh_pending());

        // Typing goes on after the field's text instead of replacing it.
        QTest::keyClicks(dialog->focusWidget(), u"x"_s);
        QCOMPARE(static_cast<QLineEdit *>(dialog->focusWidget())->text(),
                 focus_on_url ? u"https://x"_s : u"x"_s);
    }

    void link_insertion_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<std::optional<QString>>("display_text"); // none: the field as it opened
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<DialogAction>("confirm");
        QTest::addColumn<QString>("after");

        // Without a value the field is left as the dialog filled it. That differs from an optional
        // holding an empty string, which clears the field.
        const std::optional<QString> as_opened;
        const DialogAction return_in_url = key_on(u"url"_s, Qt::Key_Return);
        QTest::newRow("Return on the selection's own text replaces it")
            << u"see ^here¦ now"_s << as_opened << std::optional(u"https://example.org"_s) << return_in_url
            << u"see [here](https://example.org)¦ now"_s;
        // Each empty field has its own fallback. The selected "b" is replaced even though its text
        // was removed from the field.
        QTest::newRow("emptied fields give \"링크\" and \"#\"")
            << u"a^b¦c"_s << std::optional(QString()) << std::optional(QString())
            << key_on(u"display_text"_s, Qt::Key_Return) << u"a[링크](#)¦c"_s;
        // Only a truly empty field gets a fallback; spaces count as content and are not trimmed,
        // in the address either.
        QTest::newRow("a display text of spaces is used unchanged")
            << u"a¦b"_s << std::optional(u"  "_s) << std::optional(u" x "_s) << return_in_url << u"a[  ]( x )¦b"_s;
        QTest::newRow("a selection over lines keeps its line breaks in the link")
            << u"^one\ntwo¦\nthree"_s << as_opened << std::optional(u"u"_s) << return_in_url
            << u"[one\ntwo](u)¦\nthree"_s;
        // Return confirms even from the cancel button; that button cancels when it is clicked.
        QTest::newRow("Return while \"취소\" has the focus inserts")
            << u"x¦"_s << std::optional(u"t"_s) << std::optional(u"u"_s) << key_on(u"cancel"_s, Qt::Key_Return)
            << u"x[t](u)¦"_s;
        QTest::newRow("the button \"삽입\"")
            << u"x¦"_s << std::optional(u"t"_s) << std::optional(u"https://t.kr"_s) << click(u"insert"_s)
            << u"x[t](https://t.kr)¦"_s;
    }

    // The link is one undo step, closes the dialog, leaves the focus alone and schedules a refresh.
    void link_insertion()
    {
        QFETCH(QString, before);
        QFETCH(std::optional<QString>, display_text);
        QFETCH(std::optional<QString>, url);
        QFETCH(DialogAction, confirm);
        QFETCH(QString, after);
        EditorWindow *window = open_window(before);
        EditingArea *editor = window->editing_area();
        // QPointer turns null when the dialog is destroyed, which is how the test tells deletion
        // from mere hiding.
        QPointer<LinkDialog> dialog = open_link_dialog(window);
        if (display_text)
            display_text_field(dialog)->setText(*display_text);
        if (url)
            url_field(dialog)->setText(*url);
        // This is the focus within the editor window, which is kept apart from the focus inside
        // the dialog.
        QWidget *focus_before = window->focusWidget();

        act(dialog, confirm);
        QCOMPARE(state_of(editor), after);
        QCOMPARE(window->focusWidget(), focus_before);
        QVERIFY(window->refresh_pending());
        run_deferred_deletes();
        QVERIFY(!dialog);
        QCoreApplication::processEvents();
        QVERIFY(window->modified());

        // One undo must be enough, also where the link replaced a selection.
        editor->undo();
        QCOMPARE(editor->text(), plain(before));
    }

    // "https://" as the dialog offers it links nowhere: the dialog stays, says so, and inserts
    // once an address is given.
    void an_address_left_as_offered_is_asked_for_data()
    {
        // A scheme with nothing after it is refused, whereas a completely empty address is
        // accepted and becomes "#" in link_insertion.
        QTest::addColumn<QString>("url");
        QTest::addColumn<DialogAction>("confirm");
        QTest::newRow("Return, untouched") << u"https://"_s << key_on(u"url"_s, Qt::Key_Return);
        QTest::newRow("the button \"삽입\", untouched") << u"https://"_s << click(u"insert"_s);
        QTest::newRow("http:// alone") << u"http://"_s << key_on(u"display_text"_s, Qt::Key_Return);
    }

    void an_address_left_as_offered_is_asked_for()
    {
        QFETCH(QString, url);
        QFETCH(DialogAction, confirm);
        EditorWindow *window = open_window(u"see ^here¦ now"_s);
        QPointer<LinkDialog> dialog = open_link_dialog(window);
        url_field(dialog)->setText(url);

        act(dialog, confirm);
        // Had the dialog closed, this would delete it and the QPointer would be null in the next
        // check.
        run_deferred_deletes();
        QVERIFY(dialog && dialog->isVisible());
        auto *message = dialog->findChild<QLabel *>(u"message"_s);
        QVERIFY(message && message->isVisible());
        QCOMPARE(message->text(), u"링크할 주소를 입력하세요."_s);
        // The focus moves to the address field even in the row that confirms from the display text
        // field.
        QCOMPARE(dialog->focusWidget(), url_field(dialog));
        QCOMPARE(state_of(window->editing_area()), u"see ^here¦ now"_s);
        QVERIFY(!window->refresh_pending());

        QTest::keyClicks(url_field(dialog), u"example.org"_s);
        QTest::keyClick(url_field(dialog), Qt::Key_Return);
        QCOMPARE(state_of(window->editing_area()), QString(u"see [here]("_s + url + u"example.org)¦ now"_s));
    }

    void cancelling_changes_nothing_data()
    {
        QTest::addColumn<DialogAction>("cancel");
        QTest::newRow("Escape in the text field") << key_on(u"display_text"_s, Qt::Key_Escape);
        QTest::newRow("Escape on the insert button") << key_on(u"insert"_s, Qt::Key_Escape);
        QTest::newRow("the button \"취소\"") << click(u"cancel"_s);
        QTest::newRow("the window manager's close control") << close_control();
    }

    void cancelling_changes_nothing()
    {
        QFETCH(DialogAction, cancel);
        EditorWindow *window = open_window(u"a^b¦c"_s);
        QPointer<LinkDialog> dialog = open_link_dialog(window);
        // Gives the dialog something to lose, so that a way of closing that inserted anyway would
        // show up in the text.
        display_text_field(dialog)->setText(u"t"_s);

        act(dialog, cancel);
        run_deferred_deletes();
        QVERIFY(!dialog);
        QCOMPARE(state_of(window->editing_area()), u"a^b¦c"_s);
        QVERIFY(!window->refresh_pending());
        // The modified mark is read after a pass of the event loop, as in the tests that expect it
        // to be set.
        QCoreApplication::processEvents();
        QVERIFY(!window->modified());
    }

    void two_dialogs_insert_each_its_own_link()
    {
        EditorWindow *window = open_window(u"one ¦two"_s);
        EditingArea *editor = window->editing_area();
        LinkDialog *first = open_link_dialog(window);
        LinkDialog *second = open_link_dialog(window);
        QVERIFY(first && second && first != second);
        display_text_field(first)->setText(u"A"_s);
        display_text_field(second)->setText(u"B"_s);
        url_field(first)->setText(u"https://a.kr"_s);
        url_field(second)->setText(u"https://b.kr"_s);

        // The dialogs are confirmed in reverse order, with the cursor moved in between. B lands at
        // the end and A at the start, so neither dialog uses the position at which it was opened,
        // and closing one leaves the other with its own fields.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(url_field(second), Qt::Key_Return);
        editor->moveCursor(QTextCursor::Start);
        QTest::keyClick(display_text_field(first), Qt::Key_Return);
        QCOMPARE(state_of(editor), u"[A](https://a.kr)¦one two[B](https://b.kr)"_s);
    }

    // The user may go on editing while the dialog is open; what counts is the moment of confirmation.
    void the_selection_is_taken_when_confirmed()
    {
        EditorWindow *window = open_window(u"^sel¦ rest"_s);
        EditingArea *editor = window->editing_area();
        LinkDialog *dialog = open_link_dialog(window);
        // Moving to the end clears the selection, but the dialog keeps "sel" as its display text.
        // The link is therefore added after the "!", and the original "sel" stays where it was.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, u"!"_s);
        QTest::keyClicks(url_field(dialog), u"s.kr"_s);
        QTest::keyClick(url_field(dialog), Qt::Key_Return);
        QCOMPARE(state_of(editor), u"sel rest![sel](https://s.kr)¦"_s);
    }

    void window_shortcuts_do_not_reach_the_dialog()
    {
        EditorWindow *window = open_window(u"a¦b"_s);
        LinkDialog *dialog = open_link_dialog(window);
        QTest::keyClick(display_text_field(dialog), Qt::Key_S, Qt::ControlModifier);
        // In the editing area this key would insert the bold markers and placeholder, so the
        // unchanged text shows that it went no further than the dialog.
        QTest::keyClick(display_text_field(dialog), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(display_text_field(dialog), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(state_of(window->editing_area()), u"a¦b"_s);
        QCOMPARE(EditorWindow::instances(), QList<EditorWindow *>{window});
        QVERIFY(dialog->isVisible());
    }

    void dialogs_close_with_their_window()
    {
        EditorWindow *window = open_window(u"¦"_s);
        QPointer<LinkDialog> first = open_link_dialog(window);
        QPointer<LinkDialog> second = open_link_dialog(window);
        window->findChild<QAction *>(u"close"_s)->trigger();
        // Both dialogs must be destroyed along with the window, not just hidden; the pointers turn
        // null only once the deferred deletes have run.
        run_deferred_deletes();
        QVERIFY(EditorWindow::instances().isEmpty());
        QVERIFY(!first && !second);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFormattingCommands)
#include "tst_formatting_commands.moc"
