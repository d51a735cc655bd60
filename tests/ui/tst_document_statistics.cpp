// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The label's text each time the watched widget is painted.
class PaintWatch final : public QObject
{
public:
    QStringList texts_at_paint;

    PaintWatch(QWidget *watched, QLabel *label)
        : QObject(watched)
        , _label(label)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && _label)
            texts_at_paint.append(_label->text());
        return false;
    }

private:
    QPointer<QLabel> _label;
};

} // namespace

class TestDocumentStatistics : public WindowTest
{
    Q_OBJECT

    EditorWindow *open_with(const QString &text)
    {
        return open_written(u"통계.md"_s, text);
    }

    static QLabel *counts_of(EditorWindow *window) { return window->findChild<QLabel *>(u"counts"_s); }

private Q_SLOTS:
    // At the right of the status bar, beside the status text, which keeps its place.
    void beside_the_status_text()
    {
        EditorWindow *window = open_with(u"# 제목\n\n가나 다라\n"_s);
        QLabel *counts = counts_of(window);
        QLabel *status = window->findChild<QLabel *>(u"status"_s);
        QCOMPARE(counts->text(), u"줄 1, 칸 1 · 글자 9 (공백 제외 7) · 단어 4 · 원고지 1매"_s);
        // A screen reader hears its name and, as its description, the counts.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(counts);
        QCOMPARE(spoken->text(QAccessible::Name), u"문서 통계"_s);
        QCOMPARE(spoken->text(QAccessible::Description), counts->text());
        QCOMPARE(status->mapTo(window, QPoint()).x(), 0);
        QVERIFY(counts->mapTo(window, QPoint(counts->width(), 0)).x() >= window->width() - 1);
        QVERIFY(status->geometry().right() <= counts->geometry().left());
    }

    // Line and column follow the cursor, the counts every edit, without waiting for a refresh.
    void follows_edits_and_the_selection()
    {
        EditorWindow *window = open_with(u"# 제목\n\n가나 다라\n"_s);
        EditingArea *editor = window->editing_area();
        QLabel *counts = counts_of(window);
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(u"😀 a"_s);
        QTRY_COMPARE(counts->text(), u"줄 4, 칸 4 · 글자 12 (공백 제외 9) · 단어 6 · 원고지 1매"_s);

        QTextCursor selection = editor->textCursor();
        selection.setPosition(6);
        selection.setPosition(10, QTextCursor::KeepAnchor); // "가나 다"
        editor->setTextCursor(selection);
        QTRY_COMPARE(counts->text(), u"선택 · 줄 3, 칸 5 · 글자 4 (공백 제외 3) · 단어 2 · 원고지 1매"_s);
        QVERIFY(counts->width() >= counts->sizeHint().width()); // the whole text is shown

        selection.clearSelection();
        editor->setTextCursor(selection);
        QTRY_COMPARE(counts->text(), u"줄 3, 칸 5 · 글자 12 (공백 제외 9) · 단어 6 · 원고지 1매"_s);

        retype(window, QString());
        QTRY_COMPARE(counts->text(), u"줄 1, 칸 1 · 글자 0 (공백 제외 0) · 단어 0 · 원고지 0매"_s);
    }

    // The counts change in the same repaint as the edited line: a key costs the window one
    // painting, not a second one for the label.
    void painted_with_the_edited_line()
    {
        EditorWindow *window = open_with(u"가나 다\n"_s);
        QLabel *counts = counts_of(window);
        QCOMPARE(counts->text(), u"줄 1, 칸 1 · 글자 4 (공백 제외 3) · 단어 2 · 원고지 1매"_s);
        PaintWatch watch(window->editing_area()->viewport(), counts);
        QTest::keyClick(window->editing_area(), Qt::Key_X);
        QTRY_VERIFY(!watch.texts_at_paint.isEmpty());
        QCOMPARE(watch.texts_at_paint.first(), u"줄 1, 칸 2 · 글자 5 (공백 제외 4) · 단어 2 · 원고지 1매"_s);
    }

    // Painted from glyphs shaped once, the counts look as the same text in a plain label does,
    // after a selection and after a change of font too.
    void painted_as_a_plain_label_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("point_size");
        QTest::newRow("counts") << QString() << 0;
        QTest::newRow("of a selection") << u"다라"_s << 0;
        QTest::newRow("in a larger font") << QString() << 15;
    }

    void painted_as_a_plain_label()
    {
        QFETCH(QString, selected);
        QFETCH(int, point_size);
        EditorWindow *window = open_with(u"# 제목\n\n가나 다라 1,234 😀\n"_s);
        QLabel *counts = counts_of(window);
        if (!selected.isEmpty())
            window->editing_area()->find(selected);
        if (point_size > 0) {
            QFont larger = counts->font();
            larger.setPointSize(point_size);
            counts->setFont(larger);
        }
        QTRY_VERIFY(counts->text().startsWith(selected.isEmpty() ? u"줄"_s : u"선택"_s));
        QLabel plain(counts->text(), counts->parentWidget());
        plain.setFont(counts->font());
        plain.setAlignment(counts->alignment());
        plain.setContentsMargins(counts->contentsMargins());
        plain.setFixedSize(counts->size());
        plain.show();
        QCOMPARE(counts->grab().toImage(), plain.grab().toImage());
    }

    // A document opened in place of another is counted anew.
    void a_new_document_is_counted_anew()
    {
        EditorWindow *window = open_with(u"가\n"_s.repeated(25));
        QLabel *counts = counts_of(window);
        QCOMPARE(counts->text(), u"줄 1, 칸 1 · 글자 25 (공백 제외 25) · 단어 25 · 원고지 3매"_s);
        QTest::keyClick(window->editing_area(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(counts->text(), u"줄 1, 칸 1 · 글자 0 (공백 제외 0) · 단어 0 · 원고지 0매"_s);
    }
};

QTEST_MAIN(TestDocumentStatistics)
#include "tst_document_statistics.moc"
