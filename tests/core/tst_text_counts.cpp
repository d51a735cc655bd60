// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/text_counts.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The document's text as the counts see it: its blocks joined by line breaks.
QString text_of(const QTextDocument &document)
{
    // The raw text keeps U+2029 between blocks, U+2028 within them and no-break spaces as they
    // are. Each break is one character, so an offset in this string is also a position in the
    // document.
    return document.toRawText();
}

// Chosen for what the counts treat differently: white space of several kinds, line breaks, a
// surrogate pair, text with a space inside, and a run of 20 characters that spills into a second
// row.
const QStringList PIECES = {u"a"_s, u"가"_s, u" "_s, u"\t"_s, u"\u3000"_s, u"\n"_s, u"😀"_s, u"한글 단어"_s,
                            u"\n\n"_s, u"aaaaaaaaaaaaaaaaaaaa"_s, u"**굵게**"_s};

// `lines` lines of the pieces, a line separator in some of them.
QString long_text(int lines)
{
    QString text;
    for (int line = 0; line < lines; ++line) {
        text += PIECES.at(line % PIECES.size()) + PIECES.at(line * 7 % PIECES.size());
        if (line % 5 == 0)
            text += u"\u2028나"_s;
        text += u'\n';
    }
    return text;
}

} // namespace

// count_text is first checked against numbers written out by hand. It then serves as the measure
// for DocumentCounts, which is attached to a document and has to agree with a fresh count of the
// whole text, or of a range, after each edit.
class TestTextCounts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("characters");
        QTest::addColumn<qint64>("non_space");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<qint64>("sheets");
        // Empty text takes no row and so no sheet; the count of sheets does not start at one.
        QTest::newRow("empty text") << QString() << 0ll << 0ll << 0ll << 0ll << 0ll;
        QTest::newRow("ASCII") << u"Hello, world"_s << 12ll << 11ll << 2ll << 1ll << 1ll;
        QTest::newRow("Hangul") << u"안녕하세요 여러분"_s << 9ll << 8ll << 2ll << 1ll << 1ll;
        QTest::newRow("mixed, markup included") << u"**Tolvane**은 한글 편집기"_s << 19ll << 17ll << 3ll << 1ll << 1ll;
        QTest::newRow("surrogate pairs are one each, a skin tone one more")
            << u"😀 𝄞a 👍🏽"_s << 7ll << 5ll << 3ll << 1ll << 1ll;
        QTest::newRow("tab, no-break and ideographic spaces")
            << u"가\t나\u00A0다\u3000라"_s << 7ll << 4ll << 4ll << 1ll << 1ll;
        // Characters are 가, 나 and the three kinds of white space on the third line, 5 in all; line
        // breaks are not counted. Of the lines only the two with a syllable take a row.
        QTest::newRow("blank lines take no cells")
            << u"가\n\n \t\u3000\n나\n"_s << 5ll << 2ll << 2ll << 2ll << 1ll;
        QTest::newRow("19 characters fill a row with the empty cell")
            << u"가"_s.repeated(19) << 19ll << 19ll << 1ll << 1ll << 1ll;
        // A line that is not blank takes its length divided by 20, rounded down, plus one row: 19
        // gives 1, 20 gives 2.
        QTest::newRow("20 characters go on to a second row")
            << u"가"_s.repeated(20) << 20ll << 20ll << 1ll << 2ll << 1ll;
        QTest::newRow("21 characters") << u"가"_s.repeated(21) << 21ll << 21ll << 1ll << 2ll << 1ll;
        // The rows are counted for each line and then added: 39 characters take 2 and 40 take 3,
        // which makes 5. Counting all 79 as one line would give 4.
        QTest::newRow("39 and 40 characters")
            << u"a"_s.repeated(39) + u"\n"_s + u"a"_s.repeated(40) << 79ll << 79ll << 2ll << 5ll << 1ll;
        QTest::newRow("spaces take cells") << u"가 나 다 라 마 바 사 아 자 차"_s << 19ll << 10ll << 10ll << 1ll << 1ll;
        // The newline after the last line starts no eleventh row. Ten rows fill a sheet and a
        // sheet begun counts whole, so the next case, with eleven, gives 2.
        QTest::newRow("ten rows are one sheet") << u"가\n"_s.repeated(10) << 10ll << 10ll << 10ll << 10ll << 1ll;
        QTest::newRow("eleven rows are two") << u"가\n"_s.repeated(11) << 11ll << 11ll << 11ll << 11ll << 2ll;
        QTest::newRow("each line starts a row, however short")
            << u"가\n나\n다"_s << 3ll << 3ll << 3ll << 3ll << 1ll;
        QTest::newRow("line and paragraph separators end lines")
            << u"가\u2028나\u2029다"_s << 3ll << 3ll << 3ll << 3ll << 1ll;
    }

    void counts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, characters);
        QFETCH(qint64, non_space);
        QFETCH(qint64, words);
        QFETCH(qint64, rows);
        QFETCH(qint64, sheets);
        const TextCounts counts = count_text(text);
        QCOMPARE(counts.characters, characters);
        QCOMPARE(counts.non_space, non_space);
        QCOMPARE(counts.words, words);
        QCOMPARE(counts.rows, rows);
        QCOMPARE(counts.sheets(), sheets);

        // The same text in a document, whole and as a selection of all of it.
        QTextDocument document;
        // Attached while the document is still empty, so the counts have to come from following
        // the insertion below. Declared after the document, it is also destroyed before it.
        DocumentCounts kept(&document);
        QTextCursor(&document).insertText(text);
        QCOMPARE(kept.total(), counts);
        // characterCount includes the separator that ends the last block, so an empty document has
        // 1. Less one, it is the position at the end of the text.
        QCOMPARE(kept.of_range(0, document.characterCount() - 1), counts);
    }

    void status_text_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty document") << 1 << 1 << QString() << false
                                        << u"줄 1, 칸 1 · 글자 0 (공백 제외 0) · 단어 0 · 원고지 0매"_s;
        QTest::newRow("a selection") << 3 << 12 << u"한글 단어"_s << true
                                     << u"선택 · 줄 3, 칸 12 · 글자 5 (공백 제외 4) · 단어 2 · 원고지 1매"_s;
        // Each of the 2500 lines has 5 characters, 4 of them not spaces, and 2 words, and takes
        // one row: 12,500, 10,000, 5,000 and 2500 / 10 = 250 sheets. Line and column are simply
        // passed in and need not fit the text.
        QTest::newRow("digits grouped by commas")
            << 12345 << 1000 << u"가나다 라\n"_s.repeated(2500) << false
            << u"줄 12,345, 칸 1,000 · 글자 12,500 (공백 제외 10,000) · 단어 5,000 · 원고지 250매"_s;
    }

    void status_text()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, counted);
        QFETCH(bool, selection);
        QFETCH(QString, shown);
        QCOMPARE(counts_text(line, column, count_text(counted), selection), shown);
    }

    void columns_in_characters_data()
    {
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<int>("column");
        QTest::newRow("line start") << qsizetype(0) << 1;
        QTest::newRow("after a syllable") << qsizetype(1) << 2;
        // Positions are in UTF-16 units, and the emoji takes units 1 and 2. Position 2 falls
        // between its halves and gives the column of the emoji itself; from position 3 on, the
        // column is one less than a count of units would give.
        QTest::newRow("inside a surrogate pair") << qsizetype(2) << 2;
        QTest::newRow("after the pair") << qsizetype(3) << 3;
        QTest::newRow("line end") << qsizetype(5) << 5;
    }

    void columns_in_characters()
    {
        QFETCH(qsizetype, position);
        QFETCH(int, column);
        QCOMPARE(character_column(u"가😀a나", position), column);
    }

    // Edits of every kind, at random places: the counts kept line by line always agree with
    // the whole text counted afresh, and so do those of random ranges.
    // A good part of the document changed at once is read in one piece, not block by block.
    void kept_counts_follow_many_lines_at_once_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from"); // in thousandths of the text before
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("undone");
        const QString text = long_text(400);
        QTest::newRow("a document opened") << QString() << 0 << 0 << text << false;
        QTest::newRow("half a text replaced by a paste") << text << 250 << 750 << long_text(300) << false;
        QTest::newRow("that paste undone") << text << 250 << 750 << long_text(300) << true;
        // The short text has 7 characters, and 7 * 500 / 1000 rounds down to 3: the paste goes in
        // at the end of the first line, before its break.
        QTest::newRow("a long paste into a short text") << u"가 나\n다 라"_s << 500 << 500 << text << false;
        QTest::newRow("most of a text removed") << text << 100 << 950 << QString() << false;
        QTest::newRow("a text replaced whole") << text << 0 << 1000 << long_text(200) << false;
    }

    void kept_counts_follow_many_lines_at_once()
    {
        QFETCH(QString, before);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, pasted);
        QFETCH(bool, undone);
        QTextDocument document;
        // Attached before the first text goes in, so that even the starting text reaches the
        // counts as a change.
        DocumentCounts kept(&document);
        QTextCursor(&document).insertText(before);
        QTextCursor cursor(&document);
        const int length = document.characterCount() - 1;
        // Thousandths of the length let one row's numbers fit texts of any size. With equal values
        // the selection is empty and the paste replaces nothing.
        cursor.setPosition(length * from / 1000);
        cursor.setPosition(length * to / 1000, QTextCursor::KeepAnchor);
        if (pasted.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(pasted);
        if (undone)
            document.undo();
        // Read after the undo, so the expected counts come from what the document now holds and
        // not from what the undo was meant to bring back.
        const QString text = text_of(document);
        QCOMPARE(kept.total(), count_text(text));
        // Ranges to the end sum the kept counts of the lines inside them: each line's own.
        for (int start = 0; start < text.size(); start += 97)
            QCOMPARE(kept.of_range(start, int(text.size())), count_text(QStringView(text).sliced(start)));
    }

    // One document and one DocumentCounts live through all 2000 steps, so an error in a kept line
    // stays and shows in a later total even if the edit that caused it went by unnoticed.
    void kept_counts_follow_every_edit()
    {
        QTextDocument document;
        DocumentCounts kept(&document);
        QRandomGenerator random(35);
        for (int step = 0; step < 2000; ++step) {
            QTextCursor cursor(&document);
            const int length = document.characterCount() - 1;
            // The bound is excluded, hence the + 1 to reach the end of the text. The second
            // position may lie before the first, so selections run both ways and may be empty.
            cursor.setPosition(random.bounded(length + 1));
            cursor.setPosition(random.bounded(length + 1), QTextCursor::KeepAnchor);
            switch (random.bounded(8)) {
            case 0:
                cursor.removeSelectedText();
                break;
            case 1:
                document.undo();
                break;
            case 2:
                document.redo();
                break;
            case 3: // as a refresh's colouring reports its blocks
                // Reports a change where the text stays as it was, so the counts must come out the
                // same and nothing may be added twice.
                document.markContentsDirty(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
                break;
            case 4:
                // Setting the whole text also clears the undo history, so it is kept rare: it can
                // happen only at steps 4, 504, 1004 and 1504, and then only if this case is drawn.
                if (step % 500 == 4)
                    document.setPlainText(PIECES.join(u'\n').repeated(3));
                break;
            // Draws 5, 6 and 7 come here, so three steps in eight on average insert one to five
            // pieces, in place of whatever is selected.
            default: {
                QString piece;
                for (int i = random.bounded(1, 6); i > 0; --i)
                    piece += PIECES.at(random.bounded(PIECES.size()));
                cursor.insertText(piece);
            }
            }
            const QString text = text_of(document);
            QCOMPARE(kept.total(), count_text(text));
            const int start = random.bounded(int(text.size()) + 1);
            const int end = random.bounded(int(text.size()) + 1);
            // start may be greater than end. of_range has to take the two in either order, while
            // the expected text is cut from the smaller one.
            QCOMPARE(kept.of_range(start, end), count_text(QStringView(text).mid(std::min(start, end),
                                                                                   std::abs(end - start))));
        }
        document.clear();
        // The kept counts must fall back to zero with the text, with nothing left over from the
        // lines removed.
        QCOMPARE(kept.total(), TextCounts());
    }
};

// QTextDocument is part of Qt GUI, so this test runs with a GUI application object, not just a
// core one.
QTEST_MAIN(TestTextCounts)
#include "tst_text_counts.moc"
