// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How a window shows its document: zoom of both panes, the preview hidden and shown, the dark
// theme, full screen, and the choices kept for the windows opened later.
#include "window_test.h"

#include "app/app_constants.h"
#include "app/outline_pane.h"
#include "editing/editor_theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// One call on the window per value. A QList of these is a row's sequence of steps, replayed in
// order by the test that fetches it.
enum class Zoom { In, Out, Reset };

// The welcome document's first line is a heading.
QTextCharFormat heading_format(EditorWindow *window)
{
    return painted_format(*window->editing_area()->document(), 2);
}

QPlainTextEdit *fallback_preview(EditorWindow *window)
{
    // The cast is unchecked, so it holds only while the preview's widget is a QPlainTextEdit. With
    // the HTML view module loaded into the context, that widget is a QWebEngineView instead.
    return static_cast<QPlainTextEdit *>(window->preview_pane()->widget());
}

// Delivers one wheel event at the middle of the widget. The turn is given as an angle in eighths
// of a degree, 120 for a usual mouse notch and positive away from the user; the pixel delta is
// left empty.
void turn_wheel(QWidget *widget, int angle, Qt::KeyboardModifiers modifiers)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent handles the event before it returns and takes no ownership, so an event on the
    // stack will do and callers can check the result at once.
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

// Lets the data table hold the list as a cell. The macro specialises a Qt template, so it stands
// outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(QList<Zoom>)

class TestView : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the plain name
    // once for each row.
    void zoom_steps_both_panes_data()
    {
        QTest::addColumn<QList<Zoom>>("steps");
        QTest::addColumn<int>("percent");

        QTest::newRow("one step in") << QList{Zoom::In} << 110;
        QTest::newRow("two in") << QList{Zoom::In, Zoom::In} << 120;
        QTest::newRow("in and out") << QList{Zoom::In, Zoom::Out} << 100;
        // Parentheses give a count and a value: six steps out. Five take 100 to 50, and the sixth
        // must change nothing.
        QTest::newRow("out to the smallest and no further") << QList<Zoom>(6, Zoom::Out) << 50;
        // Twenty steps of ten take 100 to 300; the twenty-first must stay there.
        QTest::newRow("in to the largest and no further") << QList<Zoom>(21, Zoom::In) << 300;
        QTest::newRow("back to the original size") << QList{Zoom::In, Zoom::In, Zoom::In, Zoom::Reset} << 100;
    }

    void zoom_steps_both_panes()
    {
        QFETCH(QList<Zoom>, steps);
        QFETCH(int, percent);

        EditorWindow *window = open_window();
        for (const Zoom step : steps) {
            if (step == Zoom::In)
                window->zoom_in();
            else if (step == Zoom::Out)
                window->zoom_out();
            else
                window->reset_zoom();
        }

        // Both panes are measured against the same factor, so they cannot drift apart: a row of
        // 120 gives 1.2, and the preview's 11 points become 13.2.
        const double scale = percent / 100.0;
        QCOMPARE(window->zoom_percent(), percent);
        QCOMPARE(window->status_text(), u"확대: %1%"_s.arg(percent));
        QCOMPARE(window->editing_area()->font().pointSizeF(), DEFAULT_FONT.point_size * scale);
        // A heading is four points larger at 100 %, and grows with the rest.
        QCOMPARE(heading_format(window).fontPointSize(), (DEFAULT_FONT.point_size + 4) * scale);
        QCOMPARE(fallback_preview(window)->font().pointSizeF(), 11 * scale);
        // The choice is in the shared store as soon as the step is done, without the window being
        // closed.
        QCOMPARE(context.preferences->current().zoom_percent, percent);
    }

    void zoom_keeps_the_top_line()
    {
        EditorWindow *window = open_window();
        // Lines that wrap, into more lines as the font grows.
        retype(window, QString(u"가나다라마바 "_s.repeated(40) + u'\n').repeated(600));
        EditingArea *editor = window->editing_area();
        editor->set_top_line(300);
        // The top line may be fractional, hence the rounding. This first check shows that the
        // starting place was reached before any zoom is blamed for moving it.
        QCOMPARE(qRound(editor->top_line()), 300);
        // Each step wraps the text anew, so the same line lies at another row afterwards. A scroll
        // position kept as a number of rows would show a different line here.
        window->zoom_in();
        window->zoom_in();
        QCOMPARE(qRound(editor->top_line()), 300);
        window->zoom_out();
        QCOMPARE(qRound(editor->top_line()), 300);
    }

    // Control and the wheel over either pane zoom both; a touchpad's small turns add up.
    void control_and_wheel_zoom_data()
    {
        QTest::addColumn<bool>("over_preview");
        QTest::addColumn<QList<int>>("angles");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("percent");

        // A cell must have exactly its column's type, or Qt Test stops the run. The single
        // enumerator is therefore wrapped into the flags type.
        QTest::newRow("one notch up over the editing area") << false << QList{120} << Qt::KeyboardModifiers(Qt::ControlModifier) << 110;
        QTest::newRow("two notches down over the preview") << true << QList{-240} << Qt::KeyboardModifiers(Qt::ControlModifier) << 80;
        // The turns add up to 40, 80, 110 and then 120, so only the last completes a notch and the
        // zoom moves once, to 110.
        QTest::newRow("touchpad turns adding up to one notch")
            << false << QList{40, 40, 30, 10} << Qt::KeyboardModifiers(Qt::ControlModifier) << 110;
        QTest::newRow("a turn short of a notch") << true << QList{100} << Qt::KeyboardModifiers(Qt::ControlModifier) << 100;
        // Two whole notches, which would give 120 if the modifier were not looked at.
        QTest::newRow("without Control the wheel scrolls") << false << QList{120, 120} << Qt::KeyboardModifiers() << 100;
    }

    void control_and_wheel_zoom()
    {
        QFETCH(bool, over_preview);
        QFETCH(QList<int>, angles);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, percent);

        EditorWindow *window = open_window();
        // A scroll area gets its wheel events through its viewport, so the event goes there, as a
        // real one would.
        QWidget *pane = over_preview ? fallback_preview(window)->viewport() : window->editing_area()->viewport();
        for (const int angle : angles)
            turn_wheel(pane, angle, modifiers);

        QCOMPARE(window->zoom_percent(), percent);
        QCOMPARE(window->editing_area()->font().pointSizeF(), DEFAULT_FONT.point_size * percent / 100.0);
        QCOMPARE(fallback_preview(window)->font().pointSizeF(), 11 * percent / 100.0);
    }

    // The keys act from either pane and change nothing in the text, whatever text they make
    // under Caps Lock or in Hangul mode (their symbols and function keys make the same).
    void keys_of_the_view_data()
    {
        QTest::addColumn<bool>("in_preview");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        // What the key must do: "preview" for hiding it, "full screen", or otherwise the zoom
        // percentage expected afterwards, written as text.
        QTest::addColumn<QString>("effect");

        // Typed as flags, not as the enumerator, so that it fits the column as it stands and can
        // be combined with Shift or the keypad.
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+=") << false << int(Qt::Key_Equal) << ctrl << u"="_s << u"110"_s;
        QTest::newRow("Ctrl++ with Shift") << false << int(Qt::Key_Plus) << (ctrl | Qt::ShiftModifier) << u"+"_s << u"110"_s;
        QTest::newRow("Ctrl and the keypad's + in the preview")
            << true << int(Qt::Key_Plus) << (ctrl | Qt::KeypadModifier) << u"+"_s << u"110"_s;
        QTest::newRow("Ctrl+-") << false << int(Qt::Key_Minus) << ctrl << u"-"_s << u"90"_s;
        QTest::newRow("Ctrl+- in the preview") << true << int(Qt::Key_Minus) << ctrl << u"-"_s << u"90"_s;
        QTest::newRow("Ctrl+0") << false << int(Qt::Key_0) << ctrl << u"0"_s << u"100"_s;
        QTest::newRow("F8") << false << int(Qt::Key_F8) << Qt::KeyboardModifiers() << QString() << u"preview"_s;
        QTest::newRow("F11 in the preview") << true << int(Qt::Key_F11) << Qt::KeyboardModifiers() << QString()
                                            << u"full screen"_s;
    }

    void keys_of_the_view()
    {
        QFETCH(bool, in_preview);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, effect);

        EditorWindow *window = open_window();
        const QString document = window->editing_area()->text();
        const QString page = preview_text(window);
        QWidget *pane = in_preview ? window->preview_pane()->widget() : window->editing_area();
        // The text is passed along explicitly, as a keyboard would send it. A key that was not
        // taken as a command would then insert its "+" or "=", and the comparison with the text
        // from before would show it.
        QTest::sendKeyEvent(QTest::Click, pane, Qt::Key(key), text, modifiers);

        QCOMPARE(window->editing_area()->text(), document);
        QCOMPARE(preview_text(window), page);
        if (effect == u"preview")
            QVERIFY(!window->preview_shown());
        else if (effect == u"full screen")
            QTRY_VERIFY(window->isFullScreen());
        else
            QCOMPARE(window->zoom_percent(), effect.toInt());
    }

    // Hidden, the preview is given nothing while the text changes; shown, it has the page of
    // the current text at once, and the editing area takes the whole width meanwhile.
    void preview_hidden_and_shown()
    {
        EditorWindow *window = open_window();
        const QString page = preview_text(window);
        // The width with both panes shown, the measure for the widening below.
        const int half = window->editing_area()->width();

        window->toggle_preview();
        QVERIFY(!window->preview_shown());
        QVERIFY(!window->preview_pane()->widget()->isVisible());
        // The layout may settle later, hence the wait. The factor stays below 2 because the panes
        // need not share the width exactly evenly.
        QTRY_VERIFY(window->editing_area()->width() > 1.8 * half);

        retype(window, u"# 새 제목\n\n본문\n"_s);
        window->editing_area()->setFocus();
        // The spy is set up before the key is pressed and the event loop waits, so that the
        // refresh cannot pass unseen.
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QTest::keyClick(window->editing_area(), Qt::Key_End);
        QVERIFY(refreshed.wait(2000));
        // A refresh has just finished, so an unchanged page means that the preview was passed
        // over, not that its turn had yet to come.
        QCOMPARE(preview_text(window), page);
        // The colouring goes on.
        QCOMPARE(heading_format(window).fontWeight(), QFont::Bold);

        window->toggle_preview();
        QVERIFY(window->preview_shown());
        QVERIFY(window->preview_pane()->widget()->isVisible());
        // Read without waiting: showing the preview must itself bring the page up to date, and no
        // refresh may be left pending for it.
        QVERIFY(preview_text(window).contains(u"<h1>새 제목</h1>\n<p>본문</p>"_s));
        QVERIFY(!window->refresh_pending());
        QCOMPARE(context.preferences->current().preview, true);
    }

    // The outline still takes its headings from the text while the preview is hidden.
    void outline_with_the_preview_hidden()
    {
        EditorWindow *window = open_window();
        window->toggle_preview();
        retype(window, u"# 첫째\n"_s);
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QTest::keyClick(window->editing_area(), Qt::Key_End);
        QVERIFY(refreshed.wait(2000));

        window->toggle_outline();
        QCOMPARE(window->outline_pane()->headings(), (QList<OutlineHeading>{{1, u"첫째"_s, 0}}));
        retype(window, u"# 첫째\n\n## 둘째\n"_s);
        QTest::keyClick(window->editing_area(), Qt::Key_End);
        QVERIFY(refreshed.wait(2000));
        QCOMPARE(window->outline_pane()->headings(), (QList<OutlineHeading>{{1, u"첫째"_s, 0}, {2, u"둘째"_s, 2}}));
        window->toggle_outline();
    }

    void dark_theme_in_every_window()
    {
        // Copied before the first switch, since the theme changes the palette of the whole
        // application; the end of the test compares against it.
        const QPalette original = QApplication::palette();
        EditorWindow *first = open_window();
        EditorWindow *second = open_window();
        const EditorTheme &dark = editor_theme(true);

        first->toggle_dark_theme();
        // Only the first window was told to switch, yet both must show it. Further down the second
        // switches back and the first is checked.
        for (EditorWindow *window : {first, second}) {
            QVERIFY(window->dark_theme());
            QCOMPARE(window->editing_area()->palette().color(QPalette::Base), dark.background);
            QCOMPARE(window->editing_area()->palette().color(QPalette::Text), dark.text);
            QCOMPARE(heading_format(window).foreground().color(), dark.styles[0].foreground);
            QCOMPARE(fallback_preview(window)->palette().color(QPalette::Base), dark.background);
            QTRY_COMPARE(window->palette().color(QPalette::Window), dark_palette().color(QPalette::Window));
        }
        QCOMPARE(QApplication::palette().color(QPalette::Window), dark_palette().color(QPalette::Window));
        QVERIFY(context.preferences->current().dark_theme);

        second->toggle_dark_theme();
        QVERIFY(!first->dark_theme());
        // The light colours are written out here, so a change to the light theme has to be made in
        // this test too.
        QCOMPARE(first->editing_area()->palette().color(QPalette::Base), QColor(u"#fafafa"_s));
        QCOMPARE(first->editing_area()->palette().color(QPalette::Text), QColor(u"#000"_s));
        QCOMPARE(heading_format(first).foreground().color(), QColor(u"#1a4480"_s));
        QCOMPARE(fallback_preview(first)->palette().color(QPalette::Base), QColor(u"#ffffff"_s));
        QCOMPARE(QApplication::palette(), original);
    }

    // A find result stays readable: the light theme's pale yellow under light text would not.
    void find_result_in_the_dark_theme()
    {
        EditorWindow *window = open_window();
        window->toggle_dark_theme();
        window->open_find_replace();
        auto *find = window->findChild<QLineEdit *>(u"find_text"_s);
        find->setText(u"안녕"_s);
        QTest::keyClick(find, Qt::Key_Return);
        const QTextCharFormat mark = painted_format(*window->editing_area()->document(), 2);
        QCOMPARE(mark.background().color(), editor_theme(true).find_match_background);
        QCOMPARE(mark.foreground().color(), editor_theme(true).find_match_foreground);
        // The mark is already painted when the theme changes and no new search is made, so
        // switching must recolour it in place.
        window->toggle_dark_theme();
        QCOMPARE(painted_format(*window->editing_area()->document(), 2).background().color(), QColor(u"#fff3a1"_s));
    }

    void full_screen_and_back()
    {
        EditorWindow *window = open_window();
        window->toggle_full_screen();
        QTRY_VERIFY(window->isFullScreen());
        QVERIFY(context.preferences->current().full_screen);
        window->toggle_full_screen();
        QTRY_VERIFY(!window->isFullScreen());
        QVERIFY(!context.preferences->current().full_screen);
    }

    // The window manager's own means (its title-bar menu, its keys) change the window's state
    // without the command: the choice kept is what the window shows.
    void full_screen_left_through_the_window_manager()
    {
        EditorWindow *window = open_window();
        window->toggle_full_screen();
        QTRY_VERIFY(window->isFullScreen());
        // Only the full-screen bit is cleared, past the window's own command; other states, such
        // as maximized, stay as they were.
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
        QTRY_VERIFY(!window->isFullScreen());
        QVERIFY(!context.preferences->current().full_screen);
        window->setWindowState(window->windowState() | Qt::WindowFullScreen);
        QTRY_VERIFY(context.preferences->current().full_screen);
        // The command must go by the state the window is in now. A flag flipped only by the
        // command itself would be out of step after the two changes above.
        window->toggle_full_screen();
        QTRY_VERIFY(!context.preferences->current().full_screen);
    }

    // As at the program's next start: the store is read from the file again.
    void choices_kept_for_new_windows_and_the_next_start()
    {
        context.preferences = std::make_shared<ViewPreferencesStore>(context.settings);
        EditorWindow *window = open_window();
        window->zoom_in();
        window->zoom_in();
        window->toggle_preview();
        window->toggle_dark_theme();
        window->toggle_full_screen();

        // A second store on the same settings knows only what the first has written to the file,
        // so the checks below cover writing and reading alike.
        context.preferences = std::make_shared<ViewPreferencesStore>(context.settings);
        EditorWindow *next = open_window();
        QCOMPARE(next->zoom_percent(), 120);
        QCOMPARE(next->editing_area()->font().pointSizeF(), DEFAULT_FONT.point_size * 1.2);
        QVERIFY(!next->preview_shown());
        QVERIFY(!next->preview_pane()->widget()->isVisible());
        QVERIFY(next->dark_theme());
        QCOMPARE(next->editing_area()->palette().color(QPalette::Base), editor_theme(true).background);
        QTRY_VERIFY(next->isFullScreen());
        // The view's choices go to a file of their own; making them must not create the settings
        // file that holds the recent documents.
        QVERIFY(!QFileInfo::exists(context.settings.CONFIG_FILE));

        // The dark palette belongs to the application and would reach later tests. It is switched
        // back before the file is removed, since the switch is itself a choice to be stored.
        next->toggle_dark_theme();
        // Removing a file that does not exist fails, so this also shows that the choices were
        // written where they are expected.
        QVERIFY(QFile::remove(context.settings.PREFERENCES_FILE));
    }
};

QTEST_MAIN(TestView)
#include "tst_view.moc"
