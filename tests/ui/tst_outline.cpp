// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "app/outline_pane.h"
#include "documents/preferences_file.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

QStringList items_of(const OutlinePane *outline)
{
    QStringList items;
    const QAbstractItemModel *model = outline->list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        items << model->index(row, 0).data().toString();
    return items;
}

// Sections of `lines` lines each, headed "# 장 1", "## 절 2", "# 장 3", ...
QString sections(int count, int lines)
{
    QString text;
    for (int i = 1; i <= count; ++i) {
        text += (i % 2 ? u"# 장 %1\n"_s : u"## 절 %1\n"_s).arg(i);
        text += u"본문 줄입니다.\n"_s.repeated(lines - 1);
    }
    return text;
}

int top_block(const EditingArea *editor)
{
    return editor->document()->findBlockByLineNumber(editor->verticalScrollBar()->value()).blockNumber();
}

} // namespace

class TestOutline : public WindowTest
{
    Q_OBJECT

    EditorWindow *open_with(const QString &text)
    {
        return open_written(u"문서.md"_s, text);
    }

    static void wait_for_refresh(EditorWindow *window)
    {
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        window->editing_area()->setFocus();
        QTest::keyClick(window->editing_area(), Qt::Key_End);
        QVERIFY(refreshed.wait(2000));
    }

private Q_SLOTS:
    void hidden_at_first_and_shown_from_the_view_menu()
    {
        EditorWindow *window = open_window();
        QAction *entry = window->findChild<QAction *>(u"outline"_s);
        OutlinePane *outline = window->outline_pane();
        QVERIFY(entry->isCheckable());
        QVERIFY(!entry->isChecked());
        QVERIFY(!outline->isVisible());
        QCOMPARE(outline->accessibleName(), u"개요"_s);

        entry->trigger();
        QVERIFY(outline->isVisible());
        QVERIFY(entry->isChecked());
        QVERIFY(outline->width() > 50);
        QVERIFY(window->editing_area()->width() > 200);
        QCOMPARE(items_of(outline), (QStringList{u"안녕하세요"_s, u"새 기능"_s, u"주요 단축키"_s}));
        QVERIFY(outline->findChild<QLabel *>()->text().isEmpty()); // read out though hidden

        entry->trigger();
        QVERIFY(!outline->isVisible());
        QVERIFY(!entry->isChecked());
    }

    // The choice holds for the windows opened after it, and is kept in preferences.json.
    void the_choice_is_remembered()
    {
        context.preferences = std::make_shared<ViewPreferencesStore>(context.settings, context.settings_changes);
        EditorWindow *first = open_window();
        first->findChild<QAction *>(u"outline"_s)->trigger();
        EditorWindow *second = open_window();
        QVERIFY(second->outline_pane()->isVisible());
        QVERIFY(second->findChild<QAction *>(u"outline"_s)->isChecked());
        // Its width comes from the editing area's half; the preview keeps the other half.
        QVERIFY(qAbs(second->outline_pane()->width() - OutlinePane::FIRST_WIDTH) <= 10);
        QVERIFY(qAbs(second->preview_pane()->widget()->width() - second->width() / 2) <= 10);
        QVERIFY(load_preferences(context.settings).outline);
        QVERIFY(read_bytes(context.settings.PREFERENCES_FILE).startsWith("{\n  \"outline\": true,"));

        second->findChild<QAction *>(u"outline"_s)->trigger();
        QVERIFY(first->outline_pane()->isVisible()); // a window opened before keeps its own
        QVERIFY(!open_window()->outline_pane()->isVisible());
        QVERIFY(!load_preferences(context.settings).outline);
    }

    // The outline is the converter's: it changes at the refresh after an edit, not before.
    void headings_follow_the_text_at_each_refresh()
    {
        EditorWindow *window = open_with(u"# 하나\n\n```\n# 코드\n```\n\n둘\n--\n"_s);
        OutlinePane *outline = window->outline_pane();
        QCOMPARE(items_of(outline), (QStringList{u"하나"_s, u"둘"_s}));

        window->editing_area()->moveCursor(QTextCursor::End);
        window->editing_area()->insertPlainText(u"\n### 셋\n"_s);
        QCOMPARE(items_of(outline).size(), 2);
        wait_for_refresh(window);
        QCOMPARE(items_of(outline), (QStringList{u"하나"_s, u"둘"_s, u"셋"_s}));

        retype(window, u"제목 없는 글\n"_s);
        wait_for_refresh(window);
        QVERIFY(items_of(outline).isEmpty());
        window->findChild<QAction *>(u"outline"_s)->trigger();
        QLabel *none = outline->findChild<QLabel *>();
        QVERIFY(none->isVisible());
        QCOMPARE(none->text(), u"제목이 없습니다"_s);
        QVERIFY(!outline->list()->isVisible());
    }

    // A click or Return on a heading puts the cursor at the start of its line and the line at
    // the top of the editing area; the outline marks the heading whose section is at the top.
    void choosing_a_heading_and_the_current_one()
    {
        EditorWindow *window = open_with(sections(6, 100));
        window->findChild<QAction *>(u"outline"_s)->trigger();
        OutlinePane *outline = window->outline_pane();
        EditingArea *editor = window->editing_area();
        QCOMPARE(outline->current_heading(), qsizetype(0));

        QListView *list = outline->list();
        const QModelIndex third = list->model()->index(2, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
        QCOMPARE(editor->textCursor().blockNumber(), 200);
        QCOMPARE(editor->textCursor().positionInBlock(), 0);
        QCOMPARE(top_block(editor), 200);
        QCOMPARE(window->focusWidget(), editor);
        QCOMPARE(outline->current_heading(), qsizetype(2));

        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(editor->textCursor().blockNumber(), 100);
        QCOMPARE(top_block(editor), 100);

        editor->verticalScrollBar()->setValue(editor->document()->findBlockByNumber(450).firstLineNumber());
        QCOMPARE(outline->current_heading(), qsizetype(4));
        editor->verticalScrollBar()->setValue(0);
        QCOMPARE(outline->current_heading(), qsizetype(0));
    }

    // Shown or refreshed, the outline leaves the keyboard focus where the writer has it.
    void never_takes_the_focus_unless_clicked()
    {
        EditorWindow *window = open_with(sections(3, 5));
        EditingArea *editor = window->editing_area();
        editor->setFocus();
        window->findChild<QAction *>(u"outline"_s)->trigger();
        wait_for_refresh(window);
        QCOMPARE(window->focusWidget(), editor);
        QCOMPARE(window->outline_pane()->list()->focusPolicy(), Qt::ClickFocus);
    }
};

QTEST_MAIN(TestOutline)
#include "tst_outline.moc"
