// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "html_tree.h"
#include "rendering/markdown.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// GitHub's converter with its extensions, raw HTML kept; nothing when it is missing.
QString github_html(const QString &markdown)
{
    // An empty string comes back when the program cannot be started. The caller looks for the
    // program first, so an empty result is not compared as if it were GitHub's.
    QProcess cmark;
    // Each extension needs its own "-e", since the converter parses plain CommonMark until told
    // otherwise. Without "--unsafe" it would put a placeholder comment where raw HTML stood.
    cmark.start(u"cmark-gfm"_s, {u"--unsafe"_s, u"-e"_s, u"autolink"_s, u"-e"_s, u"strikethrough"_s,
                                 u"-e"_s, u"table"_s, u"-e"_s, u"tagfilter"_s});
    if (!cmark.waitForStarted())
        return {};
    cmark.write(markdown.toUtf8());
    // The converter reads its input to the end, so the channel must be closed after the write.
    // Left open, the program would go on waiting for more text and the wait below would run into
    // its timeout.
    cmark.closeWriteChannel();
    cmark.waitForFinished();
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

} // namespace

// Two tables pin exact HTML for chosen cases, one where links must appear and one where text must
// stay unlinked. The random test then compares whole documents with GitHub's converter, for
// combinations the tables do not list.
class TestAutolinks final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves the writable standard paths to separate test folders, so a run leaves
        // the user's own files alone. It has to be set before anything asks for such a path.
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        // The parser is loaded once, before any row renders. If this fails, Qt Test runs none of
        // the test functions, and the error text tells why.
        QVERIFY2(load_markdown_parser(&error), qPrintable(error));
    }

    void links_data()
    {
        // The column names and types must match the QFETCH lines in links(), which runs once for
        // each row.
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        QTest::newRow("www. goes to http://")
            << u"www.example.com 참고"_s << u"<p><a href=\"http://www.example.com\">www.example.com</a> 참고</p>\n"_s;
        QTest::newRow("a URL after a quote, its closing quote left out")
            << u"Default: \"https://example.org/\""_s
            << u"<p>Default: &quot;<a href=\"https://example.org/\">https://example.org/</a>&quot;</p>\n"_s;
        QTest::newRow("www. after a quote is text") << u"'www.example.com'"_s << u"<p>'www.example.com'</p>\n"_s;
        // The space inside the angle brackets keeps this from being a Markdown autolink, so '<' is
        // plain text and comes out escaped.
        QTest::newRow("a URL after a letter or '<' is text")
            << u"xhttp://a.org <https://b.org c>"_s << u"<p>xhttp://a.org &lt;https://b.org c&gt;</p>\n"_s;
        QTest::newRow("a host without a dot, with a port")
            << u"http://localhost:9876/"_s << u"<p><a href=\"http://localhost:9876/\">http://localhost:9876/</a></p>\n"_s;
        QTest::newRow("trailing punctuation and ';' are left out")
            << u"https://a.org/x?, www.b.org; ftp://c.org/d."_s
            << u"<p><a href=\"https://a.org/x\">https://a.org/x</a>?, <a href=\"http://www.b.org\">www.b.org</a>; "
               "<a href=\"ftp://c.org/d\">ftp://c.org/d</a>.</p>\n"_s;
        // The first URL runs up to "x_(y))", with one '(' and two ')'. The last ')' has no partner
        // and goes back to the text, while the one after 'y' stays in the link.
        QTest::newRow("a ')' that closes no '(' is left out")
            << u"(www.a.org/x_(y)) (https://b.org)"_s
            << u"<p>(<a href=\"http://www.a.org/x_(y)\">www.a.org/x_(y)</a>) (<a href=\"https://b.org\">https://b.org</a>)</p>\n"_s;
        // "&hl;" only has the shape of a character reference, yet it is cut off all the same. The
        // text left behind has its '&' escaped.
        QTest::newRow("a character reference at the end is left out")
            << u"www.a.org/?q=1&hl;"_s << u"<p><a href=\"http://www.a.org/?q=1\">www.a.org/?q=1</a>&amp;hl;</p>\n"_s;
        QTest::newRow("'<' ends a URL") << u"www.a.org/he<lp"_s << u"<p><a href=\"http://www.a.org/he\">www.a.org/he</a>&lt;lp</p>\n"_s;
        // Only the address is percent-encoded, from the UTF-8 bytes: 에 gives EC 97 90 and 서 gives
        // EC 84 9C. The visible text keeps the Korean letters.
        QTest::newRow("a Korean word after a URL is in it, as on GitHub")
            << u"https://a.org에서"_s << u"<p><a href=\"https://a.org%EC%97%90%EC%84%9C\">https://a.org에서</a></p>\n"_s;
        // Only the last two labels count. "a_b" and "d_e" are second from the end and spoil the
        // domain, while "f_g" is third from the end and does no harm.
        QTest::newRow("an underscore in the last labels is no domain")
            << u"www.a_b.org www.c.d_e.org www.f_g.h.org"_s
            << u"<p>www.a_b.org www.c.d_e.org <a href=\"http://www.f_g.h.org\">www.f_g.h.org</a></p>\n"_s;
        QTest::newRow("after '*', '_', '~' and '(' in emphasis")
            << u"*www.a.org* _https://b.org_ ~~www.c.org~~"_s
            << u"<p><em><a href=\"http://www.a.org\">www.a.org</a></em> <em><a href=\"https://b.org\">https://b.org</a></em> "
               "<del><a href=\"http://www.c.org\">www.c.org</a></del></p>\n"_s;
        QTest::newRow("addresses, not a version; after a second '@' the rest")
            << u"kim@example.co.kr, name@1.2.3 a@b@c.org a.b-c_d@a.b-"_s
            << u"<p><a href=\"mailto:kim@example.co.kr\">kim@example.co.kr</a>, name@1.2.3 a@<a href=\"mailto:b@c.org\">b@c.org</a> a.b-c_d@a.b-</p>\n"_s;
        // An xmpp: address may have one part after a slash, so "/g" is linked and "/h" is not.
        QTest::newRow("mailto: and xmpp: in the link")
            << u"mailto:a@b.org xmpp:c@d.org/home@x. xmpp:e@f.org/g/h"_s
            << u"<p><a href=\"mailto:a@b.org\">mailto:a@b.org</a> <a href=\"xmpp:c@d.org/home@x\">xmpp:c@d.org/home@x</a>. "
               "<a href=\"xmpp:e@f.org/g\">xmpp:e@f.org/g</a>/h</p>\n"_s;
        QTest::newRow("a '&' in a URL is a character reference in the page")
            << u"https://a.org/?x=1&y=2"_s << u"<p><a href=\"https://a.org/?x=1&amp;y=2\">https://a.org/?x=1&amp;y=2</a></p>\n"_s;
        // A single newline inside a paragraph is rendered as a break, and the word after it still
        // counts as standing at the start of a line.
        QTest::newRow("at the start of a line in a quote, a cell and after a break")
            << u">www.a.org\n\n|www.b.org|\n|---|\n\nx\nwww.c.org"_s
            << u"<blockquote>\n<p><a href=\"http://www.a.org\">www.a.org</a></p>\n</blockquote>\n"
               "<table>\n<thead>\n<tr>\n<th><a href=\"http://www.b.org\">www.b.org</a></th>\n</tr>\n</thead>\n</table>\n"
               "<p>x<br />\n<a href=\"http://www.c.org\">www.c.org</a></p>\n"_s;
        QTest::newRow("in a heading and a task item")
            << u"# www.a.org\n- [ ] https://b.org"_s
            << u"<h1><a href=\"http://www.a.org\">www.a.org</a></h1>\n<ul>\n<li class=\"task-list-item\"><input type=\"checkbox\" "
               "class=\"task-list-item-checkbox\" disabled> <a href=\"https://b.org\">https://b.org</a></li>\n</ul>\n"_s;
    }

    void links()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        // The strings are compared exactly, so attribute order, escaping and the final newline
        // matter too.
        QCOMPARE(render_markdown(markdown), html);
    }

    // Code, links, images and raw HTML keep their text as it is.
    void nothing_is_linked_inside_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        QTest::newRow("code span") << u"`www.a.org`"_s << u"<p><code>www.a.org</code></p>\n"_s;
        QTest::newRow("fenced code") << u"```\nhttps://a.org\n```"_s << u"<pre><code>https://a.org\n</code></pre>\n"_s;
        QTest::newRow("a link's text") << u"[https://a.org 보기](https://b.org)"_s
                                       << u"<p><a href=\"https://b.org\">https://a.org 보기</a></p>\n"_s;
        // Markdown itself makes this link; the row checks that no second one is nested in it.
        QTest::newRow("an angle-bracket autolink") << u"<https://a.org>"_s
                                                   << u"<p><a href=\"https://a.org\">https://a.org</a></p>\n"_s;
        QTest::newRow("an image's description") << u"![www.a.org](p.png)"_s
                                                << u"<p><img src=\"p.png\" alt=\"www.a.org\" /></p>\n"_s;
        QTest::newRow("raw HTML's attributes") << u"<span title=\"https://a.org\">x</span>"_s
                                               << u"<p><span title=\"https://a.org\">x</span></p>\n"_s;
        // Linking stops at the raw opening tag and resumes after the closing one, within the same
        // paragraph.
        QTest::newRow("a raw <a> element, but after it")
            << u"<a href=\"x\">see https://a.org</a> https://b.org"_s
            << u"<p><a href=\"x\">see https://a.org</a> <a href=\"https://b.org\">https://b.org</a></p>\n"_s;
        // The open tag is passed through without being closed, but its effect on linking must not
        // reach the next paragraph.
        QTest::newRow("a raw <a> left open ends with its paragraph")
            << u"<a href=\"x\">https://a.org\n\nhttps://b.org"_s
            << u"<p><a href=\"x\">https://a.org</p>\n<p><a href=\"https://b.org\">https://b.org</a></p>\n"_s;
    }

    void nothing_is_linked_inside()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QCOMPARE(render_markdown(markdown), html);
    }

    // Words that GitHub may link, each apart from the next, as writers put them: GitHub's own
    // converter and ours must make the same links of them.
    void random_documents_link_as_github_does()
    {
        // Without the program there is nothing to compare with, so only this test is skipped and
        // the tables above still count.
        if (QStandardPaths::findExecutable(u"cmark-gfm"_s).isEmpty())
            QSKIP("cmark-gfm is not installed");
        // The last entries are breaks and block markers, which spread the words over paragraphs,
        // quotes and lists.
        const QStringList words = {
            u"www.example.com"_s, u"(www.a.org)"_s, u"https://ko.wikipedia.org/wiki/제주"_s,
            u"(http://localhost:9876/),"_s, u"\"https://example.org/\""_s, u"*www.x.com*"_s,
            u"_https://a.b/c_"_s, u"~~www.b.kr~~"_s, u"**https://x.y/z**."_s, u"name@mail.example."_s,
            u"foo.bar@a.b.c,"_s, u"mailto:a@b.co"_s, u"xmpp:u@h.org"_s, u"https://q.r/s?t=u&v=w;"_s,
            u"www.g.com/a_(b)"_s, u"http://a.b/c))"_s, u"www.a.org."_s, u"(www.a_b.com)"_s,
            u"www.x.y/he<lp"_s, u"name@1.2.3"_s, u"'www.q.com'"_s, u"<https://a.b>"_s,
            u"`https://code.x`"_s, u"[https://l.x](https://t.y)"_s, u"![http://i.x](i.png)"_s,
            u"https://a.b/?q&hl;"_s, u"https://a.b:8080/x#y"_s, u"ftp://e.f/g"_s, u"user@host"_s,
            u"a@b.c_"_s, u"https://한국.kr/경로"_s, u"**굵게**"_s, u"한글"_s, u"1.2.3"_s, u"?"_s, u"\n"_s,
            u"\n\n"_s, u"> "_s, u"- "_s,
        };
        // The fixed seed gives the same 300 documents on every run, so a failure can be repeated.
        // Adding, removing or reordering words changes the documents.
        QRandomGenerator random(36);
        for (int document = 0; document < 300; ++document) {
            QString markdown;
            // The upper bound is excluded: a document has 2 to 13 words.
            const int count = random.bounded(2, 14);
            for (int i = 0; i < count; ++i)
                markdown += u' ' + words[random.bounded(words.size())];
            // Both sides go through html_tree, so trees are compared and not the raw output. The
            // first difference ends the test.
            QCOMPARE(html_tree(render_markdown(markdown)), html_tree(github_html(markdown)));
        }
    }
};

// No window is needed, but QProcess relies on the core application that this main creates.
QTEST_GUILESS_MAIN(TestAutolinks)

#include "tst_autolinks.moc"
