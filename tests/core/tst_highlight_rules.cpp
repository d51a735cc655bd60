// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/highlight_rules.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

using Ranges = QList<HighlightRange>;
// Checks the Markdown highlight rules from three sides. A table pairs hand-written texts with the
// ranges they must give, random texts compare the rules with the same rules written as regular
// expressions, and texts of about a million characters hold long runs of markup. The table tests
// go through find_highlight_ranges, while the random test also calls each rule on its own. Ranges
// are half-open offsets in UTF-16 code units, and expected lists follow the order of the rules,
// not the position in the text.
Q_DECLARE_METATYPE(HighlightRange)

namespace {

// The bracket and the parenthesis show that the start belongs to the range and the end does not:
// the heading in "# a" prints as h1 [0, 3).
QString describe(const HighlightRange &range)
{
    return u"%1 [%2, %3)"_s.arg(range.tag).arg(range.start).arg(range.end);
}

// Joins the ranges in list order, so a failure message also shows a wrong order. An empty list
// prints as {}.
QString describe(const Ranges &ranges)
{
    QStringList parts;
    for (const HighlightRange &range : ranges)
        parts.append(describe(range));
    return u"{"_s + parts.join(u", "_s) + u"}"_s;
}

QString escaped(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\')
            result.append(c);
        else
            result.append(u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0')));
    }
    return u'"' + result + u'"';
}

// The rules as regular expressions, the patterns as written. PCRE's \s leaves out the
// information separators, so white space is spelled out as the rules define it.
struct ReferenceRule {
    QString tag;
    QRegularExpression pattern;
};

// The list must keep the order of highlight_rules(), because matches_equal_the_patterns pairs the
// two by index.
QList<ReferenceRule> reference_rules()
{
    // The raw string hands its escapes to PCRE unread. The class is written with its own brackets,
    // so it can replace \s only where \s stands outside a bracket expression, as it does in the
    // list pattern.
    const QString white_space = uR"([\t\n\x{0B}\f\r\x{1C}-\x{20}\x{85}\x{2028}\x{2029}\p{Zs}])"_s;
    // Turns a pattern as written into one that PCRE reads the way the rules do. The (*LF) prefix
    // has to come before everything else, as PCRE accepts such settings only at the start of a
    // pattern.
    const auto rule = [&](const QString &tag, QString pattern, QRegularExpression::PatternOptions flags) {
        // \d becomes \p{Nd}, so decimal digits of other scripts number a list item as well, for
        // example the full-width U+FF13.
        pattern.replace(uR"(\s)"_s, white_space).replace(uR"(\d)"_s, uR"(\p{Nd})"_s);
        // The rules end lines at line feeds only, whatever PCRE was built to take as a newline.
        return ReferenceRule{tag, QRegularExpression(u"(*LF)"_s + pattern,
                                                     flags | QRegularExpression::UseUnicodePropertiesOption)};
    };
    // Lets ^ and $ match at the line feeds inside the text; without it an anchored rule could
    // match only at the edges of the whole text.
    const auto lines = QRegularExpression::MultilineOption;
    const auto none = QRegularExpression::NoPatternOption;
    // Only fence lets the dot cross line feeds, and its lazy .*? stops at the nearest line that
    // begins with three backticks. The list pattern crosses them too, through its white space. The
    // lookarounds of italic reject an asterisk that touches another one on its outer side.
    return {
            rule(u"h1"_s, uR"(^# .*$)"_s, lines),
            rule(u"h2"_s, uR"(^## .*$)"_s, lines),
            rule(u"h3"_s, uR"(^#{3,6} .*$)"_s, lines),
            rule(u"fence"_s, uR"(^```.*?^```)"_s, lines | QRegularExpression::DotMatchesEverythingOption),
            rule(u"quote"_s, uR"(^> .*$)"_s, lines),
            rule(u"list"_s, uR"(^\s*([-*+]|\d+\.)\s+)"_s, lines),
            rule(u"hr"_s, uR"(^(-{3,}|\*{3,})$)"_s, lines),
            rule(u"bold"_s, uR"(\*\*[^*\n]+\*\*)"_s, none),
            rule(u"italic"_s, uR"((?<!\*)\*[^*\n]+\*(?!\*))"_s, none),
            rule(u"code"_s, uR"(`[^`\n]+`)"_s, none),
            rule(u"link"_s, uR"(\[[^\]\n]+\]\([^)\n]+\))"_s, none),
    };
}

// globalMatch resumes where the last match ended, so the ranges come in text order and do not
// overlap. That is the behaviour the rules are held to.
Ranges reference_matches(const ReferenceRule &rule, const QString &text)
{
    Ranges ranges;
    for (auto it = rule.pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        ranges.append({rule.tag, match.capturedStart(), match.capturedEnd()});
    }
    return ranges;
}

// Random texts that are dense in markup, so that every rule matches often and fails in
// every way it can.
class MarkupTexts final
{
public:
    // The seed and the pieces fix the whole sequence of texts, so a failure comes back on the next
    // run.
    explicit MarkupTexts(quint32 seed, QStringList pieces) : _random(seed), _pieces(std::move(pieces)) {}

    // The limit counts pieces, not characters, and a piece can be up to four units long. The bound
    // of the generator is exclusive, hence the + 1: a text may have exactly max_pieces pieces, or
    // none. The count is drawn before the pieces, so changing the order of the draws changes the
    // texts of a given seed.
    QString next(qsizetype max_pieces)
    {
        QString text;
        const qsizetype count = _random.bounded(max_pieces + 1);
        for (qsizetype i = 0; i < count; ++i)
            text += _pieces[_random.bounded(_pieces.size())];
        return text;
    }

private:
    QRandomGenerator _random;
    QStringList _pieces;
};

// Markup, digits (full-width and supplementary-plane among them), white space and line
// structure, and ordinary text; repeated entries weight the choice towards markup.
QStringList markup_pieces()
{
    // Pieces are drawn by index, so adding, removing or moving an entry gives other texts for the
    // same seed. The entries are whole characters, which keeps the joined texts valid UTF-16, as
    // QRegularExpression needs.
    return {
            u"#"_s, u"#"_s, u"##"_s, u"###"_s, u"\n#"_s, u"*"_s, u"*"_s, u"*"_s, u"**"_s, u"**"_s, u"***"_s,
            u"-"_s, u"-"_s, u"---"_s, u"+"_s, u"`"_s, u"`"_s, u"```"_s, u"\n```"_s, u">"_s, u"\n>"_s,
            u"["_s, u"["_s, u"]"_s, u"]("_s, u"]("_s, u"("_s, u")"_s, u")"_s, u"!"_s, u"."_s, u"."_s,
            u"1"_s, u"7"_s, u"\uFF13"_s, u"\U0001D7D9"_s,
            u" "_s, u" "_s, u" "_s, u" "_s, u"\t"_s, u"\u3000"_s, u"\u00A0"_s, u"\u001C"_s, u"\u0085"_s,
            u"\u2028"_s, u"\r"_s, u"\n"_s, u"\n"_s, u"\n"_s, u"\n"_s,
            u"a"_s, u"z"_s, u"한"_s, u"\U0001F600"_s,
    };
}

// Every range lies inside the text and is not empty, and the ranges of one rule come in
// text order without overlapping.
void verify_well_formed(const Ranges &ranges, qsizetype size)
{
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const HighlightRange &range = ranges[i];
        QVERIFY2(range.start >= 0 && range.start < range.end && range.end <= size, qPrintable(describe({range})));
        // Looking at neighbours is enough because the ranges of one rule stand together in the
        // result. Ranges of different rules may overlap, as bold does inside a heading.
        if (i > 0 && ranges[i - 1].tag == range.tag)
            QVERIFY2(ranges[i - 1].end <= range.start, qPrintable(describe({ranges[i - 1], range})));
    }
}

} // namespace

// Stands outside the unnamed namespace because the comparison of two QLists is a library template,
// which finds this operator through the namespace of HighlightRange.
bool operator==(const HighlightRange &a, const HighlightRange &b)
{
    return a.tag == b.tag && a.start == b.start && a.end == b.end;
}

// When two lists differ, QCOMPARE prints the first unequal elements through this overload. The
// returned array comes from QTest::toString and is the caller's to delete.
char *toString(const HighlightRange &range)
{
    return QTest::toString(describe(range));
}

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot it is named after, which then runs once for each row.
class TestHighlightRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rules_come_in_pass_order();
    void ranges_data();
    void ranges();
    void matches_equal_the_patterns_data();
    void matches_equal_the_patterns();
    void lone_surrogates_are_ordinary_characters();
    void adversarial_texts_data();
    void adversarial_texts();
};

void TestHighlightRules::initTestCase()
{
    // From here on QStandardPaths answers with test locations in place of the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

// The order is part of the result: a heading at [4, 7) inside a fence at [0, 11) is listed after
// no other range, since h1 comes before fence although it starts later.
void TestHighlightRules::rules_come_in_pass_order()
{
    QStringList tags;
    for (const HighlightRule &rule : highlight_rules())
        tags.append(rule.tag);
    const QStringList pass_order = {u"h1"_s, u"h2"_s,   u"h3"_s,     u"fence"_s, u"quote"_s, u"list"_s,
                                    u"hr"_s, u"bold"_s, u"italic"_s, u"code"_s,  u"link"_s};
    QCOMPARE(tags, pass_order);
}

void TestHighlightRules::ranges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("expected");

    QTest::newRow("empty text") << QString() << Ranges{};
    // The literal operator receives the length of the text, so the NULs stay in it. The first line
    // is five characters long, the line feed is at 5, and the bold span fills 6 to 11.
    QTest::newRow("NUL characters are ordinary")
            << u"# a\0b\n**\0**"_s << Ranges{{u"h1"_s, 0, 5}, {u"bold"_s, 6, 11}};

    QTest::newRow("heading levels one to three")
            << u"# a\n## b\n### c"_s << Ranges{{u"h1"_s, 0, 3}, {u"h2"_s, 4, 8}, {u"h3"_s, 9, 14}};
    QTest::newRow("levels four to six take h3")
            << u"#### a\n##### b\n###### c"_s << Ranges{{u"h3"_s, 0, 6}, {u"h3"_s, 7, 14}, {u"h3"_s, 15, 23}};
    // After at most six number signs the pattern wants a space, but here a seventh sign follows.
    QTest::newRow("seven number signs take no heading") << u"####### a"_s << Ranges{};
    QTest::newRow("number signs without a space take no heading") << u"####\n#a\n#\ta\n # a"_s << Ranges{};
    QTest::newRow("number sign and space alone take h1") << u"# "_s << Ranges{{u"h1"_s, 0, 2}};
    // Only a line feed ends a line, so the carriage return at 3 lies inside the first range, and
    // the "# c" after the line separator starts no line.
    QTest::newRow("carriage return and line separator stay inside the line")
            << u"# a\r\n# b\u2028# c"_s << Ranges{{u"h1"_s, 0, 4}, {u"h1"_s, 5, 12}};

    QTest::newRow("unclosed fence leaves the lines after it to the other rules")
            << u"```\n# a\n"_s << Ranges{{u"h1"_s, 4, 7}};
    // The search resumes at 9, behind the second fence line. The third one then opens a block that
    // nothing closes.
    QTest::newRow("of three fence lines the first two pair up")
            << u"```\na\n```\nb\n```"_s << Ranges{{u"fence"_s, 0, 9}};
    QTest::newRow("fence closed by four backticks ends after three")
            << u"```\na\n````"_s << Ranges{{u"fence"_s, 0, 9}};
    QTest::newRow("closing fence line keeps its words outside")
            << u"```cpp\nx\n``` end"_s << Ranges{{u"fence"_s, 0, 12}};
    QTest::newRow("fence lines must begin their line") << u" ```\na\n```"_s << Ranges{};
    QTest::newRow("fence lines with carriage returns") << u"```\r\nx\r\n```"_s << Ranges{{u"fence"_s, 0, 11}};
    QTest::newRow("heading inside a fenced block takes both styles")
            << u"```\n# a\n```"_s << Ranges{{u"h1"_s, 4, 7}, {u"fence"_s, 0, 11}};

    QTest::newRow("quote lines need a space after the sign")
            << u"> a\n>b\n> "_s << Ranges{{u"quote"_s, 0, 3}, {u"quote"_s, 7, 9}};
    QTest::newRow("link and italic on a quote line")
            << u"> [a](b) *c*"_s << Ranges{{u"quote"_s, 0, 12}, {u"italic"_s, 9, 12}, {u"link"_s, 2, 8}};
    QTest::newRow("bold, italic and code in a heading")
            << u"# **b** *i* `c`"_s
            << Ranges{{u"h1"_s, 0, 15}, {u"bold"_s, 2, 7}, {u"italic"_s, 8, 11}, {u"code"_s, 12, 15}};

    QTest::newRow("italic, a space and bold") << u"*i* **b**"_s << Ranges{{u"bold"_s, 4, 9}, {u"italic"_s, 0, 3}};
    // The asterisk at 2 would close the italic span, but another follows it, which the lookahead
    // forbids. Bold then fits from 3, over **b**.
    QTest::newRow("italic directly followed by bold gives only bold")
            << u"*i***b**"_s << Ranges{{u"bold"_s, 3, 8}};
    QTest::newRow("bold directly followed by italic gives only bold")
            << u"**b***i*"_s << Ranges{{u"bold"_s, 0, 5}};
    // At offset 0 the third asterisk stands where the content of the bold span must begin, so the
    // match starts one character later.
    QTest::newRow("three asterisks around a word give one bold range")
            << u"***w***"_s << Ranges{{u"bold"_s, 1, 6}};
    QTest::newRow("bold and italic do not cross a line break") << u"**a\nb** *c\nd*"_s << Ranges{};

    QTest::newRow("line of three asterisks is only a rule") << u"***"_s << Ranges{{u"hr"_s, 0, 3}};
    // The space between the first two asterisks counts as italic content, so [0, 3) overlaps the
    // marker at [0, 2).
    QTest::newRow("spaced asterisks are a list marker and an italic span")
            << u"* * *"_s << Ranges{{u"list"_s, 0, 2}, {u"italic"_s, 0, 3}};
    QTest::newRow("spaced hyphens give a list marker over two characters") << u"- - -"_s << Ranges{{u"list"_s, 0, 2}};
    QTest::newRow("rules of hyphens") << u"---\n------"_s << Ranges{{u"hr"_s, 0, 3}, {u"hr"_s, 4, 10}};
    QTest::newRow("four hyphens and a letter take nothing") << u"----a"_s << Ranges{};
    QTest::newRow("mixed or spaced rule characters take no rule") << u"-*-\n--- "_s << Ranges{};
    QTest::newRow("rule followed by a carriage return takes no rule") << u"***\r\nx"_s << Ranges{};

    // The white space after a marker may be a line feed. The first range takes the one at 1 and
    // ends at 2, which is itself a line start, so the second marker still matches.
    QTest::newRow("marker alone on its line takes its line break")
            << u"-\n- a"_s << Ranges{{u"list"_s, 0, 2}, {u"list"_s, 2, 4}};
    // The first marker takes " \n  " as its white space and ends at 5. The second hyphen is then
    // no longer reachable from a line start and gets no range.
    QTest::newRow("marker and space take the line break and the next indentation")
            << u"- \n  - a"_s << Ranges{{u"list"_s, 0, 5}};
    QTest::newRow("digit and full stop alone take the line break") << u"1.\ntext"_s << Ranges{{u"list"_s, 0, 3}};
    QTest::newRow("marker takes the blank lines below it")
            << u"-\n\n\n- a"_s << Ranges{{u"list"_s, 0, 4}, {u"list"_s, 4, 6}};
    QTest::newRow("leading empty lines join the first marker") << u"\n\n- a"_s << Ranges{{u"list"_s, 0, 4}};
    QTest::newRow("carriage return line feed after a marker") << u"-\r\nx"_s << Ranges{{u"list"_s, 0, 3}};
    QTest::newRow("next marker after a range that ends inside a line")
            << u"- a\n  + b"_s << Ranges{{u"list"_s, 0, 2}, {u"list"_s, 4, 8}};
    QTest::newRow("marker at the end of the text takes nothing") << u"-x\n1."_s << Ranges{};
    QTest::newRow("number with a decimal fraction is no marker") << u"3.14 x"_s << Ranges{};
    QTest::newRow("number and full stop") << u"12. x"_s << Ranges{{u"list"_s, 0, 4}};
    QTest::newRow("full-width digit marker") << u"\uFF11. x"_s << Ranges{{u"list"_s, 0, 3}};
    // The digit takes two UTF-16 units, so the full stop is at 2, the space at 3, and the range
    // ends at 4.
    QTest::newRow("supplementary-plane digit marker") << u"\U0001D7D9. x"_s << Ranges{{u"list"_s, 0, 4}};
    QTest::newRow("hyphen and ideographic space") << u"-\u3000x"_s << Ranges{{u"list"_s, 0, 2}};
    QTest::newRow("information separator and next line are white space")
            << u"-\u001Cx\n+\u0085y"_s << Ranges{{u"list"_s, 0, 2}, {u"list"_s, 4, 6}};
    QTest::newRow("no-break space after a marker") << u"*\u00A0x"_s << Ranges{{u"list"_s, 0, 2}};
    QTest::newRow("zero-width space is not white space") << u"-\u200Bx\n\u200B- x"_s << Ranges{};

    QTest::newRow("code spans need content on one line") << u"`a`\n``\n`b\nc`"_s << Ranges{{u"code"_s, 0, 3}};
    QTest::newRow("image reference takes link from its bracket") << u"![alt](p.png)"_s << Ranges{{u"link"_s, 1, 13}};
    // A label runs to the first closing bracket and a target to the first closing parenthesis;
    // other brackets in between are content.
    QTest::newRow("label holds brackets and parentheses, target holds brackets")
            << u"[a[b(c](d[e])"_s << Ranges{{u"link"_s, 0, 13}};
    QTest::newRow("opening brackets before a link join its label") << u"[[[a](b)"_s << Ranges{{u"link"_s, 0, 8}};
    QTest::newRow("two links on one line") << u"[a](b) [c](d)"_s << Ranges{{u"link"_s, 0, 6}, {u"link"_s, 7, 13}};
    QTest::newRow("empty label or target takes no link") << u"[](x) [x]() [x] (y)"_s << Ranges{};
    QTest::newRow("link does not cross a line break") << u"[a\nb](c) [d](e\nf)"_s << Ranges{};

    // The scans read the text in blocks of 64 characters: markup on the edge between two.
    const QString filler(63, u'a');
    QTest::newRow("bold opening at offsets 63 and 64") << filler + u"**b**"_s << Ranges{{u"bold"_s, 63, 68}};
    // The filler fills offsets 0 to 62. The asterisk at 64 opens the second block, and the one
    // that keeps it from starting an italic span is the last character of the first.
    QTest::newRow("asterisk at offset 63 keeps offset 64 from opening italic") << filler + u"**x*"_s << Ranges{};
    QTest::newRow("italic opening at offset 63") << filler + u"*x*"_s << Ranges{{u"italic"_s, 63, 66}};
    QTest::newRow("code span opening at offset 63") << filler + u"`x`"_s << Ranges{{u"code"_s, 63, 66}};
    // The line feed is the last character of the first block, so the line start at 64 has to be
    // carried over into the next one.
    QTest::newRow("rule line starting at offset 64") << filler + u"\n---"_s << Ranges{{u"hr"_s, 64, 67}};
    QTest::newRow("list marker starting at offset 64") << filler + u"\n- x"_s << Ranges{{u"list"_s, 64, 66}};
}

void TestHighlightRules::ranges()
{
    QFETCH(QString, text);
    QFETCH(Ranges, expected);
    QCOMPARE(find_highlight_ranges(text), expected);
}

void TestHighlightRules::matches_equal_the_patterns_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("max_pieces");
    QTest::addColumn<quint32>("seed");

    // Fixed seeds repeat the same texts on each run: many of up to 300 pieces, and a few of up to
    // 40,000 that span many blocks.
    QTest::newRow("short texts") << 3000 << 300 << 20240601u;
    QTest::newRow("long texts") << 8 << 40000 << 7u;
}

void TestHighlightRules::matches_equal_the_patterns()
{
    QFETCH(int, count);
    QFETCH(int, max_pieces);
    QFETCH(quint32, seed);

    const QList<ReferenceRule> references = reference_rules();
    const QList<HighlightRule> &rules = highlight_rules();
    QCOMPARE(rules.size(), references.size());
    // An invalid pattern matches nothing, which would look like a rule that expects no ranges, so
    // the patterns are checked first.
    for (const ReferenceRule &reference : references)
        QVERIFY2(reference.pattern.isValid(), qPrintable(reference.pattern.errorString()));

    MarkupTexts texts(seed, markup_pieces());
    for (int i = 0; i < count; ++i) {
        const QString text = texts.next(max_pieces);
        Ranges all_expected;
        for (qsizetype r = 0; r < rules.size(); ++r) {
            Ranges actual;
            rules[r].find_matches(text, actual);
            const Ranges expected = reference_matches(references[r], text);
            // Compared by hand and not by QCOMPARE, so that the message can hold the rule, the
            // escaped text and both lists.
            if (actual != expected)
                QFAIL(qPrintable(u"%1 in %2:\n got      %3\n expected %4"_s.arg(rules[r].tag, escaped(text),
                                                                            describe(actual), describe(expected))));
            all_expected += expected;
        }
        // The joined lists also fix how the rules are combined: the ranges of one rule after those
        // of the rule before it.
        QCOMPARE(find_highlight_ranges(text), all_expected);
    }
}

// A lone surrogate is an ordinary character: the ranges stay those of the same text with
// a letter in its place.
void TestHighlightRules::lone_surrogates_are_ordinary_characters()
{
    QStringList pieces = markup_pieces();
    // This digit is made of two surrogates. With letters in their place "𝟙. " would stop being a
    // list marker, and the two results would rightly differ.
    pieces.removeAll(u"\U0001D7D9"_s);
    // The first and last high and the first and last low surrogate. Two of them that meet may form
    // a pair, such as U+10000, which is a letter and equally ordinary.
    pieces += {QString(QChar(0xD800)), QString(QChar(0xDBFF)), QString(QChar(0xDC00)), QString(QChar(0xDFFF))};

    MarkupTexts texts(99, pieces);
    for (int i = 0; i < 1000; ++i) {
        const QString text = texts.next(200);
        QString lettered = text;
        // Replacing unit by unit keeps the length, so the offsets of both texts can be compared
        // directly.
        for (QChar &c : lettered) {
            if (c.isSurrogate())
                c = u'x';
        }
        const Ranges ranges = find_highlight_ranges(text);
        verify_well_formed(ranges, text.size());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ranges, find_highlight_ranges(lettered));
    }
}

void TestHighlightRules::adversarial_texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("expected");

    const qsizetype megabyte = 1 << 20;
    // For a text that is one single match from its first to its last character.
    const auto all = [](const QString &tag, const QString &text) { return Ranges{{tag, 0, text.size()}}; };

    QTest::newRow("opening brackets") << QString(megabyte, u'[') << Ranges{};
    // The label begins at the first bracket and holds all the others, so the link covers the whole
    // text.
    const QString brackets_then_link = QString(megabyte, u'[') + u"a](b)"_s;
    QTest::newRow("opening brackets ending in a link") << brackets_then_link << all(u"link"_s, brackets_then_link);
    // Each opening finds a label and then looks for a closing parenthesis that does not come.
    // Dividing by the length of the piece keeps the text near a million characters.
    QTest::newRow("links without a closing parenthesis") << u"[a](b"_s.repeated(megabyte / 5) << Ranges{};
    QTest::newRow("labels without a target") << u"[a]"_s.repeated(megabyte / 3) << Ranges{};
    const QString asterisks(megabyte, u'*');
    QTest::newRow("asterisks") << asterisks << all(u"hr"_s, asterisks);
    QTest::newRow("backticks") << QString(megabyte, u'`') << Ranges{};
    QTest::newRow("unclosed code spans") << u"`a\n"_s.repeated(megabyte / 3) << Ranges{};
    QTest::newRow("number signs") << QString(megabyte, u'#') + u" x"_s << Ranges{};
    QTest::newRow("line breaks") << QString(megabyte, u'\n') << Ranges{};
    QTest::newRow("blank lines") << u" \n"_s.repeated(megabyte / 2) << Ranges{};
    // White space before a marker may span lines, so the range starts at 0. It ends before the
    // final x, hence the size minus one; the row of digits below works the same way.
    const QString blank_then_marker = u" \n"_s.repeated(megabyte / 2) + u"- x"_s;
    QTest::newRow("blank lines before a marker")
            << blank_then_marker << Ranges{{u"list"_s, 0, blank_then_marker.size() - 1}};
    const QString digits_then_marker = QString(megabyte, u'1') + u". x"_s;
    QTest::newRow("digits of a marker") << digits_then_marker << Ranges{{u"list"_s, 0, digits_then_marker.size() - 1}};
}

// These texts make a scan that starts over at every position quadratic; the rules must
// still finish, with the right ranges.
void TestHighlightRules::adversarial_texts()
{
    QFETCH(QString, text);
    QFETCH(Ranges, expected);
    QCOMPARE(find_highlight_ranges(text), expected);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestHighlightRules)
#include "tst_highlight_rules.moc"
