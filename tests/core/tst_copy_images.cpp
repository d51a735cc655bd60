// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/copy_images.h"
#include "rendering/markdown.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks two functions used when a document's HTML is copied: readdress_images, which passes image
// addresses in the HTML through a callback, and image_address_for_copy, which rewrites an address
// so that it still names the same file from the copy's folder. Qt Test runs a _data slot first and
// then calls the slot of the same name once per row. Rows that call render_markdown while the
// table is built need the parser that initTestCase loads before them.
class TestCopyImages final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps standard locations away from the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        // A failure here stops the whole run, since the rows built with render_markdown would be
        // meaningless without the parser.
        QVERIFY2(load_markdown_parser(&error), qPrintable(error));
    }

    // Every img element's src is found, however the HTML writes it; nothing else is touched.
    void image_addresses_are_found_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("readdressed"); // each address given back in brackets
        // The space in the address is already %20 when the callback sees it, so the brackets
        // enclose the encoded form.
        QTest::newRow("the converter's image")
            << render_markdown(u"![그림](<a b.png> \"제목\")"_s)
            << u"<p><img src=\"[a%20b.png]\" alt=\"그림\" title=\"제목\" /></p>\n"_s;
        QTest::newRow("single quotes and capitals") << u"<IMG alt=x SRC='p.png'>"_s << u"<IMG alt=x SRC=\"[p.png]\">"_s;
        // An unquoted value runs up to white space or the closing bracket, so the slash belongs to
        // the address and is not a self-closing mark.
        QTest::newRow("unquoted and self-closed") << u"<img src=p.png/>"_s << u"<img src=\"[p.png/]\">"_s;
        // The callback gets ../x&y.png with its references decoded. The ampersand must be escaped
        // again on the way back, or the HTML would change meaning.
        QTest::newRow("character references read and written back")
            << u"<img src=\"&#46;&#x2E;/x&amp;y.png\">"_s << u"<img src=\"[../x&amp;y.png]\">"_s;
        // The value ends with the input. A closing quote is added, but no closing bracket.
        QTest::newRow("a quote left open at the end") << u"<img src=\"a.png"_s << u"<img src=\"[a.png]\""_s;
        QTest::newRow("a tag left open at the end") << u"<img"_s << u"<img"_s;
        QTest::newRow("only the first src") << u"<img src=\"a.png\" src=\"b.png\">"_s
                                            << u"<img src=\"[a.png]\" src=\"b.png\">"_s;
        QTest::newRow("other elements and attributes") << u"<a href=\"a.png\">x</a><imgs src=\"a.png\"><img data-src=\"a.png\">"_s
                                                       << u"<a href=\"a.png\">x</a><imgs src=\"a.png\"><img data-src=\"a.png\">"_s;
        QTest::newRow("an image in code stays text") << render_markdown(u"`<img src=\"a.png\">`"_s)
                                                     << render_markdown(u"`<img src=\"a.png\">`"_s);
    }

    void image_addresses_are_found()
    {
        QFETCH(QString, body);
        QFETCH(QString, readdressed);
        // The brackets make each call visible: an address that was skipped stays bare, and one
        // handled twice would have two pairs.
        QCOMPARE(readdress_images(body, [](const QString &address) -> std::optional<QString> { return u"["_s + address + u"]"_s; }), readdressed);
    }

    void addresses_name_the_same_file_from_the_copy_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("copy_folder"); // relative to the temporary folder; "(print)" for none
        QTest::addColumn<QString>("expected");    // "{root}" for the temporary folder; empty for unchanged
        QTest::newRow("beside the document") << u"images/a.png"_s << u"notes"_s << QString();
        QTest::newRow("into a sibling folder") << u"images/a.png"_s << u"out"_s << u"../notes/images/a.png"_s;
        QTest::newRow("into a folder below") << u"images/a.png"_s << u"notes/html"_s << u"../images/a.png"_s;
        // From notes the address means {root}/shared/a.png, and from notes/html that takes two
        // steps up.
        QTest::newRow("an image above the document") << u"../shared/a.png"_s << u"notes/html"_s
                                                     << u"../../shared/a.png"_s;
        QTest::newRow("Hangul and spaces") << u"%EA%B7%B8%EB%A6%BC%20%ED%8C%8C%EC%9D%BC.png"_s << u"out"_s
                                           << u"../notes/%EA%B7%B8%EB%A6%BC%20%ED%8C%8C%EC%9D%BC.png"_s;
        QTest::newRow("a query and a fragment kept") << u"a.svg?v=2#part"_s << u"out"_s << u"../notes/a.svg?v=2#part"_s;
        QTest::newRow("printed") << u"images/a.png"_s << u"(print)"_s << u"file://{root}/notes/images/a.png"_s;
        QTest::newRow("printed, above the document") << u"../a%20b.png"_s << u"(print)"_s << u"file://{root}/a%20b.png"_s;
        QTest::newRow("web image") << u"https://example.org/a.png"_s << u"out"_s << QString();
        QTest::newRow("data image") << u"data:image/png;base64,AAAA"_s << u"(print)"_s << QString();
        QTest::newRow("absolute path") << u"/srv/a.png"_s << u"out"_s << QString();
        QTest::newRow("fragment alone") << u"#x"_s << u"out"_s << QString();
    }

    void addresses_name_the_same_file_from_the_copy()
    {
        QFETCH(QString, address);
        QFETCH(QString, copy_folder);
        QFETCH(QString, expected);
        QTemporaryDir root;
        // Only the folders are made, never the images, so the expected addresses cannot depend on
        // the image files existing.
        QVERIFY(QDir().mkpath(root.filePath(u"notes/html"_s)) && QDir().mkpath(root.filePath(u"out"_s)));
        const std::optional<QString> folder =
            copy_folder == u"(print)"_s ? std::nullopt : std::optional(root.filePath(copy_folder));
        const std::optional<QString> copied = image_address_for_copy(address, root.filePath(u"notes"_s), folder);
        const QString root_url_path = QUrl::fromLocalFile(root.path()).toString(QUrl::FullyEncoded).sliced(7);
        // No result counts as an empty string here, which is how rows with an empty expectation
        // state that the address stays as it is.
        QCOMPARE(copied.value_or(QString()), QString(expected).replace(u"{root}"_s, root_url_path));
    }

    void an_untitled_document_names_no_file()
    {
        // With no document folder a relative address has nothing to start from, so there is no
        // result, whether or not the copy has a folder.
        QCOMPARE(image_address_for_copy(u"a.png"_s, QString(), u"/tmp"_s), std::nullopt);
        QCOMPARE(image_address_for_copy(u"a.png"_s, QString(), std::nullopt), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestCopyImages)
#include "tst_copy_images.moc"
