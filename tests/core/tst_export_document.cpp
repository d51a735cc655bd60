// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/document_file.h"
#include "file_support.h"
#include "rendering/export_document.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The exported page of an untitled document of a heading and a paragraph, byte for byte
// as the browser gets it.
const QString REFERENCE_PAGE = QStringLiteral(TOLVANE_TEST_DATA "/exported_page.html");
// Both constants must stand in the reference page exactly as written here, since expected_page()
// finds the places to change by searching for them.
const QString REFERENCE_TITLE = u"제목 없음"_s;
const QString REFERENCE_BODY = u"<h1>제목</h1>\n<p>본문</p>\n"_s;

// Lets a data row write an untitled document as a null string, as a column of plain strings has no
// other way to say "no path".
std::optional<QString> path_or_none(const QString &path)
{
    return path.isNull() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

// The stored page serves twice: one test compares it byte for byte, and others compare against
// copies with the title and body swapped, so template changes have to be made in the stored page
// as well. It is loaded once in initTestCase(), and Qt Test runs none of the tests if that fails.
class TestExportDocument final : public QObject
{
    Q_OBJECT

    QString reference; // the reference page, as text

    // The reference page with another title and another body in their places.
    QString expected_page(const QString &title, const QString &body) const
    {
        // Searching with the tag in front finds the title inside its element and not the same
        // words elsewhere; the tag's length is then added to point at the title itself.
        const QString title_start = u"<title>"_s;
        const qsizetype title_at = reference.indexOf(title_start + REFERENCE_TITLE) + title_start.size();
        const qsizetype body_at = reference.indexOf(REFERENCE_BODY);
        // Both offsets were measured in the unchanged page. The body comes later in the page, so
        // it is replaced first; the other order would shift body_at whenever the new title has
        // another length.
        return QString(reference)
            .replace(body_at, REFERENCE_BODY.size(), body)
            .replace(title_at, REFERENCE_TITLE.size(), title);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        reference = QString::fromUtf8(read_bytes(REFERENCE_PAGE));
        // Without this check a failed search would give -1, and expected_page() would write over
        // the wrong part of the page: for the title, -1 + 7 is offset 6.
        QVERIFY2(reference.contains(u"<title>"_s + REFERENCE_TITLE + u"</title>"_s) && reference.contains(REFERENCE_BODY),
                 qPrintable(REFERENCE_PAGE + u" is missing or holds another document"_s));
    }

    void writes_the_reference_page()
    {
        const QByteArray page = encode_document(fill_export_template(REFERENCE_TITLE, REFERENCE_BODY), u"\n");
        QCOMPARE(page, read_bytes(REFERENCE_PAGE));
    }

    void names_from_the_document_path_data()
    {
        QTest::addColumn<QString>("current_file"); // null for an untitled document
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("export_name");
        // The two names are independent here: the export name is not made from the shown title.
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
        // All three dots are leading ones, so there is no extension to drop and ".html" is added
        // whole, which makes four dots in a row.
        QTest::newRow("only dots") << u"/x/..."_s << u"..."_s << u"....html"_s;
        // What follows the last dot is empty, but the dot still goes, so the result has one dot
        // and not two.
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
        // Together with the next row this rules out filling the places one after the other:
        // whichever text went in first would have its own {title} or {body} filled by the second
        // step. The %1 does the same for QString::arg().
        QTest::newRow("braces and places in the body stay as they are")
            << u"a.md"_s << u"<p>{title} {body} {{x}} {0} %1 }{</p>\n"_s << u"a.md"_s;
        QTest::newRow("places in the title stay as they are")
            << u"{body}{title}.md"_s << u"<p>x</p>\n"_s << u"{body}{title}.md"_s;
        QTest::newRow("ampersand in the title is escaped")
            << u"R&D.md"_s << u"<p>R&amp;D</p>\n"_s << u"R&amp;D.md"_s;
        QTest::newRow("markup in the title is escaped")
            << u"</title><script>x</script>.md"_s << u"<p>x</p>\n"_s
            << u"&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;.md"_s;
        // Inside an element's text only the ampersand and the angle brackets need escaping, so
        // quotes are expected unchanged.
        QTest::newRow("quotes in the title stay") << u"\"it's\".md"_s << u"<p>x</p>\n"_s << u"\"it's\".md"_s;
        QTest::newRow("body is not escaped")
            << u"b.md"_s << u"<pre><code>a &lt; b\n</code></pre>\n<script>&</script>"_s << u"b.md"_s;
    }

    void fills_the_template()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, title_element_text);
        // The title column goes in raw and the third column holds its escaped form, so the
        // escaping is checked against text written by hand.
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
        // The body's own last line break is followed by the template's, which is why an empty line
        // stands before the closing body tag.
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
        // With CR LF, a line feed that had missed its carriage return would raise the right-hand
        // count only. With LF both sides count the same thing.
        QCOMPARE(bytes.count(separator.toUtf8()), bytes.count('\n'));
        // The title given above as UTF-8, three bytes for each of its two syllables.
        QVERIFY(bytes.contains("<title>\xec\xa0\x9c\xeb\xaa\xa9</title>"));
    }
};

QTEST_GUILESS_MAIN(TestExportDocument)
#include "tst_export_document.moc"
