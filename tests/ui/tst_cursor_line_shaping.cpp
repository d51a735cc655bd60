// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/cursor_line_shaping.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What happens to the text and the cursor after the cursor was put at a line's start.
enum class Then {
    Nothing,
    MovesToLine,     // the cursor goes to the start of line `argument`
    JoinsLineBefore, // the line break before the cursor is taken out
    RemovesLine,     // another cursor takes out line `argument` with its line break
    NewText,         // the whole text is replaced by `argument` lines
};

QList<int> lines_keeping_glyphs(QTextDocument &document)
{
    QList<int> lines;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (block.layout()->cacheEnabled())
            lines.append(block.blockNumber());
    }
    return lines;
}

// Lays every line out, as an editing area showing them all would.
void lay_out(QTextDocument &document)
{
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        document.documentLayout()->blockBoundingRect(block);
}

bool all_laid_out(QTextDocument &document)
{
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (block.layout()->lineCount() == 0)
            return false;
    }
    return true;
}

QTextCursor at_line(QTextDocument &document, int line)
{
    return QTextCursor(document.findBlockByNumber(line));
}

} // namespace

Q_DECLARE_METATYPE(Then)

class TestCursorLineShaping final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_beside_the_cursor_keep_their_glyphs_data()
    {
        QTest::addColumn<int>("first_line");
        QTest::addColumn<Then>("then");
        QTest::addColumn<int>("argument");
        QTest::addColumn<QList<int>>("keeping");
        QTest::newRow("where the cursor is") << 2 << Then::Nothing << 0 << QList<int>{1, 2, 3};
        QTest::newRow("at the first line") << 0 << Then::Nothing << 0 << QList<int>{0, 1};
        QTest::newRow("moved down") << 0 << Then::MovesToLine << 4 << QList<int>{3, 4, 5};
        QTest::newRow("moved up") << 5 << Then::MovesToLine << 1 << QList<int>{0, 1, 2};
        QTest::newRow("moved to the next line") << 2 << Then::MovesToLine << 3 << QList<int>{2, 3, 4};
        QTest::newRow("joined to the line above") << 3 << Then::JoinsLineBefore << 0 << QList<int>{1, 2, 3};
        QTest::newRow("a line above removed") << 3 << Then::RemovesLine << 0 << QList<int>{1, 2, 3};
        QTest::newRow("its own line removed") << 3 << Then::RemovesLine << 3 << QList<int>{2, 3, 4};
        QTest::newRow("a new text") << 4 << Then::NewText << 2 << QList<int>{0, 1};
    }

    void lines_beside_the_cursor_keep_their_glyphs()
    {
        QFETCH(int, first_line);
        QFETCH(Then, then);
        QFETCH(int, argument);
        QFETCH(QList<int>, keeping);
        QTextDocument document;
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        document.setPlainText(u"첫째 줄\n둘째 줄\n셋째 줄\n넷째 줄\n다섯째 줄\n여섯째 줄"_s);
        lay_out(document);
        CursorLineShaping shaping;
        QTextCursor cursor = at_line(document, first_line);
        shaping.follow(cursor);
        switch (then) {
        case Then::Nothing:
            break;
        case Then::MovesToLine:
            cursor = at_line(document, argument);
            break;
        case Then::JoinsLineBefore:
            cursor.deletePreviousChar();
            break;
        case Then::RemovesLine: {
            QTextCursor line = at_line(document, argument);
            line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            line.removeSelectedText();
            break;
        }
        case Then::NewText:
            document.setPlainText(QStringList(argument, u"새 줄"_s).join(u'\n'));
            cursor = QTextCursor(&document);
            break;
        }
        lay_out(document);
        shaping.follow(cursor);
        QCOMPARE(lines_keeping_glyphs(document), keeping);
        // The lines left dropped their glyphs by a new layout, not by being left without one.
        QVERIFY(all_laid_out(document));
    }

    // The line followed may belong to a document that is gone by the next move.
    void follows_into_another_document()
    {
        CursorLineShaping shaping;
        auto first = std::make_unique<QTextDocument>(u"하나\n둘"_s);
        first->setDocumentLayout(new QPlainTextDocumentLayout(first.get()));
        shaping.follow(at_line(*first, 1));
        first.reset();
        QTextDocument second(u"셋\n넷"_s);
        second.setDocumentLayout(new QPlainTextDocumentLayout(&second));
        shaping.follow(at_line(second, 1));
        QCOMPARE(lines_keeping_glyphs(second), (QList<int>{0, 1}));
    }
};

QTEST_MAIN(TestCursorLineShaping)
#include "tst_cursor_line_shaping.moc"
