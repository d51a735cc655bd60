// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/markdown.h"
#include "rendering/table_ends.h"

#include <QLibrary>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three lines of ten bytes each, so the table is 30 bytes long and whatever is appended to it
// starts at offset 30. The closing newline matters: without it an appended block would run on in
// the last row.
const QString TABLE = u"| a | b |\n|---|---|\n| 1 | 2 |\n"_s;

// GitHub's converter with its table extension, raw HTML kept; nothing when it is missing.
QString github_html(const QString &markdown)
{
    QProcess cmark;
    cmark.start(u"cmark-gfm"_s, {u"-e"_s, u"table"_s, u"--unsafe"_s});
    // A program that cannot be started gives a null string, not a failure. The tests therefore
    // look for the executable first and skip, as an empty result would otherwise be compared with
    // real output.
    if (!cmark.waitForStarted())
        return {};
    cmark.write(markdown.toUtf8());
    // The converter reads its standard input to the end, so the channel has to be closed before
    // waiting. Left open, the process would go on waiting for more text until the wait below times
    // out.
    cmark.closeWriteChannel();
    cmark.waitForFinished();
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

// The blocks of a fragment and the text in them, white space collapsed: what the two converters
// must agree on. Inline tags, line breaks (every newline is a hard break here) and the tags of
// raw HTML are left out.
QString block_structure(QString html)
{
    // Group 1 holds the slash of a closing tag, group 2 the name. A name has to start with a
    // letter, so an HTML comment such as <!-- note --> does not match and stays in the result as
    // text.
    static const QRegularExpression tag(u"<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*>"_s);
    // Tags outside this list, such as div and span, only separate the texts around them and leave
    // no mark of their own.
    static const QStringList blocks = {u"p"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s,
                                       u"pre"_s, u"blockquote"_s, u"ul"_s, u"ol"_s, u"li"_s, u"table"_s,
                                       u"thead"_s, u"tbody"_s, u"tr"_s, u"th"_s, u"td"_s, u"hr"_s};
    QStringList parts;
    qsizetype text_start = 0;
    // Adds the text from the end of the last tag up to the given offset. Text of white space alone
    // is dropped, so line breaks between blocks, which the converters may place differently, make
    // no difference.
    const auto add_text = [&](qsizetype end) {
        const QString text = html.mid(text_start, end - text_start).simplified();
        if (!text.isEmpty())
            parts << text;
    };
    for (QRegularExpressionMatchIterator tags = tag.globalMatch(html); tags.hasNext();) {
        const QRegularExpressionMatch match = tags.next();
        const QString name = match.captured(2).toLower();
        add_text(match.capturedStart());
        // Only the slash and the name are put back, so attributes are lost. For example "<p
        // class=x>a\n<b>c</b></p>" becomes "<p> a c </p>": the b tags split the text but add no
        // part.
        if (blocks.contains(name))
            parts << u"<"_s + match.captured(1) + name + u">"_s;
        // Moves past inline tags as well, or their source would turn up in the next piece of text.
        text_start = match.capturedEnd();
    }
    add_text(html.size());
    return parts.join(u' ');
}

MdParseFunction md4c_parse()
{
    // Static, so the library is looked up once and the same object serves later calls. The 0 is
    // the major version to load, which on Linux is part of the library's file name.
    static QLibrary library(u"md4c"_s, 0);
    // Gives null when the library or the symbol is not found. initTestCase checks for that, so the
    // tests after it can call the result without a check.
    return reinterpret_cast<MdParseFunction>(library.resolve("md_parse"));
}

} // namespace

// Most tests here render a document with render_markdown and with GitHub's converter, reduce both
// results to their block structure and compare those. The last test needs no GitHub converter: it
// calls end_tables_as_github_does directly and checks the bytes that were put in. The comparing
// tests skip when cmark-gfm is not installed.
class TestTablesAsGithub final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other tests and runs none of them if it fails, so a missing
    // parser is reported once, with the loader's message.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(load_markdown_parser(&error), qPrintable(error));
        QVERIFY(md4c_parse());
    }

    void a_block_after_a_row_ends_the_table_data()
    {
        QTest::addColumn<QString>("markdown");
        // Not all of these end a table: a line of plain text, for one, is read as a further row.
        // The list mixes both kinds, and GitHub's output decides which is which.
        const QStringList followers = {
            u"# 제목\n뒤"_s,
            u"```\ncode\n```"_s,
            u"~~~ text\ncode\n~~~"_s,
            u"---"_s,
            u"> 인용"_s,
            u"- 항목"_s,
            u"<div>\nx\n</div>"_s,
            u"<span class=\"x\">\ny"_s,
            u"<!-- note -->"_s,
            u"    code"_s,
            u"문단"_s,
            u"|"_s,
        };
        for (const QString &follower : followers) {
            // The first line of the follower names the row, so first lines must differ from each
            // other to keep the names distinct. Passing it through "%s" keeps a percent sign in it
            // from being read as a format.
            QTest::addRow("%s", qPrintable(follower.section(u'\n', 0, 0))) << TABLE + follower + u"\n"_s;
            QString quoted;
            // The follower is joined here without a final newline, so the split yields no empty
            // last line and no stray "> " ends the document.
            for (const QString &line : QString(TABLE + follower).split(u'\n'))
                quoted += u"> "_s + line + u"\n"_s;
            QTest::addRow("%s, in a block quote", qPrintable(follower.section(u'\n', 0, 0))) << quoted;
        }
        // md4c and GitHub both end lines at CR LF and at a lone CR.
        QTest::newRow("heading, lines ended by CR LF and CR")
            << u"| a | b |\r\n|---|---|\r| 1 | 2 |\r\n# 제목\r뒤\n"_s;
    }

    void a_block_after_a_row_ends_the_table()
    {
        if (QStandardPaths::findExecutable(u"cmark-gfm"_s).isEmpty())
            QSKIP("cmark-gfm is not installed");
        QFETCH(QString, markdown);
        QCOMPARE(block_structure(render_markdown(markdown)), block_structure(github_html(markdown)));
    }

    void rows_github_reads_as_text_data()
    {
        QTest::addColumn<QString>("markdown");
        // Two header cells over one delimiter cell. GitHub wants the two counts equal, or it makes
        // no table and leaves the lines as text.
        QTest::newRow("header with more cells") << u"| abc | def |\n| --- |\n| bar |\n"_s;
        QTest::newRow("header with fewer cells") << u"| abc |\n| --- | --- |\n| bar |\n"_s;
        QTest::newRow("no bars at the ends") << u"a | b | c\n--- | ---\n"_s;
        // The escaped bar does not separate cells, so the header has one cell, "a | b", against
        // two in the delimiter row.
        QTest::newRow("escaped bar, one cell fewer") << u"| a \\| b |\n|---|---|\n"_s;
        // A bar separates cells even inside a code span, so this header counts as two cells
        // against one.
        QTest::newRow("bar in code, one cell more") << u"| `a|b` |\n|---|\n"_s;
        QTest::newRow("in a block quote") << u"> | a | b |\n> |---|\n> | 1 |\n"_s;
        QTest::newRow("in a list item") << u"- | a |\n  |---|---|\n  | 1 |\n# 제목\n"_s;
        // Only the middle table has unequal counts; the ones before and after it must stay tables.
        QTest::newRow("beside a table of equal cells") << u"| a |\n|---|\n\n| a | b |\n|---|\n\n| c |\n|---|\n"_s;
        QTest::newRow("a table that needs an end after one read as text")
            << u"| a | b |\n|---|\n| 1 |\n\n| a |\n|---|\n| 1 |\n# 제목\n"_s;
        // Inside a fence the lines are code. A backslash put in here would be shown to the reader,
        // which the test's last check would catch.
        QTest::newRow("delimiter row in a fence") << u"```\n| a | b |\n|---|\n```\n"_s;
    }

    void rows_github_reads_as_text()
    {
        if (QStandardPaths::findExecutable(u"cmark-gfm"_s).isEmpty())
            QSKIP("cmark-gfm is not installed");
        QFETCH(QString, markdown);
        QCOMPARE(block_structure(render_markdown(markdown)), block_structure(github_html(markdown)));
        // The backslash put in shows nowhere.
        QVERIFY(!render_markdown(markdown).contains(u'\\'));
    }

    // Documents of table lines and the lines that may end a table, in any order; a table starts
    // after a blank line, since md4c by design lets no table interrupt a paragraph.
    void random_documents_end_their_tables_as_github_does()
    {
        if (QStandardPaths::findExecutable(u"cmark-gfm"_s).isEmpty())
            QSKIP("cmark-gfm is not installed");
        const QStringList lines = {
            u"\n| a | b |\n|---|---|"_s, u"| 1 | 2 |"_s, u"| 3 |"_s, u"# 제목"_s, u"```"_s, u"~~~"_s,
            u"***"_s, u"> 인용"_s, u"- 항목"_s, u"<div>"_s, u"    code"_s, u"문단"_s, u"|"_s, u""_s,
        };
        // The fixed seed gives the same 400 documents in each run, so a failure can be repeated.
        QRandomGenerator random(21);
        for (int document = 0; document < 400; ++document) {
            QString markdown;
            // The upper bound is excluded: a document gets 4 to 15 entries, and the first entry of
            // the list alone adds three lines.
            const int count = random.bounded(4, 16);
            for (int i = 0; i < count; ++i)
                markdown += lines[random.bounded(lines.size())] + u"\n"_s;
            QCOMPARE(block_structure(render_markdown(markdown)), block_structure(github_html(markdown)));
        }
    }

    // The text md4c reads is the writer's with lines put in; every other character keeps its
    // place relative to them.
    void inserted_lines_are_all_that_changes_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<int>>("at"); // where each line goes in, in UTF-8 bytes
        QTest::addColumn<QStringList>("inserted");
        const int table_size = int(TABLE.toUtf8().size());
        QTest::newRow("a heading after a table") << TABLE + u"# 제목\n"_s << QList<int>{table_size}
                                                 << QStringList{u"\n"_s};
        // The text between the tables, "```\nx\n```\n\n", is 4 + 2 + 4 + 1 = 11 bytes, so the
        // second table ends at 30 + 11 + 30 = 71. Offsets count the writer's text, without the
        // newline already put in at 30.
        QTest::newRow("two tables, each ended by a fence")
            << TABLE + u"```\nx\n```\n\n"_s + TABLE + u"~~~\n"_s
            << QList<int>{table_size, 2 * table_size + 11} << QStringList{u"\n"_s, u"\n"_s};
        // The two quoted lines take 8 bytes each, hence 16. The line put in carries the quote's
        // marker, since a bare blank line would end the quote and not just the table.
        QTest::newRow("in a block quote") << u"> | a |\n> |---|\n> # h\n"_s << QList<int>{16}
                                          << QStringList{u">\n"_s};
        QTest::newRow("a table whose rows are all tables' rows") << TABLE + u"문단\n"_s << QList<int>{}
                                                                 << QStringList{};
        // The header line takes 10 bytes, so the backslash lands right before the first bar of the
        // delimiter row, which then no longer reads as one.
        QTest::newRow("a header row with more cells than the delimiter row")
            << u"| a | b |\n|---|\n"_s << QList<int>{10} << QStringList{u"\\"_s};
        // The first quoted line is 12 bytes and the next marker 2, so the backslash goes in at 14,
        // behind the "> ". That quote and the blank line take 21 bytes, and the table after them
        // ends at 21 + 30 = 51.
        QTest::newRow("a delimiter row escaped, a table ended")
            << u"> | a | b |\n> |---|\n\n"_s + TABLE + u"# 제목\n"_s << QList<int>{14, 21 + table_size}
            << QStringList{u"\\"_s, u"\n"_s};
        // The fence already ends the table, so one line goes in before it and none before the "#
        // 제목" inside it, which is code.
        QTest::newRow("a heading in a fence after a table, ended by the fence")
            << TABLE + u"```\n# 제목\n```\n"_s << QList<int>{table_size} << QStringList{u"\n"_s};
    }

    void inserted_lines_are_all_that_changes()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<int>, at);
        QFETCH(QStringList, inserted);
        const QByteArray utf8 = markdown.toUtf8();
        const std::optional<TablesEnded> ended =
            end_tables_as_github_does(md4c_parse(), std::string_view(utf8.constData(), utf8.size()));
        // No value means that nothing had to be put in, so it must come exactly when the row
        // expects no offsets.
        QCOMPARE(ended.has_value(), !at.isEmpty());
        if (!ended)
            return;
        QList<int> found_at;
        QStringList found;
        std::string restored = ended->text;
        // Takes the insertions out again in order. Each offset counts the text without the earlier
        // insertions, so those have to be erased first: with two fences the second newline sits at
        // 72, and at 71 once the first is gone.
        for (const InsertedLine &line : ended->inserted) {
            found_at << int(line.at);
            found << QString::fromStdString(restored.substr(line.at, line.size));
            restored.erase(line.at, line.size);
        }
        QCOMPARE(found_at, at);
        QCOMPARE(found, inserted);
        // With the insertions erased the bytes must equal the input, which shows that nothing else
        // was changed, moved or dropped.
        QCOMPARE(QByteArray::fromStdString(restored), utf8);
    }
};

QTEST_GUILESS_MAIN(TestTablesAsGithub)

#include "tst_tables_as_github.moc"
