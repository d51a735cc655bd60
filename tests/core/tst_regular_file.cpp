// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading and replacing files that are not what a document file usually is: FIFOs, devices,
// folders, files too large to hold, files of another owner or marked read-only, and names
// that are not UTF-8 on disk.
#include "documents/document_file.h"
#include "documents/regular_file.h"

#include "fifo_support.h"
#include "file_support.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString FIFO = u"일반 파일이 아니라 이름 있는 파이프(FIFO)입니다"_s;
const QString DEVICE = u"일반 파일이 아니라 문자 장치입니다"_s;
const QString FOLDER = u"일반 파일이 아니라 폴더입니다"_s;

struct stat status_of(const QString &path)
{
    struct stat status {};
    (void)::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Makes a file under a path of raw bytes.
bool touch_raw(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

// The one entry of a folder, as the command line and dropped URLs decode its name; Qt's
// listings leave out names that are not UTF-8.
QString only_entry(const QString &folder)
{
    DIR *entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries)
        return {};
    QString found;
    while (const dirent *entry = ::readdir(entries)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            found = QDir(folder).filePath(QFile::decodeName(entry->d_name));
    }
    ::closedir(entries);
    return found;
}

} // namespace

class TestRegularFile final : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder.isValid());
    }

    void only_a_regular_file_is_read_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target"); // made a link to, when given
        QTest::addColumn<QString>("error");

        QTest::newRow("FIFO, with a writer waiting") << u"pipe.md"_s << QString() << FIFO;
        QTest::newRow("folder") << u"folder.md"_s << QString() << FOLDER;
        QTest::newRow("device") << u"/dev/null"_s << QString() << DEVICE;
        QTest::newRow("link to an endless device") << u"zero.md"_s << u"/dev/zero"_s << DEVICE;
        QTest::newRow("missing file") << u"missing.md"_s << QString() << qt_error_string(ENOENT);
    }

    void only_a_regular_file_is_read()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(QString, error);

        const QString path = QDir(folder.path()).filePath(name);
        QVERIFY(QDir(folder.path()).mkpath(u"folder.md"_s));
        const FifoWithWriter fifo(folder.filePath(u"pipe.md"_s), "from a pipe");
        QVERIFY(fifo.made());
        if (!target.isEmpty())
            QVERIFY(QFile::link(target, path));

        const DocumentRead read = read_document(path);
        QCOMPARE(read.text, std::nullopt);
        QCOMPARE(read.error, error);
    }

    void reading_is_bounded_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("read");

        QTest::newRow("at the limit") << qint64(4096) << qint64(4096) << true;
        QTest::newRow("one byte over the limit") << qint64(4097) << qint64(4096) << false;
        QTest::newRow("empty file") << qint64(0) << qint64(4096) << true;
    }

    void reading_is_bounded()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(bool, read);

        const QString path = folder.filePath(u"sized.md"_s);
        const QByteArray bytes(size, 'x');
        QVERIFY(write_bytes(path, bytes));
        const FileBytes file = read_regular_file(path, limit);
        QCOMPARE(file.bytes.has_value(), read);
        if (read)
            QCOMPARE(*file.bytes, bytes);
        else
            QCOMPARE(file.error, u"파일이 너무 큽니다: 4,097바이트(4.0 kB). 열 수 있는 파일은 "
                                 u"4,096바이트(4.0 kB)까지입니다"_s);
    }

    // A file of the system's that tells no size is read to its end, and no further than the limit.
    void a_file_without_a_size_is_read_to_its_end()
    {
        const QString path = u"/proc/self/mountinfo"_s;
        if (!QFile::exists(path) || QFileInfo(path).size() != 0)
            QSKIP("needs a file that tells no size");
        const FileBytes whole = read_regular_file(path, MAX_DOCUMENT_BYTES);
        QVERIFY2(whole.bytes, qPrintable(whole.error));
        QVERIFY(whole.bytes->size() > 0);
        QVERIFY(whole.bytes->endsWith('\n'));
        const FileBytes cut = read_regular_file(path, 16);
        QVERIFY(!cut.bytes);
        QVERIFY(cut.error.startsWith(u"파일이 너무 큽니다: 17바이트"_s));
    }

    void a_document_above_the_limit_is_refused_unread()
    {
        const QString path = folder.filePath(u"huge.md"_s);
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(MAX_DOCUMENT_BYTES + 1)); // sparse: no time or room taken
        huge.close();

        const DocumentRead read = read_document(path);
        QCOMPARE(read.text, std::nullopt);
        QCOMPARE(read.error, u"파일이 너무 큽니다: %1. 열 수 있는 파일은 %2까지입니다"_s.arg(
                                 described_size(MAX_DOCUMENT_BYTES + 1), described_size(MAX_DOCUMENT_BYTES)));
    }

    void what_is_not_a_regular_file_is_not_replaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");

        // A link to a device is not tried: should the save follow it, it would replace the
        // system's device.
        QTest::newRow("FIFO") << u"pipe.md"_s << QString() << FIFO;
        QTest::newRow("link to a FIFO") << u"link.md"_s << u"pipe.md"_s << FIFO;
    }

    void what_is_not_a_regular_file_is_not_replaced()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(QString, error);

        const QString path = folder.filePath(name);
        const QString fifo = folder.filePath(u"pipe.md"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (!target.isEmpty())
            QVERIFY(QFile::link(target, path));
        const struct stat before = status_of(fifo);

        QCOMPARE(write_document(path, u"text"_s), std::optional(error));
        const struct stat after = status_of(fifo);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(S_ISFIFO(after.st_mode));
        QFile::remove(path);
        QFile::remove(fifo);
    }

    // Even root, who may write anything, leaves a file alone that its owner may not write.
    void a_file_without_the_owners_write_permission_is_not_replaced_data()
    {
        QTest::addColumn<uint>("mode");

        QTest::newRow("read-only for all") << 0444u;
        QTest::newRow("writable by the group but not the owner") << 0464u;
    }

    void a_file_without_the_owners_write_permission_is_not_replaced()
    {
        QFETCH(uint, mode);

        const QString path = folder.filePath(u"locked.md"_s);
        QVERIFY(write_bytes(path, "old"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);

        QCOMPARE(write_document(path, u"new"_s), std::optional(qt_error_string(EACCES)));
        QCOMPARE(read_bytes(path), "old");
        QCOMPARE(status_of(path).st_mode & 07777, mode);
        QFile::remove(path);
    }

    void the_replacement_keeps_owner_group_and_mode_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("another_owner"); // root only

        QTest::newRow("another user's file") << 0640u << true;
        QTest::newRow("private file") << 0600u << false;
        QTest::newRow("executable script") << 0755u << false;
        QTest::newRow("group-writable file") << 0664u << false;
    }

    void the_replacement_keeps_owner_group_and_mode()
    {
        QFETCH(uint, mode);
        QFETCH(bool, another_owner);

        if (another_owner && !running_as_root())
            QSKIP("only root can give a file to another user");
        const QString path = folder.filePath(u"kept.md"_s);
        QVERIFY(write_bytes(path, "old"));
        const QByteArray native = QFile::encodeName(path);
        QCOMPARE(::chmod(native.constData(), mode), 0);
        const uid_t nobody = 65534;
        if (another_owner)
            QCOMPARE(::chown(native.constData(), nobody, nobody), 0);
        const struct stat before = status_of(path);

        QCOMPARE(write_document(path, u"new"_s, u"\n"), std::nullopt);
        QCOMPARE(read_bytes(path), "new");
        const struct stat after = status_of(path);
        QVERIFY(after.st_ino != before.st_ino); // replaced, not written over
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode & 07777, mode);
        QFile::remove(path);
    }

    // The file dialog and the command line hand over such a name with U+FFFD for each bad
    // byte, which names nothing on disk: the message says so instead of "no such file".
    void a_name_that_is_not_utf8_is_explained_data()
    {
        QTest::addColumn<QByteArray>("raw_folder");
        QTest::addColumn<QString>("kind");

        QTest::newRow("file name") << QByteArray() << u"파일"_s;
        QTest::newRow("folder name") << "\xB9\xAE\xBC\xAD"_ba << u"폴더"_s;
    }

    void a_name_that_is_not_utf8_is_explained()
    {
        QFETCH(QByteArray, raw_folder);
        QFETCH(QString, kind);

        QTemporaryDir dir;
        const QByteArray native = QFile::encodeName(dir.path());
        // "한글.md" in CP949, as an older Windows tool would name it.
        if (raw_folder.isEmpty()) {
            QVERIFY(touch_raw(native + "/\xC7\xD1\xB1\xDB.md"));
        } else {
            QCOMPARE(::mkdir(QByteArray(native + '/' + raw_folder).constData(), 0700), 0);
            QVERIFY(touch_raw(native + '/' + raw_folder + "/a.md"));
        }
        const QString entry = only_entry(dir.path());
        QVERIFY(entry.contains(QChar::ReplacementCharacter));
        const QString path = raw_folder.isEmpty() ? entry : entry + u"/a.md"_s;

        const DocumentRead read = read_document(path);
        // QTemporaryDir cannot name what it would remove.
        (void)::unlink(QByteArray(native + '/' + raw_folder + (raw_folder.isEmpty() ? "\xC7\xD1\xB1\xDB.md" : "/a.md")).constData());
        if (!raw_folder.isEmpty())
            (void)::rmdir(QByteArray(native + '/' + raw_folder).constData());
        QCOMPARE(read.text, std::nullopt);
        QCOMPARE(read.error, u"%1 이름 \"%2\"에 UTF-8이 아닌 바이트가 있어(�로 보이는 곳) 이 이름으로는 "
                             u"찾을 수 없습니다. 이름을 UTF-8로 바꾼 뒤 다시 여십시오"_s.arg(kind, QFileInfo(entry).fileName()));
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regular_file.moc"
