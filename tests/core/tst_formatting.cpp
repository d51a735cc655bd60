// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/formatting.h"
#include "rendering/markdown.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixtures write the cursor into the text: ¦ is the insertion cursor and ^ the anchor of the
// selection; without ^ nothing is selected.
constexpr QChar CURSOR = u'¦';
// Neither marker may be part of a fixture's real text: parse_state() takes out every occurrence of
// both, and looks only for the first of each.
constexpr QChar ANCHOR = u'^';

// Turns a fixture into text and offsets. The offsets count in the text without markers, so the
// marker that stands later loses one for the earlier one. "one ^two¦ three" has ^ at 4 and ¦ at 8,
// which gives anchor 4 and position 7; "one ¦two^ three" gives anchor 7 and position 4. A fixture
// needs its ¦, since a missing one would leave the offset -1.
EditingState parse_state(QString fixture)
{
    const qsizetype cursor = fixture.indexOf(CURSOR);
    const qsizetype anchor = fixture.indexOf(ANCHOR);
    fixture.remove(CURSOR).remove(ANCHOR);
    if (anchor < 0)
        return {fixture, cursor, cursor};
    return {fixture, anchor < cursor ? anchor : anchor - 1, anchor < cursor ? cursor - 1 : cursor};
}

// The inverse of parse_state(), so that a result can be compared as one readable string. An empty
// selection is written with ¦ alone, the same as no selection.
QString render_state(const EditingState &state)
{
    QString fixture = state.text;
    if (state.anchor == state.position)
        return fixture.insert(state.position, CURSOR);
    // The later marker goes in first, so that the earlier offset still holds.
    if (state.anchor > state.position)
        return fixture.insert(state.anchor, ANCHOR).insert(state.position, CURSOR);
    return fixture.insert(state.position, CURSOR).insert(state.anchor, ANCHOR);
}

// Applies the edit as an editor would and compares text, anchor and cursor in one go. start and
// end are offsets in the old text, anchor and position in the text after the replacement.
void compare_edit(const EditingState &state, const TextEdit &edit, const QString &expected)
{
    // The range is checked before it is used, so that a bad edit fails here and not as a puzzling
    // difference in the text.
    QVERIFY(0 <= edit.start && edit.start <= edit.end && edit.end <= state.text.size());
    QString text = state.text;
    text.replace(edit.start, edit.end - edit.start, edit.replacement);
    // QString::insert() pads the string when the offset lies past its end, so render_state() would
    // hide such an offset behind added spaces.
    QVERIFY(0 <= edit.anchor && edit.anchor <= text.size());
    QVERIFY(0 <= edit.position && edit.position <= text.size());
    QCOMPARE(render_state({text, edit.anchor, edit.position}), expected);
}

// Selects the function under test in the tables below. Block stands for insert_block() with
// HORIZONTAL_RULE.
enum class Insertion { Block, CodeBlock, Table };

} // namespace

// Lets the enum be a column of a test table. The macro specializes a Qt template and so has to
// stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Insertion)

class TestFormatting final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the slots by name: initTestCase() runs once before the tests, and a slot
    // ending in _data fills the table for the test of the same name. A test and its _data slot
    // must be renamed together.
    void initTestCase();
    void wrap_selection_data();
    void wrap_selection();
    void prefix_lines_data();
    void prefix_lines();
    void number_lines_data();
    void number_lines();
    void insert_data();
    void insert();
    void inserted_blocks_stay_what_they_are_data();
    void inserted_blocks_stay_what_they_are();
    void insert_link_data();
    void insert_link();
    void selected_text_data();
    void selected_text();
};

void TestFormatting::initTestCase()
{
    // Set first, so that any standard path asked for from here on is a test location and not the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    QString error;
    // Only inserted_blocks_stay_what_they_are() renders Markdown, but a failure here ends the
    // whole run, because Qt Test runs no test after a failed initTestCase().
    QVERIFY2(load_markdown_parser(&error), qPrintable(error));
}

void TestFormatting::wrap_selection_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("after");

    // The columns hold QString, and Qt Test aborts on a value of another type, so the constants
    // are converted first.
    const QString bold = BOLD_MARKER.toString();
    const QString bold_placeholder = BOLD_PLACEHOLDER.toString();
    QTest::newRow("bold without a selection at 2.0 selects 2.2 to 2.7")
            << u"첫 줄\n¦둘째 줄"_s << bold << bold_placeholder << u"첫 줄\n**^굵은 글씨¦**둘째 줄"_s;
    QTest::newRow("bold on a selected word") << u"one ^two¦ three"_s << bold << bold_placeholder
                                             << u"one **two**¦ three"_s;
    // The direction of the selection makes no difference: the result is that of the row above,
    // with the cursor behind the closing marker.
    QTest::newRow("bold on a word selected backwards")
            << u"one ¦two^ three"_s << bold << bold_placeholder << u"one **two**¦ three"_s;
    // Wrapping does not toggle. Markers inside the selection are plain text to it, so two
    // asterisks on each side become four.
    QTest::newRow("bold again on the word with its markers")
            << u"one ^**two**¦ three"_s << bold << bold_placeholder << u"one ****two****¦ three"_s;
    QTest::newRow("italic over several lines wraps the selection once")
            << u"a^b\ncd\ne¦f"_s << ITALIC_MARKER.toString() << ITALIC_PLACEHOLDER.toString()
            << u"a*b\ncd\ne*¦f"_s;
    QTest::newRow("inline code at the end of the text")
            << u"x¦"_s << INLINE_CODE_MARKER.toString() << INLINE_CODE_PLACEHOLDER.toString()
            << u"x`^코드¦`"_s;
}

void TestFormatting::wrap_selection()
{
    QFETCH(QString, before);
    QFETCH(QString, marker);
    QFETCH(QString, placeholder);
    QFETCH(QString, after);

    const EditingState state = parse_state(before);
    // The slot has the name of the function it tests and hides it inside the class, so the :: is
    // needed to reach the free function. The one marker serves as both the opening and the closing
    // one.
    compare_edit(state, ::wrap_selection(state, marker, marker, placeholder), after);
}

void TestFormatting::prefix_lines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("after");

    const QString h1 = HEADING1_PREFIX.toString();
    const QString quote = QUOTE_PREFIX.toString();
    // The prefix toggles, and the cursor goes to the end of the last line touched, wherever it
    // stood in the line before.
    QTest::newRow("heading 1 removes its own prefix") << u"# Ti¦tle"_s << h1 << u"Title¦"_s;
    // The prefix is compared as plain text: "### Title" does not start with "# ", so it is not
    // taken for a heading to replace.
    QTest::newRow("heading 1 goes in front of a level 3 heading")
            << u"### Ti¦tle"_s << h1 << u"# ### Title¦"_s;
    QTest::newRow("heading 2 goes in front of a level 1 heading")
            << u"# Ti¦tle"_s << HEADING2_PREFIX.toString() << u"## # Title¦"_s;
    QTest::newRow("a marker without its space is not the prefix") << u"#Title¦"_s << h1 << u"# #Title¦"_s;
    // A blank line gets no prefix, though it lies inside the selection.
    QTest::newRow("bullet list keeps a middle line of spaces")
            << u"^one\n   \nthree¦"_s << BULLET_PREFIX.toString() << u"- one\n   \n- three¦"_s;
    // Blank means white space in the Unicode sense: U+3000 and U+2003 count as well as the tab.
    QTest::newRow("tabs and wide spaces make a blank line")
            << u"^one\n\t\u3000\u2003\ntwo¦"_s << quote << u"> one\n\t\u3000\u2003\n> two¦"_s;
    QTest::newRow("quote on a selection ending at 4.0 takes line 4")
            << u"l1\n^l2\nl3\n¦l4\nl5"_s << quote << u"l1\n> l2\n> l3\n> l4¦\nl5"_s;
    QTest::newRow("quote without a selection takes the cursor's whole line")
            << u"ab\ncd¦ef\ngh"_s << quote << u"ab\n> cdef¦\ngh"_s;
    QTest::newRow("selection inside one line takes the whole line")
            << u"ab\nc¦d^e\nf"_s << quote << u"ab\n> cde¦\nf"_s;
    // The decision is made line by line, not once for the selection: the first line loses its
    // quote while the second gains one.
    QTest::newRow("each line toggles by itself") << u"^> a\nb¦"_s << quote << u"a\n> b¦"_s;
    QTest::newRow("cursor on the empty last line") << u"a\n¦"_s << quote << u"a\n¦"_s;
}

void TestFormatting::prefix_lines()
{
    QFETCH(QString, before);
    QFETCH(QString, prefix);
    QFETCH(QString, after);

    const EditingState state = parse_state(before);
    compare_edit(state, ::prefix_lines(state, prefix), after);
}

void TestFormatting::number_lines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // The count goes up only on lines that get a number, so the line after the gap is 2 and not 3.
    QTest::newRow("an empty middle line is neither changed nor counted")
            << u"^one\n\nthree¦"_s << u"1. one\n\n2. three¦"_s;
    // With a selection nothing is removed: numbers already there are part of the line's text.
    QTest::newRow("numbered lines gain a second number")
            << u"^1. a\n2. b¦"_s << u"1. 1. a\n2. 2. b¦"_s;
    QTest::newRow("the tenth line gets two digits")
            << u"^a\nb\nc\nd\ne\nf\ng\nh\ni\nj¦"_s
            << u"1. a\n2. b\n3. c\n4. d\n5. e\n6. f\n7. g\n8. h\n9. i\n10. j¦"_s;
    QTest::newRow("a selection ending at the start of a line takes it in")
            << u"¦a\nb\n^c"_s << u"1. a\n2. b\n3. c¦"_s;
    // Without a selection the command toggles the fixed prefix "1. " on the cursor's line. The
    // next row shows that "2. " does not count as that prefix.
    QTest::newRow("without a selection \"1. \" is removed") << u"1. it¦em"_s << u"item¦"_s;
    QTest::newRow("without a selection another number gains \"1. \"")
            << u"2. it¦em"_s << u"1. 2. item¦"_s;
}

void TestFormatting::number_lines()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    const EditingState state = parse_state(before);
    compare_edit(state, ::number_lines(state), after);
}

void TestFormatting::insert_data()
{
    QTest::addColumn<Insertion>("insertion");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString table = TABLE_TEMPLATE.toString();
    // The table without the first and last character of the template, in whose place the rows
    // below write their own line breaks.
    const QString table_lines = table.sliced(1, table.size() - 2);
    // On an empty line the command's text goes in unchanged, with its own leading and trailing
    // line break. The row below shows the same for an empty text, which therefore starts with a
    // line break.
    QTest::newRow("rule at the start of an empty line is the command's text")
            << Insertion::Block << u"a\n¦\nb"_s << u"a\n\n---\n¦\nb"_s;
    QTest::newRow("rule in an empty text") << Insertion::Block << u"¦"_s << u"\n---\n¦"_s;
    // The blank line matters to Markdown: "---" directly under a line of text would turn that line
    // into a heading.
    QTest::newRow("rule at the end of a line of text gets a blank line above")
            << Insertion::Block << u"ab¦\ncd"_s << u"ab\n\n---\n¦\ncd"_s;
    QTest::newRow("rule inside a line moves the rest below the cursor")
            << Insertion::Block << u"ab¦cd"_s << u"ab\n\n---\n¦\ncd"_s;
    // The cursor already stands at the start of a line, so one line break is enough to make the
    // blank line; inside a line it takes two.
    QTest::newRow("rule at the start of a line under a line of text")
            << Insertion::Block << u"a\n¦b"_s << u"a\n\n---\n¦\nb"_s;
    // A line of spaces already separates the rule from the text, so nothing is added above it.
    QTest::newRow("rule at the start of a line under a blank line")
            << Insertion::Block << u"a\n \n¦b"_s << u"a\n \n---\n¦\nb"_s;
    // With text behind the cursor and nothing above it, no blank line is needed, unlike in the
    // empty text.
    QTest::newRow("rule at the start of the text") << Insertion::Block << u"¦b"_s << u"---\n¦\nb"_s;
    QTest::newRow("rule after white space alone") << Insertion::Block << u"a\n  ¦"_s << u"a\n  \n---\n¦"_s;
    QTest::newRow("rule at the end of a selection leaves the text unselected")
            << Insertion::Block << u"a^bc¦d"_s << u"abc\n\n---\n¦\nd"_s;
    // The anchor moves along with the text behind the cursor. The selection now also covers the
    // line break put between the cursor and "bc".
    QTest::newRow("rule at the start of a selection keeps the selected text selected")
            << Insertion::Block << u"a¦bc^d"_s << u"a\n\n---\n¦\nbc^d"_s;
    QTest::newRow("table at the start of an empty line ends at a blank line")
            << Insertion::Table << u"x\n¦"_s << QString(u"x\n" % table % u"\n¦");
    QTest::newRow("table with a selection keeps the selected text")
            << Insertion::Table << u"¦x^"_s << QString(table_lines % u"\n\n¦\nx^");
    QTest::newRow("table at the end of a line of text")
            << Insertion::Table << u"x¦"_s << QString(u"x\n\n" % table_lines % u"\n\n¦");
    // Only the selected part moves between the fences. The rest of the line follows directly,
    // without the empty line a rule leaves, because a closing fence ends the block by itself.
    QTest::newRow("code block inside one line")
            << Insertion::CodeBlock << u"ab^cd¦ef"_s << u"ab\n\n```\ncd\n```\n¦ef"_s;
    // The selected line break stays part of the code and the closing fence still gets its own,
    // hence the empty line before it.
    QTest::newRow("code block over whole lines with the last line break")
            << Insertion::CodeBlock << u"^a\nb\n¦c"_s << u"```\na\nb\n\n```\n¦c"_s;
    QTest::newRow("code block on a line under a line of text")
            << Insertion::CodeBlock << u"a\n^b¦"_s << u"a\n\n```\nb\n```\n¦"_s;
    // The placeholder is not selected here, unlike in wrap_selection(): the cursor goes behind the
    // block.
    QTest::newRow("code block without a selection")
            << Insertion::CodeBlock << u"ab¦"_s << u"ab\n\n```\n코드를 여기에\n```\n¦"_s;
    QTest::newRow("code block at the start of an empty line is the command's text")
            << Insertion::CodeBlock << u"ab\n¦"_s << u"ab\n\n```\n코드를 여기에\n```\n¦"_s;
}

void TestFormatting::insert()
{
    QFETCH(Insertion, insertion);
    QFETCH(QString, before);
    QFETCH(QString, after);

    const EditingState state = parse_state(before);
    switch (insertion) {
    case Insertion::Block:
        compare_edit(state, insert_block(state, HORIZONTAL_RULE), after);
        break;
    case Insertion::CodeBlock:
        compare_edit(state, insert_codeblock(state), after);
        break;
    case Insertion::Table:
        compare_edit(state, insert_table(state), after);
        break;
    }
}

static TextEdit inserted(Insertion insertion, const EditingState &state)
{
    switch (insertion) {
    case Insertion::Block:
        return insert_block(state, HORIZONTAL_RULE);
    case Insertion::CodeBlock:
        return insert_codeblock(state);
    case Insertion::Table:
        return insert_table(state);
    }
    // Each enumerator returns above. This tells the compiler so, and an enumerator added later
    // needs its own case here and in insert().
    Q_UNREACHABLE();
}

// What the page shows: the block, the text around it as it was, and what is typed right after
// the block as a paragraph of its own.
void TestFormatting::inserted_blocks_stay_what_they_are_data()
{
    QTest::addColumn<Insertion>("insertion");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("element");

    // The element is the start of the tag that proves the block was recognized. "<hr" is left open
    // so that it matches both <hr> and <hr />.
    const struct {
        Insertion insertion;
        const char *name;
        QString element;
    } blocks[] = {{Insertion::Block, "rule", u"<hr"_s},
                  {Insertion::Table, "table", u"<table>"_s},
                  {Insertion::CodeBlock, "code block", u"<pre>"_s}};
    // Places whose Markdown could swallow a block that follows without a blank line: a paragraph,
    // a table that would take another row, a list item.
    const struct {
        const char *name;
        QString before;
    } places[] = {{"at the end of a line of text", u"문단입니다¦"_s},
                  {"inside a line of text", u"문단¦입니다"_s},
                  {"at the start of a line under text", u"문단\n¦입니다"_s},
                  {"on an empty line after a paragraph", u"문단\n¦\n입니다"_s},
                  {"after a table", u"| a | b |\n|---|---|\n| 1 | 2 |\n¦"_s},
                  {"after a list item", u"- 항목¦"_s}};
    for (const auto &block : blocks) {
        for (const auto &place : places) {
            QTest::addRow("%s %s", block.name, place.name) << block.insertion << place.before << block.element;
        }
    }
}

void TestFormatting::inserted_blocks_stay_what_they_are()
{
    QFETCH(Insertion, insertion);
    QFETCH(QString, before);
    QFETCH(QString, element);

    const EditingState state = parse_state(before);
    const TextEdit edit = inserted(insertion, state);
    QString text = state.text;
    text.replace(edit.start, edit.end - edit.start, edit.replacement);
    // Typed at the cursor the edit asks for, to show that the next words do not run into the
    // block.
    text.insert(edit.position, u"타자"_s);
    const QString html = render_markdown(text);
    // Only the place "after a table" starts with a pipe. A table inserted there must make a second
    // <table>, so two are expected; a rule or a code block there leaves one.
    const int tables_before = before.startsWith(u'|') ? 1 : 0;
    QVERIFY2(html.count(element) == 1 + (insertion == Insertion::Table ? tables_before : 0), qPrintable(html));
    QVERIFY2(html.count(u"<table>"_s) == tables_before + (insertion == Insertion::Table ? 1 : 0), qPrintable(html));
    QVERIFY2(html.contains(u"<p>타자"_s), qPrintable(html));
    // An <h2> would mean that "---" was read as the underline of the text above it.
    QVERIFY2(!html.contains(u"<h2>"_s), qPrintable(html));
}

void TestFormatting::insert_link_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("display_text");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("after");

    QTest::newRow("selected word replaced by the link")
            << u"see ^here¦ now"_s << u"here"_s << u"https://"_s << u"see [here](https://)¦ now"_s;
    QTest::newRow("backward selection replaced by the link")
            << u"a¦bc^d"_s << u"t"_s << u"u"_s << u"a[t](u)¦d"_s;
    // The defaults replace only empty fields. The next row shows that spaces count as content and
    // are not trimmed.
    QTest::newRow("empty fields give the default text and address")
            << u"a¦b"_s << QString() << QString() << u"a[링크](#)¦b"_s;
    QTest::newRow("fields of spaces are used unchanged")
            << u"¦"_s << u"  "_s << u" x "_s << u"[  ]( x )¦"_s;
    QTest::newRow("a display text over several lines keeps its line breaks")
            << u"^one\ntwo¦"_s << u"one\ntwo"_s << u"u"_s << u"[one\ntwo](u)¦"_s;
    QTest::newRow("brackets in the fields are not escaped")
            << u"¦"_s << u"a]b"_s << u"x)y"_s << u"[a]b](x)y)¦"_s;
}

void TestFormatting::insert_link()
{
    QFETCH(QString, before);
    QFETCH(QString, display_text);
    QFETCH(QString, url);
    QFETCH(QString, after);

    const EditingState state = parse_state(before);
    compare_edit(state, ::insert_link(state, display_text, url), after);
}

void TestFormatting::selected_text_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("selected");

    QTest::newRow("no selection") << u"ab¦c"_s << QString();
    // The line break comes back as LF, not as the U+2029 that QTextCursor::selectedText() puts
    // there.
    QTest::newRow("backward selection over two lines keeps LF") << u"a¦b\nc^d"_s << u"b\nc"_s;
}

void TestFormatting::selected_text()
{
    QFETCH(QString, state);
    QFETCH(QString, selected);

    QCOMPARE(::selected_text(parse_state(state)), selected);
}

QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
