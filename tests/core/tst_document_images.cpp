// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/document_images.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks that an image's type is told from its first bytes and that a relative path leads to an
// image only below a given folder. The type test runs over rows of bytes and expected types, an
// empty type meaning that the bytes are no known image. PNG and JPEG rows are encoded here from a
// small picture, while the others are written out by hand. The path test lays out files and links
// in a temporary folder and expects either the joined path or std::nullopt.
QByteArray encoded_image(const char *format)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A short write counts as a failure too. The file is closed when it goes out of scope, so the
// bytes are flushed before the caller looks at the path.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestDocumentImages final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void images_are_told_by_their_content_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("PNG") << encoded_image("PNG") << QByteArray("image/png");
        QTest::newRow("JPEG") << encoded_image("JPEG") << QByteArray("image/jpeg");
        // The length is given because the bytes hold zeros, at which a plain C string would end: 6
        // letters and 4 bytes make 10.
        QTest::newRow("GIF") << QByteArray("GIF89a\x03\x00\x02\x00", 10) << QByteArray("image/gif");
        QTest::newRow("WebP") << QByteArray("RIFF\x1a\x00\x00\x00WEBPVP8L", 16) << QByteArray("image/webp");
        QTest::newRow("SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << QByteArray("image/svg+xml");
        // The bytes also start with a UTF-8 byte order mark, so four things have to be passed over
        // before the svg element decides.
        QTest::newRow("SVG after a declaration, a comment and a document type")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE svg>\n<svg>")
            << QByteArray("image/svg+xml");
        QTest::newRow("text") << QByteArray("just some text\n") << QByteArray();
        QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html><html><svg></svg>") << QByteArray();
        QTest::newRow("element that only begins like svg") << QByteArray("<svgx>") << QByteArray();
        // Shares its first 8 bytes with the WebP row, so only the letters after them can tell the
        // two apart.
        QTest::newRow("RIFF that is no WebP") << QByteArray("RIFF\x1a\x00\x00\x00WAVEfmt ", 16) << QByteArray();
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }

    void images_are_told_by_their_content()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, type);
        QCOMPARE(image_type_of(head), type);
    }

    // Paths of plain names below the folder that name regular files, links followed.
    void only_files_below_the_folder_are_found()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(u"doc"_s);
        QVERIFY(QDir().mkpath(folder + u"/images"_s));
        QVERIFY(write_file(folder + u"/images/a.png"_s, encoded_image("PNG")));
        QVERIFY(write_file(root.filePath(u"outside.png"_s), encoded_image("PNG")));
        // The target lies outside the folder, yet the link is accepted below and the path returned
        // is the link's own, not the target's.
        QVERIFY(QFile::link(root.filePath(u"outside.png"_s), folder + u"/linked.png"_s));
        // A device that exists and opens but is no regular file; reading it would never come to an
        // end.
        QVERIFY(QFile::link(u"/dev/zero"_s, folder + u"/zero.png"_s));

        QCOMPARE(image_file_in(folder, u"images/a.png"_s), folder + u"/images/a.png"_s);
        QCOMPARE(image_file_in(folder, u"linked.png"_s), folder + u"/linked.png"_s);
        QCOMPARE(image_file_in(folder, u"../outside.png"_s), std::nullopt);
        // This path would lead back to an existing file inside the folder. It is refused for its
        // ".." alone, as the next one is for its ".".
        QCOMPARE(image_file_in(folder, u"images/../images/a.png"_s), std::nullopt);
        QCOMPARE(image_file_in(folder, u"./images/a.png"_s), std::nullopt);
        QCOMPARE(image_file_in(folder, u"images"_s), std::nullopt);
        QCOMPARE(image_file_in(folder, u"zero.png"_s), std::nullopt);
        QCOMPARE(image_file_in(folder, u"missing.png"_s), std::nullopt);
        QCOMPARE(image_file_in(QString(), u"images/a.png"_s), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDocumentImages)

#include "tst_document_images.moc"
