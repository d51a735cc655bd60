// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/document_file.h"

#include "file_support.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Checks how documents are decoded, read and written, and which path is proposed for saving.
// Decoding tries UTF-8 first and then CP949, turns line ends into LF, and on failure gives the
// message built here, with the offset at which each encoding gave up. Writing produces UTF-8 with
// the chosen line separator, and a failed write must leave the folder and any earlier file as they
// were. Expected system errors come from a probe QFile opened on the same path, so they follow the
// platform's wording.
QString undecodable(int utf8_offset, int cp949_offset)
{
    return u"UTF-8도 CP949도 아닌 바이트가 있습니다 (UTF-8은 바이트 위치 %1, CP949는 바이트 위치 %2)"_s
        .arg(utf8_offset)
        .arg(cp949_offset);
}

} // namespace

class TestDocumentFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void decodes_data();
    void decodes();
    void rejects_data();
    void rejects();
    void round_trip_data();
    void round_trip();
    void save_as_starts_where_the_document_is_data();
    void save_as_starts_where_the_document_is();
    void read_failure_data();
    void read_failure();
    void failed_write_creates_nothing_data();
    void failed_write_creates_nothing();
    void failed_write_keeps_previous_file();
    void read_only_file_not_replaced();
    void symlink_written_through();

private:
    // One folder for the whole run, so files left by one row are still there for the next. Tests
    // that compare a complete folder listing make a folder of their own instead.
    QTemporaryDir m_dir;
};

void TestDocumentFile::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestDocumentFile::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("LF kept") << "a\nb\n"_ba << u"a\nb\n"_s;
    QTest::newRow("CR LF becomes LF") << "a\r\nb\r\n"_ba << u"a\nb\n"_s;
    QTest::newRow("lone CR becomes LF") << "a\rb\r"_ba << u"a\nb\n"_s;
    QTest::newRow("mixed line ends") << "a\r\nb\rc\nd"_ba << u"a\nb\nc\nd"_s;
    // The first CR stands alone and the second belongs to the LF after it, so the three bytes give
    // two breaks, not one or three.
    QTest::newRow("CR before CR LF gives two breaks") << "a\r\r\nb"_ba << u"a\n\nb"_s;
    QTest::newRow("no final line break added") << "a\nb"_ba << u"a\nb"_s;
    // The mark stays in the text as a character, which lets a later save write it back.
    QTest::newRow("byte-order mark kept as U+FEFF")
        << "\xEF\xBB\xBF# \xEC\xA0\x9C\xEB\xAA\xA9"_ba << u"\uFEFF# 제목"_s;
    // The _ba and _s suffixes take the literal's full length, so the text after the NUL is part of
    // both values.
    QTest::newRow("NUL byte kept") << "a\0b"_ba << u"a\0b"_s;
    // CP949 would also accept these two bytes, as a single different character. UTF-8 has to be
    // tried first for this result.
    QTest::newRow("valid in both encodings read as UTF-8") << "\xC3\xA9"_ba << u"é"_s;
    QTest::newRow("CP949 Korean") << "\xC7\xD1\xB1\xDB\r\n"_ba << u"한글\n"_s;
    QTest::newRow("CP949 extended syllable") << "\x8C\x63\xB9\xE6"_ba << u"똠방"_s;
    QTest::newRow("CP949 keeps ASCII backslash, tilde and DEL")
        << "\xC7\xD1 \\ ~ \x7F"_ba << u"한 \\ ~ \x7F"_s;
    // UTF-8 forbids this longer spelling of a slash, so a strict decoder refuses it and the bytes
    // fall through to CP949, where they form a syllable.
    QTest::newRow("overlong UTF-8 form read as CP949") << "\xC0\xAF"_ba << u"유"_s;
}

void TestDocumentFile::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QString error;
    const std::optional<QString> decoded = decode_document(bytes, &error);
    QVERIFY2(decoded, qPrintable(error));
    QCOMPARE(*decoded, text);
}

void TestDocumentFile::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("UTF-16 with byte-order mark") << "\xFF\xFE#\0 \0"_ba << undecodable(0, 1);
    // Three ASCII bytes come first, so both offsets are 3. UTF-8 does not allow surrogates to be
    // encoded.
    QTest::newRow("encoded surrogate") << "ok \xED\xA0\x80"_ba << undecodable(3, 3);
    QTest::newRow("sequence cut off at the end") << "ok \xE2\x82"_ba << undecodable(3, 3);
    // In UTF-8 the first byte needs a continuation byte that D1 is not, hence 0. CP949 reads the
    // first two bytes as one syllable and stops at the lone third, hence 2.
    QTest::newRow("lone lead byte after a syllable") << "\xC7\xD1\xC7"_ba << undecodable(0, 2);
    QTest::newRow("file of one lone lead byte") << "\x81"_ba << undecodable(0, 0);
    // Two syllables of two bytes and the line break fill offsets 0 to 4. The offset reported is
    // that of the pair's first byte, 5, not of the 0x41 that spoils it.
    QTest::newRow("bad pair deep in a CP949 file")
        << "\xC7\xD1\xB1\xDB\n\xC7\x41"_ba << undecodable(0, 5);
    // Two syllables of three bytes and a space come before the bad byte, which gives 7. CP949
    // already fails on the first pair.
    QTest::newRow("bad byte deep in a UTF-8 file")
        << "\xED\x95\x9C\xEA\xB8\x80 \xFF"_ba << undecodable(7, 0);
}

void TestDocumentFile::rejects()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    QString description;
    QVERIFY(!decode_document(bytes, &description));
    QCOMPARE(description, error);
}

void TestDocumentFile::round_trip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("line_separator");
    QTest::addColumn<QByteArray>("written");

    const QString lf = u"\n"_s;
    const QString crlf = u"\r\n"_s;
    QTest::newRow("LF file kept") << "a\nb\n"_ba << lf << "a\nb\n"_ba;
    QTest::newRow("LF file written with CR LF") << "a\nb\n"_ba << crlf << "a\r\nb\r\n"_ba;
    QTest::newRow("CR LF file written with LF") << "a\r\nb\r\n"_ba << lf << "a\nb\n"_ba;
    QTest::newRow("CR LF file kept with CR LF") << "a\r\nb\r\n"_ba << crlf << "a\r\nb\r\n"_ba;
    QTest::newRow("CR-only file written with CR LF") << "a\rb\r"_ba << crlf << "a\r\nb\r\n"_ba;
    // The three kinds of line end are all LF in the decoded text, so the save cannot tell them
    // apart and writes one separator throughout.
    QTest::newRow("mixed line ends made uniform") << "a\r\nb\rc\nd"_ba << crlf
                                                  << "a\r\nb\r\nc\r\nd"_ba;
    QTest::newRow("no final line break") << "a\r\nb"_ba << crlf << "a\r\nb"_ba;
    QTest::newRow("byte-order mark written back") << "\xEF\xBB\xBFx\n"_ba << crlf
                                                  << "\xEF\xBB\xBFx\r\n"_ba;
    QTest::newRow("CP949 Korean saved as UTF-8") << "\xC7\xD1\xB1\xDB\n"_ba << lf
                                                 << "\xED\x95\x9C\xEA\xB8\x80\n"_ba;
    QTest::newRow("empty file") << QByteArray() << crlf << QByteArray();
    // The literal is split before the b because a hex escape takes in every hex digit that
    // follows, and b is one. The separator is a character of its own and must not be treated as a
    // line end.
    QTest::newRow("paragraph separator kept") << "a\xE2\x80\xA9" "b\r\n"_ba << lf << "a\xE2\x80\xA9" "b\n"_ba;
    QTest::newRow("line separator kept") << "a\xE2\x80\xA8" "b\n"_ba << crlf << "a\xE2\x80\xA8" "b\r\n"_ba;
}

void TestDocumentFile::round_trip()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, line_separator);
    QFETCH(QByteArray, written);

    const QString path = m_dir.filePath(u"round_trip.md"_s);
    // Each row overwrites the same path, so the file holds exactly this row's bytes before it is
    // read.
    QVERIFY(write_bytes(path, file));
    const DocumentRead read = read_document(path);
    QVERIFY2(read.text, qPrintable(read.error));
    QByteArray written_digest;
    const std::optional<QString> error = write_document(path, *read.text, line_separator, &written_digest);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(read_bytes(path), written);
    // A window knows its own save by the digest it finds when it reads the file again.
    QCOMPARE(read_document(path).digest, written_digest);
    // The digests must differ whenever the bytes do, even if the text is the same. A CR LF file
    // saved with LF decodes to equal text but needs a new digest.
    QCOMPARE(read.digest == written_digest, file == written);
}

void TestDocumentFile::save_as_starts_where_the_document_is_data()
{
    QTest::addColumn<QString>("current_file"); // empty for an untitled document
    QTest::addColumn<QString>("last_document"); // empty for none
    QTest::addColumn<QString>("proposed");      // {dir} for the test's folder, {home} for the home folder

    QTest::newRow("the document's own path") << u"{dir}/글.md"_s << u"/elsewhere/a.md"_s << u"{dir}/글.md"_s;
    // Only the folder of the last document has to exist. The document itself is never created
    // here.
    QTest::newRow("untitled, beside the last document")
        << QString() << u"{dir}/지난 글.md"_s << u"{dir}/제목 없음.md"_s;
    QTest::newRow("untitled, the last document's folder gone")
        << QString() << u"{dir}/gone/a.md"_s << u"{home}/제목 없음.md"_s;
    QTest::newRow("untitled, nothing opened yet") << QString() << QString() << u"{home}/제목 없음.md"_s;
}

void TestDocumentFile::save_as_starts_where_the_document_is()
{
    QFETCH(QString, current_file);
    QFETCH(QString, last_document);
    QFETCH(QString, proposed);
    // This folder is never created, so the proposal must fall back to it without requiring that it
    // exists.
    const QString home = m_dir.filePath(u"home"_s);
    // Takes its argument by value because replace changes the string in place.
    const auto placed = [&](QString path) { return path.replace(u"{dir}"_s, m_dir.path()).replace(u"{home}"_s, home); };
    const auto optional = [&](const QString &path) {
        return path.isEmpty() ? std::nullopt : std::optional(placed(path));
    };
    QCOMPARE(save_as_proposal(optional(current_file), optional(last_document), home), placed(proposed));
}

void TestDocumentFile::read_failure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error"); // the platform's when empty

    QTest::newRow("missing file") << u"missing.md"_s << QString();
    QTest::newRow("folder") << u"folder.md"_s << u"일반 파일이 아니라 폴더입니다"_s;
}

void TestDocumentFile::read_failure()
{
    QFETCH(QString, name);
    QFETCH(QString, error);

    // Unlike mkdir, mkpath also succeeds when the folder is already there, as it is from the
    // second row on.
    QVERIFY(QDir(m_dir.path()).mkpath(u"folder.md"_s));
    const QString path = m_dir.filePath(name);
    const DocumentRead read = read_document(path);
    QCOMPARE(read.text, std::nullopt);
    QFile probe(path);
    QVERIFY(!probe.open(QIODevice::ReadOnly));
    // A folder gets the program's own message. For a missing file the error must match what QFile
    // itself reports.
    QCOMPARE(read.error, error.isEmpty() ? probe.errorString() : error);
}

void TestDocumentFile::failed_write_creates_nothing_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("parent is a regular file") << u"plain.txt/doc.md"_s;
    QTest::newRow("missing folder") << u"missing/doc.md"_s;
    QTest::newRow("path is a folder") << u"folder.md"_s;
}

void TestDocumentFile::failed_write_creates_nothing()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    QVERIFY(write_bytes(dir.filePath(u"plain.txt"_s), "plain"_ba));
    QVERIFY(QDir(dir.path()).mkdir(u"folder.md"_s));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show up
    // in the comparison after the write.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

    const std::optional<QString> error = write_document(dir.filePath(name), u"text"_s);
    QVERIFY(error);
    QVERIFY(!error->isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QCOMPARE(read_bytes(dir.filePath(u"plain.txt"_s)), "plain"_ba);
}

void TestDocumentFile::failed_write_keeps_previous_file()
{
#ifdef Q_OS_UNIX
    // A file size limit makes the write itself fail, after the file was opened; root has
    // no way past it.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.md"_s);
    QVERIFY(write_bytes(path, "previous\r\ncontent\r\n"_ba));

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again. The 19 bytes already in
    // the file fit in 64, while the 4096 to be written do not.
    small.rlim_cur = 64;
    // By default this signal ends the process. Ignored, it lets the write return an error that can
    // be checked.
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    const bool limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
    const std::optional<QString> error = write_document(path, QString(4096, u'x'));
    // The limit and the handler are put back before any check, because a failing QVERIFY returns
    // at once and would leave them in force for later tests and for the test log.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);

    QVERIFY(limited);
    QVERIFY(error);
    QVERIFY(!error->isEmpty());
    // The old bytes would be lost if the file were emptied before the new content had been written
    // in full.
    QCOMPARE(read_bytes(path), "previous\r\ncontent\r\n"_ba);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"doc.md"_s});
#else
    QSKIP("needs a file size limit to make a write fail");
#endif
}

void TestDocumentFile::read_only_file_not_replaced()
{
#ifdef Q_OS_UNIX
    // Permission bits do not hold root back, so neither the write nor the probe below would fail.
    if (geteuid() == 0)
        QSKIP("root may write to a read-only file");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.md"_s);
    QVERIFY(write_bytes(path, "previous"_ba));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    // The folder is still writable, so putting a new file in its place would work on Unix. The
    // write must be refused all the same.
    const std::optional<QString> error = write_document(path, u"new"_s);
    QFile probe(path);
    // Append keeps the probe from emptying the file if opening should succeed after all.
    QVERIFY(!probe.open(QIODevice::WriteOnly | QIODevice::Append));
    QVERIFY(error);
    QCOMPARE(*error, probe.errorString());
    QCOMPARE(read_bytes(path), "previous"_ba);
    QVERIFY(!QFileInfo(path).isWritable());
}

void TestDocumentFile::symlink_written_through()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links are made with QFile::link on Unix only");
#endif
    QTemporaryDir dir;
    const QString target = dir.filePath(u"target.md"_s);
    const QString link = dir.filePath(u"link.md"_s);
    QVERIFY(write_bytes(target, "old"_ba));
    QVERIFY(QFile::link(target, link));

    const std::optional<QString> error = write_document(link, u"new\n"_s, u"\n");
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    // Renaming a new file onto the link's path would turn the link into a regular file and leave
    // the target with its old content. This check and the next rule out both.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(read_bytes(target), "new\n"_ba);
}

QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_document_file.moc"
