// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/document_file.h"
#include "rendering/export_document.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The exported page around its title and its body, written out in full.
const QString PAGE_BEFORE_TITLE = uR"page(<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<title>)page"_s;

const QString PAGE_BETWEEN = uR"page(</title>
<style>
  body { font-family: 'Malgun Gothic','맑은 고딕',-apple-system,sans-serif;
         max-width: 820px; margin: 40px auto; padding: 0 20px;
         line-height: 1.7; color: #222; }
  h1,h2,h3,h4 { border-bottom: 1px solid #eee; padding-bottom: 6px;
                margin-top: 1.5em; color: #1a4480; }
  strong, b { color: #1a4480; }
  h1 { font-size: 2em; }
  code { background:#f4f4f4; padding:2px 5px; border-radius:3px;
         font-family: Consolas, 'D2Coding', monospace; font-size: 0.92em; }
  pre { background:#f6f8fa; padding:12px 16px; border-radius:6px;
        overflow-x:auto; border: 1px solid #e1e4e8; }
  pre code { background: transparent; padding: 0; }
  blockquote { border-left: 4px solid #dfe2e5; margin: 0;
               padding: 0 16px; color: #6a737d; }
  table { border-collapse: collapse; margin: 12px 0; }
  th, td { border: 1px solid #dfe2e5; padding: 8px 14px; }
  th { background: #f6f8fa; }
  img { max-width: 100%; }
  a { color: #0366d6; }
  hr { border: none; border-top: 1px solid #eee; margin: 2em 0; }
  @media print {
    body { max-width: none; margin: 0; padding: 20px; font-size: 11pt; }
    .no-print { display: none; }
  }
  .no-print { position: fixed; top: 10px; right: 10px;
              background: #0366d6; color: white; border: none;
              padding: 8px 16px; border-radius: 4px; cursor: pointer; }
</style>
</head>
<body>
<button class="no-print" onclick="window.print()">인쇄 / PDF로 저장</button>
)page"_s;

const QString PAGE_AFTER_BODY = u"\n</body>\n</html>\n"_s;

QString expected_page(const QString &title, const QString &body)
{
    return PAGE_BEFORE_TITLE + title + PAGE_BETWEEN + body + PAGE_AFTER_BODY;
}

std::optional<QString> path_or_none(const QString &path)
{
    return path.isNull() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

class TestExportDocument final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void names_from_the_document_path_data()
    {
        QTest::addColumn<QString>("current_file"); // null for an untitled document
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("export_name");
        QTest::newRow("untitled") << QString() << u"제목 없음"_s << u"document.html"_s;
        QTest::newRow("one extension") << u"/home/u/메모.md"_s << u"메모.md"_s << u"메모.html"_s;
        QTest::newRow("two dots: only the last one starts the extension")
            << u"/home/u/plan.final.md"_s << u"plan.final.md"_s << u"plan.final.html"_s;
        QTest::newRow("no dot") << u"/home/u/README"_s << u"README"_s << u"README.html"_s;
        QTest::newRow("dot in a folder, none in the name")
            << u"/home/u/v2.0/README"_s << u"README"_s << u"README.html"_s;
        QTest::newRow("backslash separates components")
            << u"C:\\Users\\u\\docs.old\\notes.md"_s << u"notes.md"_s << u"notes.html"_s;
        QTest::newRow("mixed separators") << u"C:\\Users/u\\a.txt"_s << u"a.txt"_s << u"a.html"_s;
        QTest::newRow("leading dot begins no extension") << u"/home/u/.bashrc"_s << u".bashrc"_s << u".bashrc.html"_s;
        QTest::newRow("leading dots, then an extension") << u"..notes.md"_s << u"..notes.md"_s << u"..notes.html"_s;
        QTest::newRow("only dots") << u"/x/..."_s << u"..."_s << u"....html"_s;
        QTest::newRow("trailing dot is an empty extension") << u"/x/draft."_s << u"draft."_s << u"draft.html"_s;
        QTest::newRow("bare file name") << u"plan.md"_s << u"plan.md"_s << u"plan.html"_s;
    }

    void names_from_the_document_path()
    {
        QFETCH(QString, current_file);
        QFETCH(QString, title);
        QFETCH(QString, export_name);
        QCOMPARE(document_name(path_or_none(current_file)), title);
        QCOMPARE(default_export_name(path_or_none(current_file)), export_name);
    }

    void fills_the_template_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title_element_text");
        QTest::newRow("untitled")
            << u"제목 없음"_s << u"<h1>제목</h1>\n<p>본문</p>\n"_s << u"제목 없음"_s;
        QTest::newRow("empty body leaves an empty line") << u"README"_s << QString() << u"README"_s;
        QTest::newRow("braces and places in the body stay as they are")
            << u"a.md"_s << u"<p>{title} {body} {{x}} {0} %1 }{</p>\n"_s << u"a.md"_s;
        QTest::newRow("places in the title stay as they are")
            << u"{body}{title}.md"_s << u"<p>x</p>\n"_s << u"{body}{title}.md"_s;
        QTest::newRow("ampersand in the title is escaped")
            << u"R&D.md"_s << u"<p>R&amp;D</p>\n"_s << u"R&amp;D.md"_s;
        QTest::newRow("markup in the title is escaped")
            << u"</title><script>x</script>.md"_s << u"<p>x</p>\n"_s
            << u"&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;.md"_s;
        QTest::newRow("quotes in the title stay") << u"\"it's\".md"_s << u"<p>x</p>\n"_s << u"\"it's\".md"_s;
        QTest::newRow("body is not escaped")
            << u"b.md"_s << u"<pre><code>a &lt; b\n</code></pre>\n<script>&</script>"_s << u"b.md"_s;
    }

    void fills_the_template()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, title_element_text);
        QCOMPARE(fill_export_template(title, body), expected_page(title_element_text, body));
    }

    void empty_body_page_ends_with_an_empty_line()
    {
        QVERIFY(fill_export_template(u"x"_s, QString())
                    .endsWith(u"인쇄 / PDF로 저장</button>\n\n</body>\n</html>\n"_s));
    }

    // Every line break of the page, the template's and the body's, takes the separator.
    void page_bytes_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("LF") << u"\n"_s << QByteArray("</button>\n<p>a<br>\nb</p>\n\n</body>\n</html>\n");
        QTest::newRow("CR LF")
            << u"\r\n"_s << QByteArray("</button>\r\n<p>a<br>\r\nb</p>\r\n\r\n</body>\r\n</html>\r\n");
    }

    void page_bytes()
    {
        QFETCH(QString, separator);
        QFETCH(QByteArray, tail);
        const QByteArray bytes = encode_document(fill_export_template(u"제목"_s, u"<p>a<br>\nb</p>\n"_s), separator);
        QVERIFY(bytes.startsWith(QByteArray("<!DOCTYPE html>" + separator.toUtf8() + "<html lang=\"ko\">")));
        QVERIFY(bytes.endsWith(tail));
        QCOMPARE(bytes.count(separator.toUtf8()), bytes.count('\n'));
        QVERIFY(bytes.contains("<title>\xec\xa0\x9c\xeb\xaa\xa9</title>"));
    }
};

QTEST_GUILESS_MAIN(TestExportDocument)
#include "tst_export_document.moc"
