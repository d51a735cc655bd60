// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/find_replace.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks searching, replacing and the line and column shown for an offset. Qt Test runs each test
// slot over the rows its _data slot adds. Several slots share their name with the free function
// they test, so calls to those functions need the leading "::" to reach them and not the slot.
// Offsets count UTF-16 units throughout, so a character outside the basic plane takes two.
// Searches from a cursor wrap around to the start of the text, and a match ends just behind its
// last unit.
class TestFindReplace final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void find_next_data();
    void find_next();
    void case_folding_data();
    void case_folding();
    void replace_all_data();
    void replace_all();
    void line_column_data();
    void line_column();
};

void TestFindReplace::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestFindReplace::find_next_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("case_sensitive");
    QTest::addColumn<qsizetype>("cursor");
    // Where successive searches find their match, each starting at the end of the one before.
    QTest::addColumn<QList<qsizetype>>("visits");

    // The words begin at offsets 0, 9 and 14; the line breaks at 4 and 13 count as one unit each.
    const QString three_words = u"word\nthe WORD\nword"_s;
    QTest::newRow("three occurrences, one in capitals, then the first again")
            << three_words << u"word"_s << false << qsizetype(0) << QList<qsizetype>{0, 9, 14, 0};
    QTest::newRow("matching case passes over the capitals")
            << three_words << u"word"_s << true << qsizetype(0) << QList<qsizetype>{0, 14, 0};
    QTest::newRow("capitals in the find text match lower case")
            << three_words << u"WoRd"_s << false << qsizetype(6) << QList<qsizetype>{9, 14};
    QTest::newRow("cursor after the last occurrence comes back to the first")
            << u"ab ab x"_s << u"ab"_s << false << qsizetype(6) << QList<qsizetype>{0};
    // The occurrence spans 1 to 4, so a cursor at 2 has passed its start and the search wraps. The
    // second search starts at 4, finds nothing behind it and wraps to the same match.
    QTest::newRow("cursor inside the only occurrence finds it from the start")
            << u"xabcx"_s << u"abc"_s << false << qsizetype(2) << QList<qsizetype>{1, 1};
    QTest::newRow("cursor inside an occurrence goes on to the next")
            << u"abc abc"_s << u"abc"_s << false << qsizetype(1) << QList<qsizetype>{4, 0};
    QTest::newRow("a match may begin at the cursor")
            << u"abab"_s << u"ab"_s << false << qsizetype(2) << QList<qsizetype>{2, 0};
    // An occurrence also begins at offset 1, but the first match ends at 2 and the search goes on
    // from there.
    QTest::newRow("overlapping occurrences are taken from the end of each match")
            << u"aaaa"_s << u"aa"_s << false << qsizetype(0) << QList<qsizetype>{0, 2, 0};
    // At offset 0 five letters fit and the sixth does not. The real match begins at 3, inside the
    // part already compared, so a search that jumped past the failed attempt would miss it.
    QTest::newRow("a failed partial match gives way to a shorter one")
            << u"aabaabaaab"_s << u"aabaaab"_s << false << qsizetype(0) << QList<qsizetype>{3};
    // The text is 100,001 units long and the find text 101, so the only match begins at 99,900. At
    // each earlier offset 100 letters fit before the last one fails, about ten million comparisons
    // if done one by one.
    QTest::newRow("a long run of near matches")
            << QString(QString(100'000, u'a') % u'b') << QString(QString(100, u'a') % u'b') << false
            << qsizetype(0) << QList<qsizetype>{99'900};
    // The pair takes offsets 0 and 1, and its second half equals the find text. Only the lone unit
    // at 2 may match, or a replacement would tear the pair apart.
    QTest::newRow("a lone low surrogate does not match half of a pair")
            << u"\U0001F600\xDE00"_s << u"\xDE00"_s << true << qsizetype(0) << QList<qsizetype>{2};
    QTest::newRow("a cursor inside a pair starts after it")
            << u"\U0001F600\xDE00"_s << u"\xDE00"_s << true << qsizetype(1) << QList<qsizetype>{2};
    QTest::newRow("no occurrence") << u"abc"_s << u"x"_s << false << qsizetype(0) << QList<qsizetype>();
    QTest::newRow("find text longer than the text")
            << u"ab"_s << u"abc"_s << false << qsizetype(0) << QList<qsizetype>();
    // An empty find text has to give no match. One of length zero would end where it began, and
    // searching on from its end would never move.
    QTest::newRow("empty find text")
            << u"abc"_s << QString() << false << qsizetype(0) << QList<qsizetype>();
    QTest::newRow("empty text") << QString() << u"a"_s << false << qsizetype(0) << QList<qsizetype>();
}

void TestFindReplace::find_next()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(bool, case_sensitive);
    QFETCH(qsizetype, cursor);
    QFETCH(QList<qsizetype>, visits);

    // An empty list stands for "no match at all"; the loop below would then check nothing.
    if (visits.isEmpty())
        QVERIFY(!::find_next(text, needle, cursor, case_sensitive));
    for (const qsizetype expected : visits) {
        const std::optional<Match> match = ::find_next(text, needle, cursor, case_sensitive);
        QVERIFY(match);
        QCOMPARE(match->start, expected);
        // A match is as long as the find text even when case is ignored, so folding may not pair
        // strings of different lengths.
        QCOMPARE(match->end - match->start, needle.size());
        cursor = match->end;
    }
}

void TestFindReplace::case_folding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<qsizetype>("count");

    QTest::newRow("the three sigmas match each other") << u"Σ σ ς"_s << u"ς"_s << qsizetype(3);
    // Follows the folding that holds for no particular language: Turkish rules would pair the
    // letters differently.
    QTest::newRow("I and i match, dotted and dotless forms stay apart")
            << u"I ı i İ"_s << u"i"_s << qsizetype(2);
    QTest::newRow("dotless i matches only itself") << u"I ı i İ"_s << u"ı"_s << qsizetype(1);
    // Folding that changes the length would turn sharp s into ss and match all four; here only the
    // two single letters match.
    QTest::newRow("capital sharp s matches sharp s, ss does not")
            << u"ß ẞ ss SS"_s << u"ß"_s << qsizetype(2);
    QTest::newRow("ss matches only ss in either case") << u"ß ẞ ss SS"_s << u"ss"_s << qsizetype(2);
    QTest::newRow("the Kelvin sign matches k") << u"k K \u212A"_s << u"k"_s << qsizetype(3);
    QTest::newRow("the ligature fi does not match fi") << u"ﬁ fi FI"_s << u"fi"_s << qsizetype(2);
    // Both letters are surrogate pairs, so folding single UTF-16 units would not bring them
    // together.
    QTest::newRow("letters outside the BMP fold too")
            << u"\U00010400 \U00010428"_s << u"\U00010428"_s << qsizetype(2);
    QTest::newRow("Hangul has no case") << u"한글 한글"_s << u"한글"_s << qsizetype(2);
}

// Find Next and Replace All must agree on what ignoring case matches.
void TestFindReplace::case_folding()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(qsizetype, count);

    qsizetype found = 0;
    // The loop ends because find_forward() does not wrap, unlike find_next(). Stepping by the
    // length of the find text relies on a match being equally long.
    for (std::optional<qsizetype> start = find_forward(text, needle, 0, false); start;
         start = find_forward(text, needle, *start + needle.size(), false))
        ++found;
    QCOMPARE(found, count);

    // No row holds a "#", so counting them in the result checks the reported count against the
    // replacements really made.
    const ReplaceAllResult replaced = ::replace_all(text, needle, u"#"_s, false);
    QCOMPARE(replaced.count, count);
    QCOMPARE(replaced.text.count(u'#'), count);
}

void TestFindReplace::replace_all_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("case_sensitive");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qsizetype>("count");

    // The pair at offset 0 is taken and the search goes on behind it, where a single letter is
    // left over.
    QTest::newRow("three equal letters hold one pair")
            << u"aaa"_s << u"aa"_s << u"b"_s << false << u"ba"_s << qsizetype(1);
    // Holds sequences that a replacement by regular expression would expand or unescape. Both case
    // modes get a row, so neither may treat them as anything but text.
    const QString escapes = u"\\1$0\\\\$&\\n"_s;
    QTest::newRow("escapes taken literally, case ignored")
            << u"x-y-"_s << u"-"_s << escapes << false
            << QString(u'x' % escapes % u'y' % escapes) << qsizetype(2);
    QTest::newRow("escapes taken literally, case matched")
            << u"x-y-"_s << u"-"_s << escapes << true << QString(u'x' % escapes % u'y' % escapes)
            << qsizetype(2);
    QTest::newRow("each case variant becomes exactly the replacement")
            << u"Cat cat CAT"_s << u"cat"_s << u"Dog"_s << false << u"Dog Dog Dog"_s << qsizetype(3);
    QTest::newRow("matching case leaves the other variants")
            << u"Cat cat CAT"_s << u"cat"_s << u"Dog"_s << true << u"Cat Dog CAT"_s << qsizetype(1);
    QTest::newRow("a replacement equal to the find text still counts")
            << u"ab ab"_s << u"ab"_s << u"ab"_s << false << u"ab ab"_s << qsizetype(2);
    // The search goes on behind the inserted text; starting again inside it would find the new
    // letters and never finish.
    QTest::newRow("a replacement holding the find text is not searched again")
            << u"a a"_s << u"a"_s << u"aa"_s << false << u"aa aa"_s << qsizetype(2);
    QTest::newRow("an empty replacement deletes the occurrences")
            << u"-a-b-"_s << u"-"_s << QString() << false << u"ab"_s << qsizetype(3);
    QTest::newRow("a find text across a line break")
            << u"ab\nab"_s << u"b\na"_s << u"_"_s << false << u"a_b"_s << qsizetype(1);
    QTest::newRow("no occurrence leaves the text")
            << u"abc"_s << u"x"_s << u"y"_s << false << u"abc"_s << qsizetype(0);
    QTest::newRow("an empty find text replaces nothing")
            << u"abc"_s << QString() << u"y"_s << false << u"abc"_s << qsizetype(0);
    QTest::newRow("lone surrogates are ordinary characters")
            << u"\xD800x\xDC00"_s << u"\xD800"_s << u"-"_s << true << u"-x\xDC00"_s << qsizetype(1);
}

void TestFindReplace::replace_all()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QString, replacement);
    QFETCH(bool, case_sensitive);
    QFETCH(QString, expected);
    QFETCH(qsizetype, count);

    const ReplaceAllResult result = ::replace_all(text, needle, replacement, case_sensitive);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
}

// Positions are written as line, dot, column, with lines counted from 1 and columns from 0.
void TestFindReplace::line_column_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<QString>("position");

    QTest::newRow("start of the text") << u"abc"_s << qsizetype(0) << u"1.0"_s;
    QTest::newRow("empty text") << QString() << qsizetype(0) << u"1.0"_s;
    QTest::newRow("start of line 3") << u"ab\n\ncd"_s << qsizetype(4) << u"3.0"_s;
    QTest::newRow("end of a line before its line break") << u"ab\ncd"_s << qsizetype(2) << u"1.2"_s;
    QTest::newRow("after a final line break") << u"ab\n"_s << qsizetype(3) << u"2.0"_s;
    // Offset 6 is four units behind the line's start at 2, but these are two pairs, so the column
    // is 2.
    QTest::newRow("a surrogate pair is one character")
            << u"x\n\U0001F600\U0001F600y"_s << qsizetype(6) << u"2.2"_s;
    // The low half comes first, so the two units form no pair and each counts alone. In the other
    // order they would be one character.
    QTest::newRow("a lone surrogate is one character") << u"\xDC00\xD800y"_s << qsizetype(3) << u"1.3"_s;
}

void TestFindReplace::line_column()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, offset);
    QFETCH(QString, position);

    QCOMPARE(::line_column(text, offset), position);
}

QTEST_GUILESS_MAIN(TestFindReplace)
#include "tst_find_replace.moc"
