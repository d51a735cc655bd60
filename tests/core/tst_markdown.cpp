// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/html_renderer.h"
#include "rendering/markdown.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Qt Test needs the columns before the first row, so each data function whose test ends in
// verify_conversion calls this first. The names and the QString type must match what
// verify_conversion fetches.
void add_conversion_columns()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("html");
}

// Compares the whole fragment, newlines included, so a row also fixes where the converter breaks
// its lines. QFETCH and QCOMPARE return only from this helper when they fail; a statement put
// after the call in a test slot would still run.
void verify_conversion()
{
    QFETCH(QString, markdown);
    QFETCH(QString, html);
    QCOMPARE(render_markdown(markdown), html);
}

// Has the signature of md4c's parse function so that render_html can take it in that function's
// place. It calls no callback, which gives the failure where nothing has been written yet.
int failing_parse(const MD_CHAR *, MD_SIZE, const MD_PARSER *, void *)
{
    // md4c reports success as 0, so any other value means the parse failed.
    return -1;
}

// Fails after it has written part of a document, as md4c does when it runs out of memory.
int parse_failing_midway(const MD_CHAR *text, MD_SIZE size, const MD_PARSER *parser, void *userdata)
{
    // The callbacks come in the order md4c uses, document, then paragraph, then text, and neither
    // block is left again. The output so far is therefore an unclosed paragraph. These two block
    // types carry no detail structure, hence the null pointers.
    parser->enter_block(MD_BLOCK_DOC, nullptr, userdata);
    parser->enter_block(MD_BLOCK_P, nullptr, userdata);
    parser->text(MD_TEXT_NORMAL, text, size, userdata);
    // This result is all that tells render_html that the text it has collected is not a whole
    // document.
    return -1;
}

} // namespace

// Checks the Markdown converter against exact HTML, and against the byte and line ranges it
// reports for top-level blocks. Qt Test runs initTestCase first, then calls each slot once per row
// of the slot with the same name and _data. Most slots pass their rows to verify_conversion; those
// for URLs, UTF-8 and blocks declare columns of their own. The three slots without rows cover
// large input, fragments held across conversions, and a failing parser.
class TestMarkdown final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void front_matter_data();
    void front_matter();
    void blocks_data();
    void blocks();
    void inlines_data();
    void inlines();
    void urls_data();
    void urls();
    void raw_html_data();
    void raw_html();
    void no_script_survives_data();
    void no_script_survives();
    void commonmark_examples_data();
    void commonmark_examples();
    void invalid_characters_data();
    void invalid_characters();
    void utf8_of_the_text_data();
    void utf8_of_the_text();
    void large_documents_convert();
    void held_fragments_stay_as_they_were();
    void parser_failure_gives_nothing();
    void top_level_blocks_data();
    void top_level_blocks();
    void block_lines_data();
    void block_lines();
};

// A failure here makes Qt Test skip the other slots, so a parser that cannot be loaded is reported
// once, with its reason, and not as a mismatch in every row.
void TestMarkdown::initTestCase()
{
    // Comes before anything that may ask for a standard path, since test mode sends those lookups
    // to directories apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QString error;
    QVERIFY2(load_markdown_parser(&error), qPrintable(error));
}

// Keys become the header cells and values the cells of a single body row, followed by the rest of
// the document as usual. The later rows hold text that looks similar but has to stay ordinary
// Markdown.
void TestMarkdown::front_matter_data()
{
    add_conversion_columns();
    // The first two rows share this table: double quotes, single quotes, a comment line, a blank
    // line and the choice of closing marker must leave no trace in the result.
    const QString table = u"<table>\n<thead>\n<tr>\n<th>title</th>\n<th>date</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
                          "<td>제주 여행기</td>\n<td>2024-05-01</td>\n</tr>\n</tbody>\n</table>\n"_s;
    QTest::newRow("a table of keys and values, quotes left out")
        << u"---\ntitle: \"제주 여행기\"\ndate: 2024-05-01\n---\n본문"_s << table + u"<p>본문</p>\n"_s;
    QTest::newRow("closed by ..., with comments and blank lines")
        << u"---\n# 여행\ntitle: 제주 여행기\n\ndate: '2024-05-01'\n...\n"_s << table;
    // The lines under tags lose their common indentation and are joined by a break inside one
    // cell. The url value contains a second colon, so a key has to end at the first one.
    QTest::newRow("lines under a key, HTML escaped")
        << u"---\ntags:\n  - <여행>\n  - 제주 & 섬\nurl: https://a.org/x\n---\n"_s
        << u"<table>\n<thead>\n<tr>\n<th>tags</th>\n<th>url</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
           "<td>- &lt;여행&gt;<br />\n- 제주 &amp; 섬</td>\n<td>https://a.org/x</td>\n</tr>\n</tbody>\n</table>\n"_s;
    // Text that is no front matter converts as it always did: a rule, and a heading or text.
    QTest::newRow("not closed") << u"---\ntitle: 제주\n"_s << u"<hr />\n<p>title: 제주</p>\n"_s;
    // One line without a key is enough to refuse the whole block. The first marker is then a rule,
    // and the closing one underlines the two lines above it, which makes them a level 2 heading.
    QTest::newRow("a line that is no key")
        << u"---\ntitle: 제주\n그냥 문장\n---\n"_s << u"<hr />\n<h2>title: 제주<br />\n그냥 문장</h2>\n"_s;
    // Inside front matter a line beginning with # is a comment, as in an earlier row. Here nothing
    // but such a line and blank ones stand between the markers, so there is no key and the line
    // stays a heading.
    QTest::newRow("rules around text") << u"---\n\n# 제목\n\n---\n"_s << u"<hr />\n<h1>제목</h1>\n<hr />\n"_s;
    QTest::newRow("not on the first line") << u"\n---\ntitle: 제주\n---\n"_s << u"<hr />\n<h2>title: 제주</h2>\n"_s;
    // With no key there is nothing to show, so the result is two rules and not an empty table.
    QTest::newRow("nothing between") << u"---\n---\n"_s << u"<hr />\n<hr />\n"_s;
}

void TestMarkdown::front_matter()
{
    verify_conversion();
}

// The expected text fixes the layout too: each block ends with a newline, and a container such as
// a list or quote has one after its opening tag. The text of a tight item stays on the line of its
// li tag.
void TestMarkdown::blocks_data()
{
    add_conversion_columns();
    // A null QString compares equal to an empty one, so this row asks for no output and does not
    // tell the two apart.
    QTest::newRow("empty text gives an empty fragment") << QString() << QString();
    QTest::newRow("headings keep their level") << u"# a\n###### f"_s
                                               << u"<h1>a</h1>\n<h6>f</h6>\n"_s;
    QTest::newRow("tabs around a heading's title are dropped") << u"#\tTitle\t\n"_s
                                                               << u"<h1>Title</h1>\n"_s;
    QTest::newRow("thematic break") << u"a\n\n***"_s << u"<p>a</p>\n<hr />\n"_s;
    QTest::newRow("tight list has no paragraphs") << u"- a\n- b"_s
                                                  << u"<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"_s;
    QTest::newRow("loose list puts each item in a paragraph")
        << u"- a\n\n- b"_s << u"<ul>\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"_s;
    // Only the first item's number counts. A list that begins at 1 gets no start attribute,
    // because that is HTML's default.
    QTest::newRow("ordered list keeps its start number")
        << u"3. a\n4. b"_s << u"<ol start=\"3\">\n<li>a</li>\n<li>b</li>\n</ol>\n"_s;
    // Zero is a real start number. Treating it as "none given" would make a browser count from 1.
    QTest::newRow("ordered list may start at zero") << u"0. a"_s
                                                    << u"<ol start=\"0\">\n<li>a</li>\n</ol>\n"_s;
    QTest::newRow("bulleted and numbered items do not continue each other")
        << u"- a\n1. b"_s << u"<ul>\n<li>a</li>\n</ul>\n<ol>\n<li>b</li>\n</ol>\n"_s;
    // The item is tight, so no closing paragraph tag ends the line after "a"; the converter has to
    // add that newline itself before the inner list.
    QTest::newRow("nested list of a tight item starts on a line of its own")
        << u"- a\n  - b"_s << u"<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n</ul>\n"_s;
    QTest::newRow("block quote") << u"> a\n> b"_s
                                 << u"<blockquote>\n<p>a<br />\nb</p>\n</blockquote>\n"_s;
    QTest::newRow("fenced code names its language")
        << u"```python\nprint(1)\n```"_s
        << u"<pre><code class=\"language-python\">print(1)\n</code></pre>\n"_s;
    QTest::newRow("only the first word of the info string is the language")
        << u"~~~ c++ more words\nx\n~~~"_s
        << u"<pre><code class=\"language-c++\">x\n</code></pre>\n"_s;
    // The reference is translated to & first and escaped afterwards, which gives &amp; again. The
    // quote has to become &quot; or it would end the class attribute. An empty block has no
    // newline inside its code element.
    QTest::newRow("language with a reference and a quote is escaped")
        << u"```a&amp;b\"c\n```"_s << u"<pre><code class=\"language-a&amp;b&quot;c\"></code></pre>\n"_s;
    // References are not translated in code, so the & of &amp; is itself escaped and comes out as
    // &amp;amp;. The blank line and the asterisks stay as typed.
    QTest::newRow("code block escapes markup and keeps its newlines")
        << u"```\n<b>&amp;</b>\n\n*x*\n```"_s
        << u"<pre><code>&lt;b&gt;&amp;amp;&lt;/b&gt;\n\n*x*\n</code></pre>\n"_s;
    // Four spaces are taken off each line, and the last line gets a newline although the source
    // ends without one.
    QTest::newRow("indented code") << u"    a\n    b"_s << u"<pre><code>a\nb\n</code></pre>\n"_s;
    // The alignment is written on each header and body cell of its column. A plain --- column gets
    // no align attribute at all.
    QTest::newRow("table with every alignment")
        << u"| l | c | r | n |\n| :-- | :-: | --: | --- |\n| 1 | 2 | 3 | 4 |"_s
        << u"<table>\n<thead>\n<tr>\n"
           "<th align=\"left\">l</th>\n<th align=\"center\">c</th>\n"
           "<th align=\"right\">r</th>\n<th>n</th>\n"
           "</tr>\n</thead>\n<tbody>\n<tr>\n"
           "<td align=\"left\">1</td>\n<td align=\"center\">2</td>\n"
           "<td align=\"right\">3</td>\n<td>4</td>\n"
           "</tr>\n</tbody>\n</table>\n"_s;
    // Without the backslash the bar would start a second cell; with it, the bar is text and the
    // backslash is dropped.
    QTest::newRow("table cell with an escaped bar and markup")
        << u"| a |\n| --- |\n| b \\| *c* |"_s
        << u"<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n"
           "<tbody>\n<tr>\n<td>b | <em>c</em></td>\n</tr>\n</tbody>\n</table>\n"_s;
    // The box comes directly after the li tag because a tight item has no paragraph. The space
    // before the text is written after the box.
    QTest::newRow("task items are disabled check boxes, checked by x or X")
        << u"- [ ] todo\n- [x] done\n- [X] also"_s
        << u"<ul>\n"
           "<li class=\"task-list-item\"><input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled> todo</li>\n"
           "<li class=\"task-list-item\"><input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled checked> done</li>\n"
           "<li class=\"task-list-item\"><input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled checked> also</li>\n"
           "</ul>\n"_s;
    // The blank line in the first item makes the whole list loose, so the second item gets a
    // paragraph as well. The box goes inside the first paragraph, which keeps it on the line of
    // its text, and the paragraph after it gets none.
    QTest::newRow("a loose task item has its box in its first paragraph")
        << u"- [ ] 장보기\n\n  우유\n- [x] **청소**\n"_s
        << u"<ul>\n"
           "<li class=\"task-list-item\">\n<p><input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled> 장보기</p>\n<p>우유</p>\n</li>\n"
           "<li class=\"task-list-item\">\n<p><input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled checked> <strong>청소</strong></p>\n</li>\n"
           "</ul>\n"_s;
    QTest::newRow("brackets outside a list item are no task") << u"[x] text"_s
                                                              << u"<p>[x] text</p>\n"_s;
}

void TestMarkdown::blocks()
{
    verify_conversion();
}

void TestMarkdown::inlines_data()
{
    add_conversion_columns();
    QTest::newRow("a link in an image's description closes no link after it")
        << u"![[1)](u)](v![[1)](u)](w i3)"_s << u"<p><img src=\"v!%5B%5B1\" alt=\"1)\" />](w i3)</p>\n"_s;
    // CommonMark would leave a plain newline here. This converter writes a hard break for each
    // line end in a paragraph, and many expected values further down depend on that.
    QTest::newRow("every newline of a paragraph is a hard break")
        << u"a\nb\nc"_s << u"<p>a<br />\nb<br />\nc</p>\n"_s;
    // Two trailing spaces already ask for a hard break. The line end must not add a second one,
    // and the spaces must not remain in the text.
    QTest::newRow("two trailing spaces give one break, not two") << u"a  \nb"_s
                                                                 << u"<p>a<br />\nb</p>\n"_s;
    QTest::newRow("backslash break") << u"a\\\nb"_s << u"<p>a<br />\nb</p>\n"_s;
    QTest::newRow("white space around a break is dropped") << u"a \t\n  b"_s
                                                           << u"<p>a<br />\nb</p>\n"_s;
    QTest::newRow("break inside emphasis") << u"*a\nb*"_s << u"<p><em>a<br />\nb</em></p>\n"_s;
    QTest::newRow("Hangul text with a break") << u"가나\n다라"_s << u"<p>가나<br />\n다라</p>\n"_s;
    QTest::newRow("text escapes its markup characters")
        << u"a < b & \"c\" > d's"_s << u"<p>a &lt; b &amp; &quot;c&quot; &gt; d's</p>\n"_s;
    QTest::newRow("code span escapes and keeps references as written")
        << u"`<a href=\"x\">&amp;</a>`"_s
        << u"<p><code>&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;</code></p>\n"_s;
    // The hard break rule stops at code spans: inside one, a line end becomes a single space.
    QTest::newRow("newline in a code span is a space") << u"`a\nb`"_s
                                                       << u"<p><code>a b</code></p>\n"_s;
    // One reference can stand for two characters: &ngE; gives U+2267 followed by the combining
    // U+0338. The no-break space is written as the character itself, not as a reference.
    QTest::newRow("named references become characters")
        << u"&copy; &ngE; &AElig; &nbsp;."_s << u"<p>© ≧̸ Æ \u00A0.</p>\n"_s;
    // These are translated and then escaped again, so they look unchanged. Skipping the second
    // step would turn &lt; into the start of a tag.
    QTest::newRow("references to markup characters stay escaped")
        << u"&amp; &lt; &gt; &quot;"_s << u"<p>&amp; &lt; &gt; &quot;</p>\n"_s;
    // Browsers also accept &copy without its semicolon, Markdown does not. Escaping the & keeps
    // the browser from showing a © that the Markdown text does not mean.
    QTest::newRow("unknown or unterminated references are text")
        << u"&bogus; &copy"_s << u"<p>&amp;bogus; &amp;copy</p>\n"_s;
    QTest::newRow("numeric references") << u"&#35; &#x48; &#X49; &#1234;"_s
                                        << u"<p># H I Ӓ</p>\n"_s;
    // U+D800 is half of a surrogate pair, 0x110000 is one past the last code point, 0x10FFFF, and
    // 9999999 lies far beyond it. Like zero, each gives a single U+FFFD.
    QTest::newRow("zero, surrogate and out-of-range references are replaced")
        << u"&#0; &#xD800; &#x110000; &#9999999;"_s << u"<p>\uFFFD \uFFFD \uFFFD \uFFFD</p>\n"_s;
    QTest::newRow("strong, emphasis and strikethrough")
        << u"**b** *i* ~~s~~"_s << u"<p><strong>b</strong> <em>i</em> <del>s</del></p>\n"_s;
    QTest::newRow("link title is escaped and its references translated")
        << u"[a](/u \"x \\\"y\\\" <z> &amp; &copy;\")"_s
        << u"<p><a href=\"/u\" title=\"x &quot;y&quot; &lt;z&gt; &amp; ©\">a</a></p>\n"_s;
    // Only the text of nested markup survives, since an attribute cannot hold tags: the inner
    // image adds its description "c" and loses its address.
    QTest::newRow("image description is flattened into its alt text")
        << u"![a *b* ![c](d) `e`](/i.png \"t\")"_s
        << u"<p><img src=\"/i.png\" alt=\"a b c e\" title=\"t\" /></p>\n"_s;
    // Raw HTML is normally passed through, but here it lands in an attribute and has to be
    // escaped. The line end becomes a space because a br tag cannot stand there.
    QTest::newRow("image alt text escapes raw HTML and joins its lines")
        << u"![x <b>y</b>\nz &amp;](/i)"_s
        << u"<p><img src=\"/i\" alt=\"x &lt;b&gt;y&lt;/b&gt; z &amp;\" /></p>\n"_s;
    QTest::newRow("angle-bracket autolink") << u"<https://a.b/c>"_s
                                            << u"<p><a href=\"https://a.b/c\">https://a.b/c</a></p>\n"_s;
    // The period ending the sentence stays outside the link. The & is escaped in both the address
    // and the visible text.
    QTest::newRow("bare URL becomes a link without its final period")
        << u"see https://example.com/a?b=1&c=2."_s
        << u"<p>see <a href=\"https://example.com/a?b=1&amp;c=2\">https://example.com/a?b=1&amp;c=2</a>.</p>\n"_s;
    // The scheme is added to the address only; the reader still sees what was typed.
    QTest::newRow("www address links to http")
        << u"www.example.com/x"_s
        << u"<p><a href=\"http://www.example.com/x\">www.example.com/x</a></p>\n"_s;
    QTest::newRow("bare e-mail address links to mailto")
        << u"write to me@example.com"_s
        << u"<p>write to <a href=\"mailto:me@example.com\">me@example.com</a></p>\n"_s;
}

void TestMarkdown::inlines()
{
    verify_conversion();
}

// Each destination is written as it would stand between the parentheses of a link, and href is the
// finished attribute value, percent-encoded and HTML-escaped.
void TestMarkdown::urls_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("href");
    // A bare destination ends at the first space, so the angle brackets are needed here. They are
    // not part of the address.
    QTest::newRow("space") << u"<b c>"_s << u"b%20c"_s;
    // Each UTF-8 byte is encoded separately: a Hangul syllable takes three, so 한 gives %ED%95%9C,
    // and é takes two.
    QTest::newRow("non-ASCII is percent-encoded UTF-8") << u"/한글é"_s
                                                        << u"/%ED%95%9C%EA%B8%80%C3%A9"_s;
    // Percent-encoding the & would join the two query arguments into one. It is kept as a
    // character and only escaped for the attribute.
    QTest::newRow("ampersand") << u"/p?x=1&y=2"_s << u"/p?x=1&amp;y=2"_s;
    QTest::newRow("double quote") << u"/\"q\""_s << u"/%22q%22"_s;
    QTest::newRow("apostrophe") << u"/it's"_s << u"/it&#x27;s"_s;
    QTest::newRow("reserved and unreserved characters are kept")
        << u"http://h/a-_.+!*(),#@?=;:/$~b"_s << u"http://h/a-_.+!*(),#@?=;:/$~b"_s;
    // Encoding the % again would give %2520, which is a different address.
    QTest::newRow("existing percent-encoding is kept") << u"/a%20b"_s << u"/a%20b"_s;
    // In Markdown this backslash stands before a letter, so it is no escape and is encoded as %5C.
    // Before punctuation it would be dropped, as in the last row of this table.
    QTest::newRow("other ASCII characters are percent-encoded")
        << u"</a\\b[c]{d}|^`>"_s << u"/a%5Cb%5Bc%5D%7Bd%7D%7C%5E%60"_s;
    // The order matters: &ouml; becomes ö and then %C3%B6, while &amp; becomes & and is then
    // escaped for the attribute. Encoding first would keep the reference's own letters in the
    // address.
    QTest::newRow("character references are translated first") << u"/&ouml;&amp;"_s
                                                               << u"/%C3%B6&amp;"_s;
    QTest::newRow("backslash escape") << u"/a\\*b"_s << u"/a*b"_s;
}

void TestMarkdown::urls()
{
    QFETCH(QString, destination);
    QFETCH(QString, href);
    // Links and images take the same destination and must produce the same attribute value, so
    // each row checks both. The expected side is made a QString so that QCOMPARE gets two values
    // of one type.
    QCOMPARE(render_markdown(u"[a](" + destination + u")"),
             QString(u"<p><a href=\"" + href + u"\">a</a></p>\n"));
    QCOMPARE(render_markdown(u"![a](" + destination + u")"),
             QString(u"<p><img src=\"" + href + u"\" alt=\"a\" /></p>\n"));
}

// Raw HTML passes through as written except for certain tag names. In those only the < becomes
// &lt;, which is enough to make the tag plain text; its > stays, unlike in escaped text.
void TestMarkdown::raw_html_data()
{
    add_conversion_columns();
    QTest::newRow("HTML block is kept") << u"<div class=\"x\">\n*a*\n</div>"_s
                                        << u"<div class=\"x\">\n*a*\n</div>\n"_s;
    // md4c reads these lines as a paragraph's; CommonMark as an HTML block.
    QTest::newRow("a line beginning with <h2> to <h6> is no paragraph")
        << u"글\n\n<h3 align=\"center\">제목</h3>\n\n</h6>\n<h2>둘째\n줄</h2>"_s
        << u"<p>글</p>\n<h3 align=\"center\">제목</h3>\n</h6>\n<h2>둘째\n줄</h2>\n"_s;
    QTest::newRow("nor in a quote or a task item")
        << u"> <h4>인용</h4>\n\n- [ ] <h5>할 일</h5>"_s
        << u"<blockquote>\n<h4>인용</h4>\n</blockquote>\n<ul>\n<li class=\"task-list-item\"><input type=\"checkbox\" "
           "class=\"task-list-item-checkbox\" disabled> <h5>할 일</h5></li>\n</ul>\n"_s;
    QTest::newRow("<h7> and <hr> in text stay in their paragraph")
        << u"<h7>x</h7> <hr/> y"_s << u"<p><h7>x</h7> <hr/> y</p>\n"_s;
    QTest::newRow("inline HTML is kept") << u"a <span title=\"q\">b</span>"_s
                                         << u"<p>a <span title=\"q\">b</span></p>\n"_s;
    QTest::newRow("comment is kept") << u"<!-- note -->"_s << u"<!-- note -->\n"_s;
    // A br tag written here would land inside the span tag and break it, so the hard break rule
    // must not reach into raw HTML.
    QTest::newRow("newline inside an inline tag stays a newline")
        << u"a <span\nclass=\"x\">b</span>"_s << u"<p>a <span\nclass=\"x\">b</span></p>\n"_s;
    QTest::newRow("script block is neutralised")
        << u"<script>alert(1)</script>"_s << u"&lt;script>alert(1)&lt;/script>\n"_s;
    // Names are compared without regard to case, but the output keeps the letters as typed.
    QTest::newRow("filter ignores letter case")
        << u"<SCRIPT src=x></SCRIPT>"_s << u"&lt;SCRIPT src=x>&lt;/SCRIPT>\n"_s;
    QTest::newRow("inline style is neutralised") << u"x <Style>p{}</sTyLe> y"_s
                                                 << u"<p>x &lt;Style>p{}&lt;/sTyLe> y</p>\n"_s;
    QTest::newRow("self-closing tag is neutralised") << u"<title/>"_s << u"&lt;title/>\n"_s;
    // A name may be ended by white space, a slash or a newline as well as by >. This row and those
    // for <title/> and iframe cover these endings.
    QTest::newRow("closing tag with white space is neutralised")
        << u"x </title >"_s << u"<p>x &lt;/title ></p>\n"_s;
    // The leading "x" makes this a paragraph, so the names are checked as inline HTML; other rows
    // check them in HTML blocks.
    QTest::newRow("every filtered name")
        << u"x <title> <textarea> <style> <xmp> <iframe> <noembed> <noframes> <script> <plaintext>"_s
        << u"<p>x &lt;title> &lt;textarea> &lt;style> &lt;xmp> &lt;iframe> &lt;noembed> "
           "&lt;noframes> &lt;script> &lt;plaintext></p>\n"_s;
    QTest::newRow("name followed by a newline inside a tag")
        << u"x <iframe\nsrc=\"a\"></iframe>"_s << u"<p>x &lt;iframe\nsrc=\"a\">&lt;/iframe></p>\n"_s;
    QTest::newRow("filtered tag inside an HTML block")
        << u"<div><script>x</script></div>"_s << u"<div>&lt;script>x&lt;/script></div>\n"_s;
    // A comparison of the beginning alone would catch these tags, so the character after the name
    // has to be checked too.
    QTest::newRow("names that only begin with a filtered name are kept")
        << u"x <scripts> <titles> <stylesheet>"_s << u"<p>x <scripts> <titles> <stylesheet></p>\n"_s;
    QTest::newRow("code span is escaped, not filtered") << u"`<script>`"_s
                                                        << u"<p><code>&lt;script&gt;</code></p>\n"_s;
}

void TestMarkdown::raw_html()
{
    verify_conversion();
}

// What the page keeps of a document's own script; the rest of each tag stays as written.
void TestMarkdown::no_script_survives_data()
{
    add_conversion_columns();
    // The attribute goes together with its value, but the white space before it stays, which
    // leaves the space in front of the >.
    QTest::newRow("handler of an image") << u"<img src=\"x.png\" onerror=\"alert(1)\">"_s
                                         << u"<img src=\"x.png\" >\n"_s;
    // In SRC=x ONERROR=alert(1) alt the spaces on both sides of the removed handler stay, hence
    // the two spaces. The onload follows a closing quote directly and leaves nothing behind.
    QTest::newRow("handlers in capitals, unquoted, with and without space")
        << u"<div><IMG SRC=x ONERROR=alert(1) alt=\"a\"onload='alert(2)'/></div>"_s
        << u"<div><IMG SRC=x  alt=\"a\"/></div>\n"_s;
    // Browsers accept a slash between a tag name and an attribute, so it has to separate them here
    // as well.
    QTest::newRow("handler after a slash") << u"<div><svg/onload=alert(1)></svg></div>"_s
                                           << u"<div><svg/></svg></div>\n"_s;
    QTest::newRow("handler of an inline tag") << u"a <b onclick=\"alert(1)\">b</b>"_s
                                              << u"<p>a <b >b</b></p>\n"_s;
    QTest::newRow("script link") << u"<a href=\"javascript:alert(1)\">x</a>"_s << u"<p><a >x</a></p>\n"_s;
    // The scheme is tested on the value as a browser would read it. References are decoded, then
    // leading spaces and control characters and the tab inside the word are ignored, which leaves
    // javascript:alert(1).
    QTest::newRow("script link behind references, spaces and a tab")
        << u"<a href=\" &#1;&#106;ava&Tab;script&colon;alert(1)\">x</a>"_s << u"<p><a >x</a></p>\n"_s;
    // In attributes browsers also decode numeric references that lack the semicolon: &#x6A is j
    // and &#97 is a, and the rest of the word follows.
    QTest::newRow("numeric references without semicolons")
        << u"<a href=&#x6A&#97vascript:alert(1)>x</a>"_s << u"<p><a >x</a></p>\n"_s;
    QTest::newRow("VBScript form action") << u"<form action=\"VBScript:x\"></form>"_s << u"<form ></form>\n"_s;
    // An animation can put any entry of this list into href, so an entry after a semicolon counts
    // like the first one, and the whole attribute is removed.
    QTest::newRow("script URL inside a list of values")
        << u"<div><svg><animate attributeName=\"href\" values=\"#a;javascript:alert(1)\"/></svg></div>"_s
        << u"<div><svg><animate attributeName=\"href\" /></svg></div>\n"_s;
    // The two tags are treated differently: the link loses its attribute, while the object tag
    // becomes text as a whole and may therefore keep its data attribute.
    QTest::newRow("data URL of a link and of an object")
        << u"<a href=\"data:text/html,x\">x</a><object data=\"data:text/html,x\"></object>"_s
        << u"<p><a >x</a>&lt;object data=\"data:text/html,x\">&lt;/object></p>\n"_s;
    QTest::newRow("data URL of an image is kept") << u"<img src=\"data:image/png;base64,iVBO\">"_s
                                                  << u"<img src=\"data:image/png;base64,iVBO\">\n"_s;
    // Only attribute names that begin with "on" are handlers; values such as "one" or "online" do
    // not matter. The end tag keeps its onclick because browsers ignore attributes there.
    QTest::newRow("harmless attributes and end tags are kept")
        << u"<div><a href=\"https://example.org/on\" title=\"one\" class=\"online\">x</a onclick=y></div>"_s
        << u"<div><a href=\"https://example.org/on\" title=\"one\" class=\"online\">x</a onclick=y></div>\n"_s;
    // A base tag would change where each relative link of the page leads, so it becomes text even
    // though it holds no script.
    QTest::newRow("base and noscript are neutralised")
        << u"<base href=\"https://example.org/\"><noscript>x</noscript>"_s
        << u"&lt;base href=\"https://example.org/\">&lt;noscript>x&lt;/noscript>\n"_s;
    QTest::newRow("a refresh, in a block and inline, is neutralised")
        << u"<meta http-equiv=\"refresh\" content=\"0; url=http://example.org/\">\n\na <META HTTP-EQUIV=refresh content=0>"_s
        << u"&lt;meta http-equiv=\"refresh\" content=\"0; url=http://example.org/\">\n<p>a &lt;META HTTP-EQUIV=refresh content=0></p>\n"_s;
    QTest::newRow("style sheets, objects and embedded content are neutralised")
        << u"<link rel=stylesheet href=\"http://example.org/a.css\"><object data=\"http://example.org/x\"></object><embed src=\"http://example.org/y\">"_s
        << u"<p>&lt;link rel=stylesheet href=\"http://example.org/a.css\">&lt;object data=\"http://example.org/x\">&lt;/object>&lt;embed src=\"http://example.org/y\"></p>\n"_s;
    QTest::newRow("names that only begin with meta, link or embed are kept")
        << u"<metadata>a</metadata><linkage>b</linkage><embedded>c</embedded>"_s
        << u"<p><metadata>a</metadata><linkage>b</linkage><embedded>c</embedded></p>\n"_s;
    // Five spellings of a style that loads an image: plain, with the CSS escape \52 for R, with a
    // comment inside the word, with the HTML reference &#117; for u, and with image-set, which
    // needs no url(). The whole attribute is dropped, not just the property concerned.
    QTest::newRow("a style that fetches is left out, however it is written")
        << u"<span style=\"background:url(http://example.org/a.png)\">a</span>"
           u"<span style=\"background:U\\52 L(http://x/)\">b</span>"
           u"<span style=\"background:u/**/rl(//x/)\">c</span>"
           u"<span style=\"background:&#117;rl(http://x/)\">d</span>"
           u"<span style=\"background-image:-webkit-image-set('http://x/' 1x)\">e</span>"_s
        << u"<p><span >a</span><span >b</span><span >c</span><span >d</span><span >e</span></p>\n"_s;
    QTest::newRow("a style that fetches nothing is kept")
        << u"<span style=\"color: red; font-family: 'curly'\">a</span>"_s
        << u"<p><span style=\"color: red; font-family: 'curly'\">a</span></p>\n"_s;
    // The name filter also looks inside attribute values, so the one in the title is changed.
    // <SCRIPT!x is kept because ! does not end a tag name; the end tag after it does match.
    QTest::newRow("filtered names inside another tag are neutralised, as GitHub does")
        << u"<div title=\"<script>\"><SCRIPT!x</SCRIPT></div>"_s
        << u"<div title=\"&lt;script>\"><SCRIPT!x&lt;/SCRIPT></div>\n"_s;
    QTest::newRow("script element with an attribute after a slash") << u"<script/x>alert(1)</script>"_s
                                                                    << u"&lt;script/x>alert(1)&lt;/script>\n"_s;
    // Hidden, as a browser hides it at the end of a page, and the next block stays a block.
    QTest::newRow("tag left open at the end of an HTML block is hidden")
        << u"<div\nonclick=\"alert(1)\"\n\n*a*"_s << u"<p><em>a</em></p>\n"_s;
    // The closed div stays and the text from the open span to the end of its block is dropped,
    // leaving the space between them. If the span were kept, its open quote would swallow the
    // markup that follows.
    QTest::newRow("tag left open after a closed one, in a quote")
        << u"> <div>x</div> <span title=\"a\n\n*a*"_s << u"<blockquote>\n<div>x</div> \n</blockquote>\n<p><em>a</em></p>\n"_s;
    // A browser reads each as a comment up to its first '>': it shows nothing, and runs nothing.
    QTest::newRow("declaration, processing instruction and CDATA are comments")
        << u"<div><!x onload=alert(1)> <?y> <![CDATA[z]]></div>"_s
        << u"<div><!x onload=alert(1)> <?y> <![CDATA[z]]></div>\n"_s;
    // In HTML content a browser ends the CDATA section at the first >, just after "a". The image
    // behind it is then live markup, so its handler has to go.
    QTest::newRow("declaration ends at its first '>', whatever follows")
        << u"<div><![CDATA[a>b<img src=x onerror=alert(1)>]]></div>"_s
        << u"<div><![CDATA[a>b<img src=x >]]></div>\n"_s;
    // The blank line ends the HTML block, so only "<?php echo" is hidden. The image begins a block
    // of its own and is filtered as usual.
    QTest::newRow("declaration that does not end is hidden to the block's end")
        << u"<div>\n<?php echo\n\n<img src=x onerror=alert(1)>"_s
        << u"<div>\n<img src=x >\n"_s;
    // Browsers treat <!--> as a complete, empty comment. What follows is therefore filtered as
    // markup, and the final --> is left as text.
    QTest::newRow("comment ends where a browser ends it")
        << u"<!--><img src=x onerror=alert(1)>-->"_s << u"<!--><img src=x >-->\n"_s;
    // The closing --> is written before the quote ends. Otherwise the comment would run on to the
    // --> inside the title and bring the image there to life. As it is, the title is a mere
    // attribute value and stays untouched.
    QTest::newRow("comment left open is closed")
        << u"> <!-- a\n\n<p title=\"--><img src=x onerror=alert(1)>\">"_s
        << u"<blockquote>\n<!-- a\n-->\n</blockquote>\n<p title=\"--><img src=x onerror=alert(1)>\">\n"_s;
    // Raw HTML loses the whole attribute, while a link written in Markdown keeps an empty href.
    // Its text and its title, as in the next row, are still shown.
    QTest::newRow("script link in Markdown") << u"[x](javascript:alert(1))"_s << u"<p><a href=\"\">x</a></p>\n"_s;
    QTest::newRow("script link in Markdown behind a reference")
        << u"[x](&#106;avascript:alert(1) \"t\")"_s << u"<p><a href=\"\" title=\"t\">x</a></p>\n"_s;
    QTest::newRow("script autolink") << u"<VBSCRIPT:msgbox>"_s
                                     << u"<p><a href=\"\">VBSCRIPT:msgbox</a></p>\n"_s;
    QTest::newRow("data link in Markdown") << u"[x](data:text/html,x)"_s << u"<p><a href=\"\">x</a></p>\n"_s;
    // An image from a data URL is only drawn, so it is allowed here as in raw HTML, whereas a link
    // with such an address is emptied.
    QTest::newRow("script and data images in Markdown")
        << u"![a](javascript:alert(1)) ![b](data:image/gif;base64,R0lG)"_s
        << u"<p><img src=\"\" alt=\"a\" /> <img src=\"data:image/gif;base64,R0lG\" alt=\"b\" /></p>\n"_s;
}

void TestMarkdown::no_script_survives()
{
    verify_conversion();
}

// CommonMark conformance examples with their reference HTML, each soft break
// written as a hard one.
void TestMarkdown::commonmark_examples_data()
{
    add_conversion_columns();
    // The first tab follows two spaces and reaches column four, which completes the indentation of
    // a code block. The later tabs are content and are not expanded.
    QTest::newRow("tabs inside indented code are kept")
        << u"  \tfoo\tbaz\t\tbim\n"_s << u"<pre><code>foo\tbaz\t\tbim\n</code></pre>\n"_s;
    QTest::newRow("indented rule continues a paragraph")
        << u"Foo\n    ***\n"_s << u"<p>Foo<br />\n***</p>\n"_s;
    QTest::newRow("setext headings") << u"Foo *bar*\n=========\n\nFoo *bar*\n---------\n"_s
                                     << u"<h1>Foo <em>bar</em></h1>\n<h2>Foo <em>bar</em></h2>\n"_s;
    QTest::newRow("unclosed fence") << u"```\n"_s << u"<pre><code></code></pre>\n"_s;
    // The blank line ends the HTML block although the pre element is still open, so _world_ is
    // parsed as Markdown. The </td> line then begins another HTML block and so ends the paragraph.
    QTest::newRow("HTML block ends at a blank line")
        << u"<table><tr><td>\n<pre>\n**Hello**,\n\n_world_.\n</pre>\n</td></tr></table>\n"_s
        << u"<table><tr><td>\n<pre>\n**Hello**,\n<p><em>world</em>.<br />\n</pre></p>\n</td></tr></table>\n"_s;
    QTest::newRow("link reference definition")
        << u"[foo]: /url \"title\"\n\n[foo]\n"_s << u"<p><a href=\"/url\" title=\"title\">foo</a></p>\n"_s;
    // White space in a label is collapsed before labels are compared, so the newline and two
    // spaces equal the single space in [Foo bar].
    QTest::newRow("multi-line reference label")
        << u"[Foo\n  bar]: /url\n\n[Baz][Foo bar]\n"_s << u"<p><a href=\"/url\">Baz</a></p>\n"_s;
    QTest::newRow("paragraph lines lose their indentation")
        << u"  aaa\n bbb\n"_s << u"<p>aaa<br />\nbbb</p>\n"_s;
    QTest::newRow("block quote with heading and lazy lines")
        << u"> # Foo\n> bar\n> baz\n"_s
        << u"<blockquote>\n<h1>Foo</h1>\n<p>bar<br />\nbaz</p>\n</blockquote>\n"_s;
    // One space after > belongs to the marker. The first line has five, which leaves the four that
    // make code; the other has four, which leaves three. The blank line without a > splits the
    // text into two quotes.
    QTest::newRow("code and paragraph in block quotes")
        << u">     code\n\n>    not code\n"_s
        << u"<blockquote>\n<pre><code>code\n</code></pre>\n</blockquote>\n"
           "<blockquote>\n<p>not code</p>\n</blockquote>\n"_s;
    QTest::newRow("empty list item") << u"*\n"_s << u"<ul>\n<li></li>\n</ul>\n"_s;
    // The marker "10) " is four characters wide, so an indentation of four puts the bullet inside
    // the item.
    QTest::newRow("sublist of an ordered item")
        << u"10) foo\n    - bar\n"_s
        << u"<ol start=\"10\">\n<li>foo\n<ul>\n<li>bar</li>\n</ul>\n</li>\n</ol>\n"_s;
    QTest::newRow("changing the delimiter starts a new list")
        << u"1. foo\n2. bar\n3) baz\n"_s
        << u"<ol>\n<li>foo</li>\n<li>bar</li>\n</ol>\n<ol start=\"3\">\n<li>baz</li>\n</ol>\n"_s;
    QTest::newRow("blank line between items makes the list loose")
        << u"- a\n- b\n\n- c\n"_s
        << u"<ul>\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n<li>\n<p>c</p>\n</li>\n</ul>\n"_s;
    QTest::newRow("backslash escapes")
        << u"\\!\\\"\\#\\$\\%\\&\\'\\(\\)\\*\\+\\,\\-\\.\\/\\:\\;\\<\\=\\>\\?\\@\\[\\\\\\]\\^\\_\\`\\{\\|\\}\\~\n"_s
        << u"<p>!&quot;#$%&amp;'()*+,-./:;&lt;=&gt;?@[\\]^_`{|}~</p>\n"_s;
    QTest::newRow("named entities")
        << u"&nbsp; &amp; &copy; &AElig; &Dcaron;\n&frac34; &HilbertSpace; &DifferentialD;\n"
           "&ClockwiseContourIntegral; &ngE;\n"_s
        << u"<p>\u00A0 &amp; © Æ Ď<br />\n¾ ℋ ⅆ<br />\n∲ ≧̸</p>\n"_s;
    // References in an info string are translated, and the class attribute holds the letters
    // themselves, unlike an address, where they would be percent-encoded.
    QTest::newRow("entities in an info string") << u"``` f&ouml;&ouml;\nfoo\n```\n"_s
                                                << u"<pre><code class=\"language-föö\">foo\n</code></pre>\n"_s;
    // The run of two backticks cannot close a span opened by one. A single space is taken off each
    // end of the content.
    QTest::newRow("code span keeps inner backticks") << u"` foo `` bar `\n"_s
                                                     << u"<p><code>foo `` bar</code></p>\n"_s;
    QTest::newRow("strong emphasis with inner underscores")
        << u"__foo__bar__baz__\n"_s << u"<p><strong>foo__bar__baz</strong></p>\n"_s;
    // The opening run has length 1 and the next one length 2. That second run could both open and
    // close, and the lengths add up to 3, so CommonMark forbids pairing them and ** opens strong
    // emphasis instead.
    QTest::newRow("rule of three in nested emphasis")
        << u"*foo**bar**baz*\n"_s << u"<p><em>foo<strong>bar</strong>baz</em></p>\n"_s;
    QTest::newRow("unmatched opener stays text") << u"*foo *bar baz*\n"_s
                                                 << u"<p>*foo <em>bar baz</em></p>\n"_s;
    // A link cannot contain another link, so with [foo](uri1) resolved the brackets around it stay
    // text. An image may contain links, and its description keeps only "foo" and those literal
    // characters.
    QTest::newRow("links nested in an image description")
        << u"![[[foo](uri1)](uri2)](uri3)\n"_s << u"<p><img src=\"uri3\" alt=\"[foo](uri2)\" /></p>\n"_s;
    QTest::newRow("reference image with a title")
        << u"![foo *bar*]\n\n[foo *bar*]: train.jpg \"train & tracks\"\n"_s
        << u"<p><img src=\"train.jpg\" alt=\"foo bar\" title=\"train &amp; tracks\" /></p>\n"_s;
    QTest::newRow("entity in a link destination") << u"[link](foo%20b&auml;)\n"_s
                                                  << u"<p><a href=\"foo%20b%C3%A4\">link</a></p>\n"_s;
    // "localhost" has the form of a URL scheme, which is why this is an autolink at all; the port
    // number is simply what follows the colon.
    QTest::newRow("autolink with a port") << u"<localhost:5001/foo>\n"_s
                                          << u"<p><a href=\"localhost:5001/foo\">localhost:5001/foo</a></p>\n"_s;
    QTest::newRow("raw HTML tag spanning lines") << u"<a  /><b2\ndata=\"foo\" >\n"_s
                                                 << u"<p><a  /><b2\ndata=\"foo\" ></p>\n"_s;
    QTest::newRow("invalid closing tag is text") << u"</a href=\"foo\">\n"_s
                                                 << u"<p>&lt;/a href=&quot;foo&quot;&gt;</p>\n"_s;
    QTest::newRow("numeric references") << u"&#35; &#1234; &#992; &#0;\n"_s
                                        << u"<p># Ӓ Ϡ \uFFFD</p>\n"_s;
    QTest::newRow("soft break with spaces around it") << u"foo \n baz\n"_s
                                                      << u"<p>foo<br />\nbaz</p>\n"_s;
}

void TestMarkdown::commonmark_examples()
{
    verify_conversion();
}

void TestMarkdown::invalid_characters_data()
{
    add_conversion_columns();
    // The _s literal takes its length from the array, so the embedded NUL is part of the string.
    // Each NUL has to come out as U+FFFD, whatever kind of block or span it stands in.
    QTest::newRow("NUL in text") << u"a\0b"_s << u"<p>a\uFFFDb</p>\n"_s;
    QTest::newRow("NUL at the end of the text") << u"a\0"_s << u"<p>a\uFFFD</p>\n"_s;
    QTest::newRow("NUL in a code span") << u"`a\0b`"_s << u"<p><code>a\uFFFDb</code></p>\n"_s;
    QTest::newRow("NUL in a code block") << u"    a\0b"_s << u"<pre><code>a\uFFFDb\n</code></pre>\n"_s;
    QTest::newRow("NUL in an HTML block") << u"<div>\0</div>"_s << u"<div>\uFFFD</div>\n"_s;
    // Here the replacement character is part of an address, so its three UTF-8 bytes EF BF BD are
    // percent-encoded.
    QTest::newRow("NUL in a link destination") << u"[a](/x\0y)"_s
                                               << u"<p><a href=\"/x%EF%BF%BDy\">a</a></p>\n"_s;
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    QTest::newRow("lone high surrogate") << QString(u"a" + high + u"b") << u"<p>a\uFFFDb</p>\n"_s;
    QTest::newRow("lone low surrogate at the end") << QString(u"a" + low) << u"<p>a\uFFFD</p>\n"_s;
    QTest::newRow("lone high surrogate at the end") << QString(u"a" + high) << u"<p>a\uFFFD</p>\n"_s;
    // Reversed halves form no pair, so each one is replaced by itself and the result has two
    // characters.
    QTest::newRow("surrogates in the wrong order") << QString(low + high) << u"<p>\uFFFD\uFFFD</p>\n"_s;
    QTest::newRow("surrogate pair is kept") << QString(high + low) << u"<p>😀</p>\n"_s;
}

void TestMarkdown::invalid_characters()
{
    verify_conversion();
}

// The converter's UTF-8 holds just the text's bytes, each lone surrogate the replacement
// character's three.
void TestMarkdown::utf8_of_the_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    QTest::newRow("one, two and three bytes") << u"a é 한"_s << u"a é 한"_s;
    QTest::newRow("a surrogate pair, four bytes") << QString(high + low + u"x"_s) << u"😀x"_s;
    QTest::newRow("lone surrogates inside") << QString(u"a"_s + high + u"b"_s + low + u"c"_s) << u"a\uFFFDb\uFFFDc"_s;
    QTest::newRow("a lone high surrogate at the end") << QString(u"가"_s + high) << u"가\uFFFD"_s;
    QTest::newRow("surrogates in the wrong order") << QString(low + high) << u"\uFFFD\uFFFD"_s;
    // Each repetition is 11 UTF-16 units and 18 bytes of UTF-8, so the result is 18,000 bytes. The
    // length of the QString gives no direct measure of the room needed.
    QTest::newRow("long text") << u"한글 text é😀"_s.repeated(1000) << u"한글 text é😀"_s.repeated(1000);
    QTest::newRow("empty") << QString() << QString();
}

void TestMarkdown::utf8_of_the_text()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::string utf8 = markdown_utf8(text);
    QCOMPARE(QByteArray::fromStdString(utf8), expected.toUtf8());
    // The room has to match the size exactly, so the size must be known before the string is
    // filled. Short results are the exception: a std::string never has less capacity than an empty
    // one, hence the maximum.
    QCOMPARE(utf8.capacity(), std::max<std::size_t>(utf8.size(), std::string().capacity()));
}

void TestMarkdown::large_documents_convert()
{
    // The section ends with a blank line, which closes its table before the next heading. Each
    // repetition therefore gives exactly one heading and one table, and the counts below show that
    // none was lost or merged.
    constexpr qsizetype SECTIONS = 40'000;
    const QString section = u"## 제목\n\n*강조* 문단 [링크](http://example.com/?a=1&b=2)\n둘째 줄\n\n"
                            "- 항목\n- [x] 완료\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\n"_s;
    const std::optional<QString> sections = convert_markdown(section.repeated(SECTIONS));
    QVERIFY(sections.has_value());
    QCOMPARE(sections->count(u"<h2>제목</h2>\n"), SECTIONS);
    QCOMPARE(sections->count(u"</table>\n"), SECTIONS);

    // One paragraph from 2,000,000 characters: the space at the end is dropped and the 8
    // characters of "<p></p>\n" are added, which makes 2,000,007.
    constexpr qsizetype WORDS = 400'000;
    const std::optional<QString> long_line = convert_markdown(u"word "_s.repeated(WORDS));
    QVERIFY(long_line.has_value());
    QCOMPARE(long_line->size(), u"<p></p>\n"_s.size() + 5 * WORDS - 1);
    // The size alone would not show whether the end of the text arrived intact.
    QVERIFY(long_line->endsWith(u" word</p>\n"));
}

// The converter writes into the memory of its last fragment once that is let go; a fragment
// still held keeps its bytes, also when the next one outgrows the room set aside for it.
void TestMarkdown::held_fragments_stay_as_they_were()
{
    MarkdownConverter converter;
    // Both fragments stay in scope to the end of the test, so the converter may not reuse their
    // memory for any later conversion.
    const std::optional<HtmlBody> heading = converter.convert(u"# 하나");
    const std::optional<HtmlBody> paragraph = converter.convert(u"둘째 *문단*\n\n셋째");
    QVERIFY(heading && paragraph);
    QCOMPARE(heading->html, QByteArray("<h1>하나</h1>\n"));
    QCOMPARE(paragraph->html, QByteArray("<p>둘째 <em>문단</em></p>\n<p>셋째</p>\n"));
    const QList<BodyBlock> paragraph_blocks = {{30, false, 0, 0}, {44, false, 2, 2}};
    QCOMPARE(paragraph->blocks, paragraph_blocks);

    constexpr qsizetype BRACKETS = 100'000;
    // Each < grows from one byte to four, so the fragment takes 400,008 bytes, far more than its
    // input. The fragment is let go at the end of a round, so the second round can write into the
    // memory of the first.
    for (int round = 0; round < 2; ++round) {
        const std::optional<HtmlBody> escaped = converter.convert(u"<"_s.repeated(BRACKETS));
        QVERIFY(escaped);
        QCOMPARE(escaped->html, "<p>" + QByteArray("&lt;").repeated(BRACKETS) + "</p>\n");
    }
    // Repeats the earlier comparison after the large conversions; a fragment sharing memory with
    // them would have changed by now.
    QCOMPARE(paragraph->html, QByteArray("<p>둘째 <em>문단</em></p>\n<p>셋째</p>\n"));
    QCOMPARE(paragraph->blocks, paragraph_blocks);
}

void TestMarkdown::parser_failure_gives_nothing()
{
    // An empty optional is the only sign of failure. The second call matters most: the piece of
    // paragraph already written must not be handed out as a result.
    QVERIFY(!render_html(failing_parse, "text").has_value());
    QVERIFY(!render_html(parse_failing_midway, "text").has_value());
}

void TestMarkdown::top_level_blocks_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("blocks"); // the fragment cut at each block's end; "raw: " marks raw HTML
    QTest::newRow("empty document") << QString() << QStringList();
    QTest::newRow("heading, paragraph, rule")
        << u"# 제목\n문단 *하나*\n둘\n\n---"_s
        << QStringList{u"<h1>제목</h1>\n"_s, u"<p>문단 <em>하나</em><br />\n둘</p>\n"_s, u"<hr />\n"_s};
    // Items, inner lists and inner paragraphs get no entry of their own; only the list and the
    // quote, which stand directly under the document, are counted.
    QTest::newRow("nested list and quote are one block each")
        << u"- 가\n  - 나\n\n  다\n\n> 인용\n>\n> - 항목\n"_s
        << QStringList{u"<ul>\n<li>\n<p>가</p>\n<ul>\n<li>나</li>\n</ul>\n<p>다</p>\n</li>\n</ul>\n"_s,
                       u"<blockquote>\n<p>인용</p>\n<ul>\n<li>항목</li>\n</ul>\n</blockquote>\n"_s};
    QTest::newRow("table and code")
        << u"| a | b |\n|---|--:|\n| 1 | 2 |\n\n```c\nx < y\n```\n    들여쓴 코드"_s
        << QStringList{u"<table>\n<thead>\n<tr>\n<th>a</th>\n<th align=\"right\">b</th>\n</tr>\n</thead>\n"
                       u"<tbody>\n<tr>\n<td>1</td>\n<td align=\"right\">2</td>\n</tr>\n</tbody>\n</table>\n"_s,
                       u"<pre><code class=\"language-c\">x &lt; y\n</code></pre>\n"_s,
                       u"<pre><code>들여쓴 코드\n</code></pre>\n"_s};
    QTest::newRow("raw HTML block between paragraphs")
        << u"앞\n\n<div>\n*안*\n</div>\n\n뒤"_s
        << QStringList{u"<p>앞</p>\n"_s, u"raw: <div>\n*안*\n</div>\n"_s, u"<p>뒤</p>\n"_s};
    // The blank line ends the raw block although its div is never closed, and the paragraph after
    // it is not marked as raw.
    QTest::newRow("unclosed raw HTML block")
        << u"<div>\n열린 채\n\n뒤"_s << QStringList{u"raw: <div>\n열린 채\n"_s, u"<p>뒤</p>\n"_s};
    // The mark is not limited to HTML blocks: a single inline tag anywhere within a paragraph or
    // list marks the whole top-level block.
    QTest::newRow("raw HTML inside a paragraph and a list")
        << u"a <b>b\n\n- <span>c</span>\n\n끝"_s
        << QStringList{u"raw: <p>a <b>b</p>\n"_s, u"raw: <ul>\n<li><span>c</span></li>\n</ul>\n"_s,
                       u"<p>끝</p>\n"_s};
    // In a description the tags are escaped into the alt text, so no raw HTML reaches the output
    // and the block stays unmarked.
    QTest::newRow("HTML in an image's description is text")
        << u"![<b>굵게</b>](a.png)"_s << QStringList{u"<p><img src=\"a.png\" alt=\"&lt;b&gt;굵게&lt;/b&gt;\" /></p>\n"_s};
    QTest::newRow("comment") << u"<!-- 주석 -->\n\n끝"_s << QStringList{u"raw: <!-- 주석 -->\n"_s, u"<p>끝</p>\n"_s};
}

// The blocks cover the fragment from its start to its end, one for each block directly under
// the document.
void TestMarkdown::top_level_blocks()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, blocks);
    // The converter is a temporary that is gone after this statement, while the fragment is read
    // to the end of the test, so the body has to stay valid without it.
    const std::optional<HtmlBody> body = MarkdownConverter().convert(markdown);
    QVERIFY(body);
    QStringList cut;
    qsizetype start = 0;
    // A block stores only its end, and its start is the end of the block before. The cut is made
    // on the bytes and decoded afterwards, since the same offsets in a QString would be wrong as
    // soon as Hangul occurs.
    for (const BodyBlock &block : body->blocks) {
        const QString html = QString::fromUtf8(body->html.mid(start, block.end - start));
        cut << (block.raw_html ? u"raw: "_s + html : html);
        start = block.end;
    }
    QCOMPARE(cut, blocks);
    // Catches output after the last block, which the list comparison would miss. For an empty
    // document both sides are 0.
    QCOMPARE(start, body->html.size());
}

void TestMarkdown::block_lines_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("lines"); // first-last of each top-level block, counted from 0
    QTest::newRow("empty document") << QString() << QString();
    QTest::newRow("blank lines around a paragraph belong to none") << u"\n\n가나\n다\n\n\n"_s << u"2-3"_s;
    QTest::newRow("heading, paragraph, rule") << u"# 제목\n문단\n둘\n\n---"_s << u"0-0 1-2 4-4"_s;
    QTest::newRow("setext heading with its underline") << u"제목\n둘째 줄\n===\n본문"_s << u"0-2 3-3"_s;
    QTest::newRow("setext heading whose text begins with #") << u"#5 번\n---\n\n끝"_s << u"0-1 3-3"_s;
    QTest::newRow("empty ATX heading") << u"#\n\n글"_s << u"0-0 2-2"_s;
    QTest::newRow("rules in a row and after a paragraph") << u"글\n***\n***\n\n---"_s << u"0-0 1-1 2-2 4-4"_s;
    QTest::newRow("fenced code with both fences") << u"앞\n\n```\n코드\n\n```\n뒤"_s << u"0-0 2-5 6-6"_s;
    QTest::newRow("fenced code with a language") << u"~~~python\nx\n~~~"_s << u"0-2"_s;
    QTest::newRow("fenced code beginning with blank lines") << u"글\n```\n\n\nx\n```"_s << u"0-0 1-5"_s;
    QTest::newRow("empty fenced code") << u"가\n\n```\n```\n\n나"_s << u"0-0 2-3 5-5"_s;
    // The open block runs to the end of the document, yet the blank line at its end is not
    // counted.
    QTest::newRow("fenced code left open to the end") << u"```\nx\n\n"_s << u"0-1"_s;
    QTest::newRow("indented code with a blank line") << u"    a\n\n    b\n\nc"_s << u"0-2 4-4"_s;
    QTest::newRow("table") << u"| 가 | 나 |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\n끝"_s << u"0-3 5-5"_s;
    // The front matter counts as one block with both of its markers, and the lines after it are
    // still numbered from the start of the document.
    QTest::newRow("front matter, its lines one block")
        << u"---\ntitle: 제주\ntags:\n  - 여행\n---\n# 첫날\n\n본문"_s << u"0-4 5-5 7-7"_s;
    QTest::newRow("front matter closed by ..., CR LF") << u"---\r\na: 1\r\n...\r\n\r\n글"_s << u"0-2 4-4"_s;
    QTest::newRow("table whose header and last row are empty") << u"| |\n|---|\n| x |\n| |\n\n끝"_s << u"0-3 5-5"_s;
    // No blank line separates these blocks: the heading and the fence each end the table above
    // them, so the ranges follow one another without a gap.
    QTest::newRow("table ended by a heading, as GitHub ends it")
        << u"| a |\n|---|\n| 1 |\n# 제목\n| b |\n|---|\n| 2 |\n```\n코드\n```"_s << u"0-2 3-3 4-6 7-9"_s;
    QTest::newRow("text under a table is its last row") << u"| a |\n|---|\n| 1 |\n글\n\n끝"_s << u"0-3 5-5"_s;
    QTest::newRow("table in a quote ended by a fence")
        << u"> | a |\n> |---|\n> | 1 |\n> ```\n> x\n> ```\n\n끝"_s << u"0-5 7-7"_s;
    QTest::newRow("heading and paragraph with no blank line") << u"# 가\n나\n## 다"_s << u"0-0 1-1 2-2"_s;
    QTest::newRow("list with an empty item") << u"- 가\n-\n- 다\n\n끝"_s << u"0-2 4-4"_s;
    QTest::newRow("item beginning on the line after its marker") << u"-\n  가\n\n끝"_s << u"0-1 3-3"_s;
    QTest::newRow("list of one empty item") << u"-\n\n끝"_s << u"0-0 2-2"_s;
    QTest::newRow("list ending with fenced code") << u"- 가\n  ```\n  x\n  ```\n\n끝"_s << u"0-3 5-5"_s;
    QTest::newRow("numbered list with a table in an item")
        << u"1. 가\n\n   | a |\n   |---|\n   | 1 |\n2. 나\n\n끝"_s << u"0-5 7-7"_s;
    QTest::newRow("quote holding fenced code that opens with a blank line")
        << u"글\n\n> ```\n>\n> x\n> ```\n끝"_s << u"0-0 2-5 6-6"_s;
    // Lines holding nothing but the > marker produce no output, but they belong to the quote and
    // widen its range to 0-2.
    QTest::newRow("quote with empty first and last lines") << u">\n> 인용\n>\n\n끝"_s << u"0-2 4-4"_s;
    QTest::newRow("raw HTML block") << u"<div>\n*x*\n</div>\n\n끝"_s << u"0-2 4-4"_s;
    QTest::newRow("image with and without a description")
        << u"![그림](a.png)\n\n![](b.png)\n\n- [ ] 할 일"_s << u"0-0 2-2 4-4"_s;
    QTest::newRow("link reference definition goes with the block before")
        << u"가\n\n[r]: /u\n\n나 [r]"_s << u"0-2 4-4"_s;
    QTest::newRow("CR LF and CR line ends") << u"a\r\n\r\nb\rc\r\r# d"_s << u"0-0 2-3 5-5"_s;
    // Both characters are replaced during conversion, and the replacement must not shift any line.
    QTest::newRow("lone surrogate and NUL change no line")
        << u"a"_s + QChar(0xD800) + u"\n\nb"_s + QChar(0) + u"c\n\n# d"_s << u"0-0 2-2 4-4"_s;
}

// Writes the ranges in the form used by the rows, such as "0-0 2-3", so that a failure shows all
// of them at once. A document without blocks gives an empty string.
void TestMarkdown::block_lines()
{
    QFETCH(QString, markdown);
    QFETCH(QString, lines);
    const std::optional<HtmlBody> body = MarkdownConverter().convert(markdown);
    QVERIFY(body);
    QStringList ranges;
    for (const BodyBlock &block : body->blocks)
        ranges << QString::number(block.first_line) + u'-' + QString::number(block.last_line);
    QCOMPARE(ranges.join(u' '), lines);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMarkdown)

#include "tst_markdown.moc"
