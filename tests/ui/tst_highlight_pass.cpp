// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/editing_text.h"
#include "editing/highlight_pass.h"
#include "editing/highlight_rules.h"
#include "editing/style_layer.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// An editing area whose styles the pass lays, and what it leaves them to say.
struct Highlighted {
    QPlainTextEdit editor;
    StyleLayer *styles = new StyleLayer(editor.document());
    HighlightPass *pass = nullptr;

    explicit Highlighted(const QString &text)
    {
        for (const HighlightRule &rule : highlight_rules())
            styles->define_style(rule.tag, QTextCharFormat());
        pass = new HighlightPass(editor.document(), styles, highlight_rules());
        editor.document()->setPlainText(to_editing_text(text));
        pass->apply();
    }

    // Where the styles differ from a pass over the whole text, among the ranges that begin
    // before `end`; empty when they do not.
    QString difference(qsizetype end = std::numeric_limits<qsizetype>::max()) const
    {
        const QString text = from_editing_text(editor.document()->toRawText());
        const auto before_end = [end](const StyleSpan &span) { return span.start >= end; };
        for (const HighlightRule &rule : highlight_rules()) {
            QList<HighlightRange> matches;
            rule.find_matches(text, matches);
            QList<StyleSpan> expected;
            for (const HighlightRange &match : std::as_const(matches))
                expected.append({match.start, match.end});
            QList<StyleSpan> laid = styles->ranges(rule.tag);
            expected.removeIf(before_end);
            laid.removeIf(before_end);
            if (laid != expected)
                return u"%1: %2 ranges, a whole pass gives %3"_s.arg(rule.tag).arg(styles->ranges(rule.tag).size()).arg(expected.size());
        }
        return {};
    }

    void replace_line(int line, const QString &text)
    {
        QTextCursor cursor(editor.document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(to_editing_text(text));
    }
};

const QString SAMPLE = u"# 제목\n\n문단 **굵게** *기울임* `코드` [링크](http://a.b)\n\n- 하나\n-\n\n  둘\n\n"
                       "```\n코드 - 아님\n```\n\n> 인용\n\n---\n\n1. 첫째\n\n\n2. 둘째\n\n끝 문단"_s;

} // namespace

class TestHighlightPass final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void line_edits_data();
    void line_edits();
    void random_edits();
    void undo_and_redo();
    void long_text_coloured_in_slices_data();
    void long_text_coloured_in_slices();
};

// One line of the sample replaced: the ranges are those of a pass over the whole text, also
// where the edit reaches lines it did not touch.
void TestHighlightPass::line_edits_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("a word in a paragraph") << 2 << u"문단 **굵은 글** 그리고 *기울임*"_s;
    QTest::newRow("a heading made a paragraph") << 0 << u"제목"_s;
    QTest::newRow("a fence opened above another") << 4 << u"```"_s;
    QTest::newRow("a fence closed taken out") << 11 << u"코드"_s;
    QTest::newRow("a bare marker whose space reaches the next line") << 6 << u"  -"_s;
    QTest::newRow("a bare marker filled") << 5 << u"- 채움"_s;
    QTest::newRow("a blank line between two list items filled") << 20 << u"중간"_s;
    QTest::newRow("the last line") << 24 << u"## 끝"_s;
    QTest::newRow("lines added") << 14 << u"> 인용\n>\n- 새\n\n```"_s;
}

void TestHighlightPass::line_edits()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    Highlighted highlighted(SAMPLE);
    QCOMPARE(highlighted.difference(), QString());
    highlighted.replace_line(line, text);
    highlighted.pass->apply();
    QCOMPARE(highlighted.difference(), QString());
}

// Edits of every kind anywhere, one pass after each, or after a few.
void TestHighlightPass::random_edits()
{
    const QStringList pieces = {u"\n"_s, u"\n\n"_s, u"# "_s, u"- "_s, u"-"_s, u"> "_s, u"```"_s, u"**"_s, u"*"_s,
                                u"`"_s, u"["_s, u"](x)"_s, u"---"_s, u"1."_s, u" "_s, u"가"_s, u"\u2029"_s};
    QRandomGenerator random(32);
    Highlighted highlighted(SAMPLE.repeated(20));
    QTextDocument *document = highlighted.editor.document();
    for (int edit = 0; edit < 400; ++edit) {
        QTextCursor cursor(document);
        const int at = int(random.bounded(document->characterCount()));
        cursor.setPosition(at);
        cursor.setPosition(std::min(at + int(random.bounded(6)), document->characterCount() - 1),
                           QTextCursor::KeepAnchor);
        cursor.insertText(to_editing_text(pieces[random.bounded(pieces.size())]));
        if (random.bounded(3) == 0)
            continue;
        highlighted.pass->apply();
        QVERIFY2(highlighted.difference().isEmpty(), qPrintable(u"edit %1: "_s.arg(edit) + highlighted.difference()));
    }
}

void TestHighlightPass::undo_and_redo()
{
    Highlighted highlighted(SAMPLE);
    highlighted.replace_line(4, u"```"_s);
    highlighted.replace_line(8, u"- 새 항목"_s);
    highlighted.pass->apply();
    highlighted.editor.document()->undo();
    highlighted.pass->apply();
    QCOMPARE(highlighted.difference(), QString());
    highlighted.editor.document()->undo();
    highlighted.pass->apply();
    QCOMPARE(highlighted.difference(), QString());
    highlighted.editor.document()->redo();
    highlighted.pass->apply();
    QCOMPARE(highlighted.difference(), QString());
}

void TestHighlightPass::long_text_coloured_in_slices_data()
{
    QTest::addColumn<int>("edit_at"); // a line, or -1 for none
    QTest::addColumn<QString>("text");
    QTest::newRow("no edit") << -1 << QString();
    QTest::newRow("a line typed at the top") << 0 << u"## 새 제목"_s;
    QTest::newRow("a fence opened near the end") << 70'000 << u"```"_s;
    QTest::newRow("a list item in the middle") << 37'000 << u"- 항목"_s;
}

// A long text is coloured from the top at once and the rest from the event loop; an edit before
// the last slice is coloured with the next pass, and the ranges are those of a whole pass.
void TestHighlightPass::long_text_coloured_in_slices()
{
    QFETCH(int, edit_at);
    QFETCH(QString, text);
    Highlighted highlighted(SAMPLE.repeated(3'000));
    QVERIFY(highlighted.editor.document()->characterCount() > 300'000);
    QVERIFY(highlighted.pass->colouring());
    QCOMPARE(highlighted.difference(10'000), QString());
    highlighted.pass->apply(); // with no edit, the slices go on
    QVERIFY(highlighted.pass->colouring());
    if (edit_at >= 0) {
        highlighted.replace_line(edit_at, text);
        QVERIFY(!highlighted.pass->colouring());
        highlighted.pass->apply();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!highlighted.pass->colouring(), 20'000);
    QCOMPARE(highlighted.difference(), QString());
}

QTEST_MAIN(TestHighlightPass)
#include "tst_highlight_pass.moc"
