// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/document_images.h"

#include "fifo_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Encodes a small red image with Qt's own writer for the named format, so callers get a complete
// image instead of a hand-written header. For a format Qt cannot write the array stays empty, and
// a comparison with an image type then fails.
QByteArray encoded_image(const char *format)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes, so bytes must be declared first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Succeeds only if every byte was accepted. The file is closed as the function returns, so the
// data is out of Qt's write buffer before a caller reads it back. An existing file is replaced.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Slots ending in _data fill the rows for the slot of the same name without the ending, which then
// runs once per row; the remaining tests run once.
class TestDocumentImages final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard locations at separate test folders, so nothing reaches the
    // user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void images_are_told_by_their_content_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("PNG") << encoded_image("PNG") << QByteArray("image/png");
        QTest::newRow("JPEG") << encoded_image("JPEG") << QByteArray("image/jpeg");
        // The length is given because the literal holds zero bytes: built from the pointer alone,
        // the array would stop after 7 bytes instead of 10.
        QTest::newRow("GIF") << QByteArray("GIF89a\x03\x00\x02\x00", 10) << QByteArray("image/gif");
        // RIFF is a container shared by several formats, so the type hangs on the tag at offset 8:
        // WEBP here, WAVE in the row further down that must give no type.
        QTest::newRow("WebP") << QByteArray("RIFF\x1a\x00\x00\x00WEBPVP8L", 16) << QByteArray("image/webp");
        QTest::newRow("SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << QByteArray("image/svg+xml");
        QTest::newRow("SVG after a declaration, a comment and a document type")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE svg>\n<svg>")
            << QByteArray("image/svg+xml");
        // An empty type is the answer for whatever is not recognised as an image.
        QTest::newRow("text") << QByteArray("just some text\n") << QByteArray();
        // The root element decides: an svg element inside a page does not make the page an image.
        QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html><html><svg></svg>") << QByteArray();
        QTest::newRow("element that only begins like svg") << QByteArray("<svgx>") << QByteArray();
        QTest::newRow("RIFF that is no WebP") << QByteArray("RIFF\x1a\x00\x00\x00WAVEfmt ", 16) << QByteArray();
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }

    void images_are_told_by_their_content()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, type);
        QCOMPARE(image_type_of(head), type);
    }

    // Regular files inside the bounds, links followed: the home folder for a document in it,
    // else the document's own folder.
    void only_files_within_the_bounds_are_found()
    {
        // Two separate temporary folders, so that neither lies inside the other; both are removed
        // when the test returns.
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QVERIFY(home.isValid() && elsewhere.isValid());
        const QString folder = home.filePath(u"notes/doc"_s);
        QVERIFY(QDir().mkpath(folder + u"/images"_s));
        QVERIFY(write_file(folder + u"/images/a.png"_s, encoded_image("PNG")));
        // Above the document's folder yet inside home, so it is found only when the bounds are the
        // wider home folder.
        QVERIFY(write_file(home.filePath(u"notes/beside.png"_s), encoded_image("PNG")));
        QVERIFY(write_file(elsewhere.filePath(u"far.png"_s), encoded_image("PNG")));
        QVERIFY(QFile::link(home.filePath(u"notes/beside.png"_s), folder + u"/linked-in.png"_s));
        QVERIFY(QFile::link(elsewhere.filePath(u"far.png"_s), folder + u"/linked-out.png"_s));
        // A device is no regular file, and reading this one would never come to an end.
        QVERIFY(QFile::link(u"/dev/zero"_s, folder + u"/zero.png"_s));

        const QString bounds = image_bounds(folder, home.path());
        // The bounds are a canonical path because the temporary folder may itself be reached
        // through a link; compared unresolved, files inside could seem to lie outside.
        QCOMPARE(bounds, QFileInfo(home.path()).canonicalFilePath());
        QCOMPARE(image_file_within(bounds, folder + u"/images/a.png"_s), folder + u"/images/a.png"_s);
        QCOMPARE(image_file_within(bounds, home.filePath(u"notes/beside.png"_s)), home.filePath(u"notes/beside.png"_s));
        // Links are resolved only to decide; the path handed back is the one asked for, not the
        // link's target.
        QCOMPARE(image_file_within(bounds, folder + u"/linked-in.png"_s), folder + u"/linked-in.png"_s);
        // The link itself lies inside the bounds, but its target does not, and the target counts.
        QCOMPARE(image_file_within(bounds, folder + u"/linked-out.png"_s), std::nullopt);
        QCOMPARE(image_file_within(bounds, elsewhere.filePath(u"far.png"_s)), std::nullopt);
        QCOMPARE(image_file_within(bounds, folder + u"/images"_s), std::nullopt);
        QCOMPARE(image_file_within(bounds, folder + u"/zero.png"_s), std::nullopt);
        QCOMPARE(image_file_within(bounds, folder + u"/missing.png"_s), std::nullopt);

        // A document outside the home folder shows what its own folder holds.
        const QString outside_bounds = image_bounds(elsewhere.path(), home.path());
        QCOMPARE(outside_bounds, QFileInfo(elsewhere.path()).canonicalFilePath());
        QCOMPARE(image_file_within(outside_bounds, elsewhere.filePath(u"far.png"_s)), elsewhere.filePath(u"far.png"_s));
        QCOMPARE(image_file_within(outside_bounds, home.filePath(u"notes/beside.png"_s)), std::nullopt);
        // A home folder that is the root gives no wider bounds.
        QCOMPARE(image_bounds(folder, u"/"_s), QFileInfo(folder).canonicalFilePath());
        // A document without a folder gets empty bounds, and the next check shows that empty
        // bounds admit no file instead of admitting all.
        QCOMPARE(image_bounds(QString(), home.path()), QString());
        QCOMPARE(image_file_within(QString(), folder + u"/images/a.png"_s), std::nullopt);
    }

    void url_paths_name_files_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("url_path");
        QTest::addColumn<QString>("file"); // empty for none
        QTest::newRow("the page's own path") << u"/home/kim/notes"_s << u"/view-1/home/kim/notes/"_s
                                             << u"/home/kim/notes/"_s;
        QTest::newRow("beside the document") << u"/home/kim/notes"_s << u"/view-1/home/kim/notes/b.md"_s
                                             << u"/home/kim/notes/b.md"_s;
        // This is what a link to ../a.png becomes once resolved against /view-1/home/kim/notes/:
        // one folder is dropped, and removing the /view-1 prefix leaves the file's path.
        QTest::newRow("resolved above the document") << u"/home/kim/notes"_s << u"/view-1/home/kim/a.png"_s
                                                     << u"/home/kim/a.png"_s;
        // An absolute link replaces the whole path of the page, prefix included, so what arrives
        // is already the file's path.
        QTest::newRow("written absolute") << u"/home/kim/notes"_s << u"/srv/doc.md"_s << u"/srv/doc.md"_s;
        QTest::newRow("relative in an untitled document") << QString() << u"/view-1/b.md"_s << QString();
        QTest::newRow("absolute in an untitled document") << QString() << u"/srv/doc.md"_s << u"/srv/doc.md"_s;
    }

    void url_paths_name_files()
    {
        QFETCH(QString, folder);
        QFETCH(QString, url_path);
        QFETCH(QString, file);
        // The closing slash matters, because resolving a relative link drops everything after the
        // last slash: without it b.md would become /view-1/home/kim/b.md and lose the notes
        // folder.
        QCOMPARE(page_url_path(u"view-1"_s, folder), folder.isEmpty() ? u"/view-1/"_s : u"/view-1"_s + folder + u'/');
        QCOMPARE(file_of_url_path(u"view-1"_s, folder, url_path).value_or(QString()), file);
    }

    void an_image_is_read_whole_or_not_at_all()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray png = encoded_image("PNG");
        QVERIFY(write_file(folder.filePath(u"a.png"_s), png));
        // The name promises a PNG but the content does not, and the content decides.
        QVERIFY(write_file(folder.filePath(u"text.png"_s), "not an image"));
        QFile large(folder.filePath(u"large.png"_s));
        // Begins as a valid PNG and is then stretched to one byte over the limit, so its size
        // alone must get it refused.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.write(png) == png.size() && large.resize(MAX_IMAGE_BYTES + 1));
        large.close();
        // The pipe is given the bytes of a proper PNG, so it has to be refused for what it is and
        // not for what it holds.
        const FifoWithWriter fifo(folder.filePath(u"fifo.png"_s), png);
        QVERIFY(fifo.made());

        const std::optional<DocumentImage> image = read_document_image(folder.path(), folder.filePath(u"a.png"_s));
        QVERIFY(image);
        QCOMPARE(image->file, folder.filePath(u"a.png"_s));
        QCOMPARE(image->type, "image/png");
        QCOMPARE(image->bytes, png);
        // The loop has no data rows to name the failing case, so the file name goes into the
        // failure message.
        for (const QString &name : {u"text.png"_s, u"large.png"_s, u"fifo.png"_s, u"missing.png"_s})
            QVERIFY2(!read_document_image(folder.path(), folder.filePath(name)), qPrintable(name));
    }
};

// Encoding and inspecting images needs no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestDocumentImages)

#include "tst_document_images.moc"
