// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/changed_blocks.h"
#include "rendering/markdown.h"
#include "rendering/outline_headings.h"
#include "text_edits.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Positions and lengths taken from the result count UTF-8 bytes, not characters: a Hangul syllable
// is one character in a QString but three bytes here.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Sections of a few blocks each, headings of both kinds among them.
std::string sections(int count)
{
    QStringList blocks;
    for (int i = 0; i < count; ++i) {
        blocks << (i % 2 ? u"## 절 %1"_s : u"장 %1\n==="_s).arg(i) << u"문단 %1\n둘째 줄"_s.arg(i)
               << u"```\n# 코드 %1\n```"_s.arg(i);
    }
    return utf8(blocks.join(u"\n\n"_s));
}

// Converts `after` from `before` as a refresh does; whether only the changed blocks were
// converted, with the outline brought along from that of `before`.
bool follow_edit(ChangedBlocks &blocks, DocumentOutline &outline, const std::string &before, const std::string &after)
{
    const MdParseFunction parse = markdown_parse_function();
    const bool of_changes =
        blocks.convert_changes(parse, line_count(after), unchanged_lines(before, after), line_reader(after));
    // A false result means the changes could not be converted on their own. The whole text is
    // converted then, so the body belongs to `after` on both paths before the outline is updated
    // from it.
    if (!of_changes)
        blocks.convert_whole(parse, after);
    outline.update(blocks.body());
    return of_changes;
}

// "level line text" for each heading, as one line each.
QStringList described(const QList<OutlineHeading> &headings)
{
    QStringList lines;
    // The text is filled in last, so that a "%1" inside a heading is not taken for a place still
    // to be filled.
    for (const OutlineHeading &heading : headings)
        lines << u"%1 %2 %3"_s.arg(heading.level).arg(heading.line).arg(heading.text);
    return lines;
}

} // namespace

// Checks the outline in two ways: outline_headings() reads the headings from one converted body,
// while DocumentOutline is kept across edits and must give the same list as such a fresh reading.
// QtTest calls each slot once for every row of the slot of the same name ending in _data.
class TestOutlineHeadings final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots; if the parser does not load, none of them is run.
    void initTestCase() { QVERIFY(load_markdown_parser()); }

    void headings_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("headings"); // level, line from 0, text
        QTest::newRow("no heading") << u"문단\n\n- 목록\n"_s << QStringList{};
        QTest::newRow("every ATX level")
            << u"# 하나\n## 둘\n### 셋\n#### 넷\n##### 다섯\n###### 여섯\n####### 일곱\n"_s
            << QStringList{u"1 0 하나"_s, u"2 1 둘"_s, u"3 2 셋"_s, u"4 3 넷"_s, u"5 4 다섯"_s, u"6 5 여섯"_s};
        QTest::newRow("setext headings, one of two lines")
            << u"제목\n===\n\n문단\n\n첫 줄\n둘째 줄\n---\n"_s << QStringList{u"1 0 제목"_s, u"2 5 첫 줄 둘째 줄"_s};
        QTest::newRow("closing hashes and spaces")
            << u"  ##   가운데   ##  \n"_s << QStringList{u"2 0 가운데"_s};
        QTest::newRow("markup left out")
            << u"# **굵게** *기울임* `코드` [링크](http://a.kr) ~~줄~~\n"_s
            << QStringList{u"1 0 굵게 기울임 코드 링크 줄"_s};
        // The body is HTML, where these characters are escaped, so the reading has to turn them
        // back. The last one lies outside the 16-bit range and takes two QChars.
        QTest::newRow("characters HTML escapes") << u"# a < b & \"c\" &amp; &copy; &#x1F600;\n"_s
                                                << QStringList{u"1 0 a < b & \"c\" & © 😀"_s};
        QTest::newRow("an image stands as its description")
            << u"# ![로고](logo.png) 소개\n"_s << QStringList{u"1 0 로고 소개"_s};
        QTest::newRow("raw HTML in a heading") << u"# 가 <span>나</span>\n"_s << QStringList{u"1 0 가 나"_s};
        QTest::newRow("a # line in fenced code is none")
            << u"```\n# 코드\n```\n\n# 진짜\n"_s << QStringList{u"1 4 진짜"_s};
        QTest::newRow("a # line in indented code is none") << u"    # 코드\n"_s << QStringList{};
        QTest::newRow("no space after the hash is no heading") << u"#해시태그\n"_s << QStringList{};
        // A heading without text is still listed, which leaves a space at the end of "1 0 ".
        QTest::newRow("an empty heading") << u"#\n\n## 다음\n"_s << QStringList{u"1 0 "_s, u"2 2 다음"_s};
        QTest::newRow("a rule is no setext underline after a blank line")
            << u"문단\n\n---\n"_s << QStringList{};
        QTest::newRow("after a table") << u"| a |\n|---|\n| b |\n\n# 뒤\n"_s << QStringList{u"1 4 뒤"_s};
        // Lines are counted from the start of the text, front matter included, hence 4. Read as
        // plain Markdown, the second --- would make the two lines above it a setext heading.
        QTest::newRow("front matter is none, the heading after it is")
            << u"---\ntitle: 제주 여행기\ndate: 2024-05-01\n---\n# 첫날\n"_s << QStringList{u"1 4 첫날"_s};
        QTest::newRow("CR LF line ends") << u"# 하나\r\n\r\n## 둘\r\n"_s << QStringList{u"1 0 하나"_s, u"2 2 둘"_s};
    }

    void headings()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, headings);
        MarkdownConverter converter;
        const std::optional<HtmlBody> body = converter.convert(markdown);
        QVERIFY(body);
        QCOMPARE(described(outline_headings(*body)), headings);
    }

    // The outline kept from one conversion to the next lists what a fresh look at every block
    // does, also where headings come, go, change or move. Each edit is made in the 151st
    // section, where `place` first stands in it.
    void outline_follows_edits_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<int>("removed"); // bytes after the place
        QTest::addColumn<bool>("of_changes");
        QTest::newRow("a character typed in a heading") << u"## 절 15"_s << u"x"_s << 0 << true;
        QTest::newRow("a heading added") << u"둘째 줄"_s << u"\n\n### 새 절"_s << 0 << true;
        QTest::newRow("lines added above the later headings") << u"둘째 줄"_s << u"\n\n\n"_s << 0 << true;
        // An empty place is found at the start of the section itself. The count is in bytes, 12
        // here, as the text is edited in UTF-8.
        QTest::newRow("a heading taken out") << QString() << QString() << int(strlen("## 절 151\n\n")) << true;
        QTest::newRow("a heading's level changed") << QString() << u"#"_s << 0 << true;
        QTest::newRow("an underline turns a paragraph into a heading") << u"둘째 줄"_s << u"\n---"_s << 0 << true;
        // The first fence after the section's start is the opening one, so the hash lands inside
        // the code.
        QTest::newRow("a hash in code makes no heading") << u"```\n"_s << u"# "_s << 0 << true;
        // The new fence is closed by the one that opened the code block, and the fences after it
        // swap roles down to the end of the text. So many blocks change that a whole conversion is
        // expected.
        QTest::newRow("a fence opened turns code into headings") << u"둘째 줄"_s << u"\n\n```"_s << 0 << false;
    }

    void outline_follows_edits()
    {
        QFETCH(QString, place);
        QFETCH(QString, inserted);
        QFETCH(int, removed);
        QFETCH(bool, of_changes);
        const MdParseFunction parse = markdown_parse_function();
        const std::string before = sections(300);
        const std::size_t section = before.find("## 절 151");
        // The search starts at the section, so the same words in earlier sections are passed over.
        // The edit goes right behind the place: "## 절 15" with an x gives "## 절 15x1".
        const std::size_t at = before.find(utf8(place), section) + utf8(place).size();
        std::string after = before;
        after.replace(at, std::size_t(removed), utf8(inserted));
        ChangedBlocks blocks;
        DocumentOutline outline;
        QVERIFY(blocks.convert_whole(parse, before));
        outline.update(blocks.body());
        QCOMPARE(follow_edit(blocks, outline, before, after), of_changes);
        // Converted afresh from the text, apart from `blocks`, so a mistake in the converted
        // changes shows up as well as one in the kept outline.
        HtmlBody whole;
        QVERIFY(render_html(parse, after, whole));
        QCOMPARE(described(outline.headings()), described(outline_headings(whole)));
    }

    // Edits of every kind anywhere, each followed from the one before.
    void outline_follows_random_edits()
    {
        const MdParseFunction parse = markdown_parse_function();
        const std::vector<std::string> pieces = {"\n", "\n\n", "# ", "## ", "===", "---", "```", "x", "가", "- "};
        // A fixed seed gives the same edits on each run, so a failure can be repeated.
        QRandomGenerator random(34);
        std::string text = sections(100);
        ChangedBlocks blocks;
        DocumentOutline outline;
        QVERIFY(blocks.convert_whole(parse, text));
        outline.update(blocks.body());
        for (int edit = 0; edit < 300; ++edit) {
            const std::string before = text;
            if (!edit_at_random(text, random, pieces, 5))
                continue;
            // Either kind of conversion is fine here, so the result is not looked at. The outline
            // is never started anew, and a mistake from one edit would be carried into the next.
            follow_edit(blocks, outline, before, text);
            QCOMPARE(described(outline.headings()), described(outline_headings(blocks.body())));
        }
    }

    void heading_holding_a_line_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<qsizetype>("heading");
        QTest::newRow("before the first") << 0 << qsizetype(-1);
        QTest::newRow("on the first") << 2 << qsizetype(0);
        QTest::newRow("inside a section") << 5 << qsizetype(0);
        QTest::newRow("on a later one") << 7 << qsizetype(1);
        QTest::newRow("after the last") << 100 << qsizetype(2);
    }

    void heading_holding_a_line()
    {
        QFETCH(int, line);
        QFETCH(qsizetype, heading);
        const QList<OutlineHeading> headings = {{1, u"a"_s, 2}, {2, u"b"_s, 7}, {2, u"c"_s, 9}};
        QCOMPARE(heading_holding_line(headings, line), heading);
        QCOMPARE(heading_holding_line({}, line), qsizetype(-1));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestOutlineHeadings)
#include "tst_outline_headings.moc"
