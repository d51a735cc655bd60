// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/spelling_words.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The words of a line, Hangul ones marked "ko:".
QStringList words_of(const QString &line)
{
    // Start and end are offsets into the line, end not included, so the text is cut from the line
    // exactly as written.
    QStringList words;
    for (const SpellingWord &word : spelling_words(line)) {
        const QString text = line.sliced(word.start, word.end - word.start);
        words.append(word.script == WordScript::Hangul ? u"ko:"_s + text : text);
    }
    return words;
}

// Which of the lines are code, as "0" and "1".
QString code_lines(const QString &text)
{
    QString marks;
    // The state carries an open fence or block from one line to the next, so the lines must be
    // passed in order. A new state stands for the start of the text.
    LineState state;
    for (const QString &line : text.split(u'\n')) {
        bool code = false;
        state = next_line_state(state, line, &code);
        marks.append(code ? u'1' : u'0');
    }
    return marks;
}

} // namespace

class SpellingWordsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void code_blocks_data();
    void code_blocks();
};

void SpellingWordsTest::words_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("Korean and English words, punctuation around")
        << u"어제 잘 됬다. The brwn fox, teh!"_s << QStringList{u"ko:어제"_s, u"ko:됬다"_s, u"The"_s, u"brwn"_s, u"fox"_s, u"teh"_s};
    // In "x됬" the change of script parts the word into two pieces of one letter each, so neither
    // is kept.
    QTest::newRow("words of one letter are left out") << u"a 잘 I x됬"_s << QStringList{};
    // A digit or underscore rules out the whole run: "snake_case" does not leave "snake" and
    // "case" behind.
    QTest::newRow("words with digits or underscores are left out")
        << u"3개 v2 됬다2 snake_case file_2"_s << QStringList{};
    QTest::newRow("heading and emphasis markers around words")
        << u"## **굵게** *teh* _됬다_ ~~brwn~~"_s << QStringList{u"ko:굵게"_s, u"teh"_s, u"ko:됬다"_s, u"brwn"_s};
    // A span opened by two backticks is closed only by two, so the single one in the second span
    // is part of its code.
    QTest::newRow("inline code is left out, also with longer fences")
        << u"`teh` 됬다 ``a ` teh`` end"_s << QStringList{u"ko:됬다"_s, u"end"_s};
    QTest::newRow("an unclosed backtick is plain text") << u"`teh"_s << QStringList{u"teh"_s};
    QTest::newRow("link text is checked, its destination is not")
        << u"[됬다 teh](https://teh.example/됬다 \"teh\") after"_s << QStringList{u"ko:됬다"_s, u"teh"_s, u"after"_s};
    QTest::newRow("reference labels and footnotes are left out")
        << u"[됬다][teh] note[^teh] end"_s << QStringList{u"ko:됬다"_s, u"note"_s, u"end"_s};
    QTest::newRow("a link reference definition is left out whole")
        << u"[teh]: https://teh.example \"teh\""_s << QStringList{};
    QTest::newRow("raw HTML and autolinks are left out, the text between tags is not")
        << u"<span class=\"teh\">됬다</span> <https://teh.example> <!-- teh -->"_s << QStringList{u"ko:됬다"_s};
    QTest::newRow("bare URLs and e-mail addresses are left out")
        << u"see https://teh.example/a_b www.teh.example teh@teh.example ok"_s << QStringList{u"see"_s, u"ok"_s};
    QTest::newRow("entities are left out") << u"&nbsp;teh &amp; &#1234;"_s << QStringList{u"teh"_s};
    // Apostrophes count only between letters, so the quotes around a word fall away, and a curly
    // one is kept as typed.
    QTest::newRow("apostrophes inside English words")
        << u"don't it’s 'quoted'"_s << QStringList{u"don't"_s, u"it’s"_s, u"quoted"_s};
    // The ending "으로" has two syllables, so the rule about single letters alone would not drop it:
    // Hangul right after Latin is left out. The other way round, as in "한국Go", both parts are
    // words.
    QTest::newRow("a Korean ending after a Latin word is no word of its own")
        << u"API를 Markdown으로 한국Go"_s << QStringList{u"API"_s, u"Markdown"_s, u"ko:한국"_s, u"Go"_s};
    QTest::newRow("words with letters of other scripts are left out")
        << u"漢字를 привет ㅋㅋ 됬다"_s << QStringList{u"ko:됬다"_s};
    // The mark stays inside the word, so the second one spans three code units for its two
    // letters.
    QTest::newRow("combining marks belong to their letter") << u"cafe\u0301 e\u0301t"_s << QStringList{u"cafe\u0301"_s, u"e\u0301t"_s};
    QTest::newRow("hyphens part words") << u"well-known 잘-됬다"_s << QStringList{u"well"_s, u"known"_s, u"ko:됬다"_s};
    // The spaces make the difference: "Alt+F4" goes as a whole, while "teh + brwn" gives two
    // words.
    QTest::newRow("key combinations are left out, a plus sign between words is not")
        << u"Ctrl+Shift+N, Alt+F4, teh + brwn"_s << QStringList{u"teh"_s, u"brwn"_s};
    QTest::newRow("empty line") << QString() << QStringList{};
}

void SpellingWordsTest::words()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(words_of(line), words);
}

void SpellingWordsTest::code_blocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");

    QTest::newRow("fenced block, fence lines included") << u"a\n```c\nx\n```\nb"_s << u"01110"_s;
    // Each digit stands for one line. The backticks in the second line neither close the tilde
    // fence nor open another, so the code ends with the fourth.
    QTest::newRow("tilde fence closed only by tildes") << u"~~~\n```\nx\n~~~\nb"_s << u"11110"_s;
    QTest::newRow("closing fence must be as long") << u"````\n```\nx\n````\nb"_s << u"11110"_s;
    QTest::newRow("unclosed fence runs to the end") << u"a\n```\nx\ny"_s << u"0111"_s;
    // Had the first line opened a fence, "x" would be marked as code too.
    QTest::newRow("backtick fence with a backtick in its info is no fence") << u"``` a`b\nx"_s << u"00"_s;
    // The blank first line lets indented code begin. The final 0 shows that no fence was opened,
    // as "x" would otherwise be inside it.
    QTest::newRow("fence indented four columns is indented code") << u"\n    ```\nx"_s << u"010"_s;
    // The blank line before the block is not code, but the one after it is: lines are judged one
    // at a time, and the block might still go on.
    QTest::newRow("indented block after a blank line, not after text")
        << u"text\n    more text\n\n    code\n\tcode\n\nafter"_s << u"0001110"_s;
    // The start of the text works like a blank line, so an indented first line is already code.
    QTest::newRow("blank lines inside an indented block") << u"    a\n\n    b\nc"_s << u"1110"_s;
}

void SpellingWordsTest::code_blocks()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QCOMPARE(code_lines(text), code);
}

QTEST_GUILESS_MAIN(SpellingWordsTest)
#include "tst_spelling_words.moc"
