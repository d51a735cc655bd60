// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "documents/document_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStorageInfo>

#include <cerrno>

#include <sched.h>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

bool write_proc_file(const char *path, const QByteArray &line)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(line) == line.size();
}

// Gives the process a mount namespace of its own, where the file systems it mounts are seen
// by nothing outside; an ordinary user gets a user namespace as well, as its root. Must run
// while the process has one thread. Gives the reason when it cannot be done here.
std::optional<QString> enter_private_mount_namespace()
{
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray gid = QByteArray::number(::getegid());
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return u"unshare: "_s + qt_error_string(errno);
        if (!write_proc_file("/proc/self/setgroups", "deny") || !write_proc_file("/proc/self/uid_map", "0 " + uid + " 1")
            || !write_proc_file("/proc/self/gid_map", "0 " + gid + " 1"))
            return u"the user namespace takes no identity"_s;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return u"mount --make-rprivate /: "_s + qt_error_string(errno);
    return std::nullopt;
}

std::optional<QString> namespace_failure;

// A small file system in memory, mounted over a folder for the life of the object.
class SmallDisk final
{
    Q_DISABLE_COPY_MOVE(SmallDisk)

public:
    explicit SmallDisk(const QString &folder, const char *size = "256k") : _folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray(size) + ",mode=0700";
        _mounted = ::mount("tmpfs", _folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (_mounted)
            ::umount2(_folder.constData(), MNT_DETACH);
    }

    bool mounted() const { return _mounted; }

    bool set_read_only(bool read_only) const
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (read_only ? MS_RDONLY : 0);
        return ::mount("tmpfs", _folder.constData(), "tmpfs", flags, nullptr) == 0;
    }

    qint64 bytes_free() const { return QStorageInfo(QString::fromLocal8Bit(_folder)).bytesAvailable(); }

    // Fills the disk with a file of its own but for `kept` bytes.
    bool fill_leaving(qint64 kept) const
    {
        QFile filler(QString::fromLocal8Bit(_folder) + u"/filler"_s);
        const qint64 size = bytes_free() - kept;
        return size > 0 && filler.open(QIODevice::WriteOnly) && filler.write(QByteArray(size, 'x')) == size
            && filler.flush();
    }

    bool free_filler() const { return QFile::remove(QString::fromLocal8Bit(_folder) + u"/filler"_s); }

private:
    QByteArray _folder;
    bool _mounted = false;
};

} // namespace

// Saving onto a file system that is full or read-only, made for the test in a mount
// namespace of its own: the file on it stays whole, the text stays in the window and is
// saved once the disk takes it, and the error box gives the platform's reason.
class TestFileSystemFaults final : public WindowTest
{
    Q_OBJECT

    void verify_save_failed(EditorWindow *window, const QString &text, int error_number)
    {
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, u"error"_s);
        QCOMPARE(dialogs.shown.first().text, u"저장 실패:\n"_s + qt_error_string(error_number));
        QCOMPARE(window->editing_area()->text(), text);
        QVERIFY(window->modified());
        QVERIFY(window->windowTitle().startsWith(u'*'));
        dialogs.shown.clear();
    }

private Q_SLOTS:
    void init()
    {
        if (namespace_failure)
            QSKIP(qPrintable(u"no mount namespace of the test's own can be made here (%1), "
                             u"so it cannot mount a small file system"_s.arg(*namespace_failure)));
    }

    void saving_onto_a_full_file_system_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("the document's own file") << true;
        QTest::newRow("a new file, by Save As") << false;
    }

    void saving_onto_a_full_file_system()
    {
        QFETCH(bool, existing);
        const QString mount_point = folder.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(mount_point));
        const SmallDisk disk(mount_point);
        QVERIFY(disk.mounted());
        const QString document = mount_point + u"/문서.md"_s;
        const QByteArray old_bytes = long_text(u"예전"_s, 200).toUtf8();
        if (existing)
            QVERIFY(write_bytes(document, old_bytes));
        EditorWindow *window = open_window(existing ? std::optional(document) : std::nullopt);
        // Room for a part of the new text only: the write fails midway.
        const QString text = long_text(u"새 글"_s, 3000);
        QVERIFY(disk.fill_leaving(64 * 1024));
        const qint64 room = disk.bytes_free();
        QVERIFY(room < encode_document(text).size());
        retype(window, text);
        if (!existing)
            dialogs.chosen_files.enqueue(document);

        press_save(window);
        if (!existing)
            dialogs.shown.removeFirst(); // the Save As dialog
        verify_save_failed(window, text, ENOSPC);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(read_bytes(document), existing ? old_bytes : QByteArray());
        QCOMPARE(QFileInfo::exists(document), existing);
        QCOMPARE(disk.bytes_free(), room); // nothing half-written is left behind

        QVERIFY(disk.free_filler());
        press_save(window);
        QCOMPARE(window->status_text(), u"저장됨: "_s + document);
        QCOMPARE(read_bytes(document), encode_document(text));
        QVERIFY(!window->modified());
    }

    // A full disk stops the settings from being written, silently, and leaves the old file whole.
    void the_settings_file_on_a_full_file_system()
    {
        const QString mount_point = folder.filePath(u"full home"_s);
        QVERIFY(QDir().mkpath(mount_point));
        const SmallDisk disk(mount_point);
        QVERIFY(disk.mounted());
        AppContext full_home = context;
        // A window keeps a reference to its context: it must be gone before this one is.
        const auto close_windows = qScopeGuard(close_all_windows);
        full_home.settings = settings_paths_in(mount_point);
        QVERIFY(QDir().mkpath(full_home.settings.CONFIG_DIR));
        // Other members make the next file larger than the room that is left.
        const QByteArray settings = "{\"theme\":\"" + QByteArray(2000, 't') + "\",\"recent_files\":[]}";
        QVERIFY(write_bytes(full_home.settings.CONFIG_FILE, settings));
        QVERIFY(disk.fill_leaving(0));
        const QString document = folder.filePath(u"문서.md"_s);
        QVERIFY(write_bytes(document, "# 글\n"));

        EditorWindow *window = open_refreshed_window(full_home, document);

        QCOMPARE(window->status_text(), u"열림: "_s + document);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(read_bytes(full_home.settings.CONFIG_FILE), settings);
        QCOMPARE(QDir(full_home.settings.CONFIG_DIR).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"config.json"_s});
    }

    void saving_onto_a_read_only_file_system()
    {
        const QString mount_point = folder.filePath(u"read-only"_s);
        QVERIFY(QDir().mkpath(mount_point));
        const SmallDisk disk(mount_point);
        QVERIFY(disk.mounted());
        const QString document = mount_point + u"/문서.md"_s;
        const QByteArray old_bytes = long_text(u"예전"_s, 200).toUtf8();
        QVERIFY(write_bytes(document, old_bytes));
        EditorWindow *window = open_window(document);
        const QString text = long_text(u"새 글"_s, 500);
        retype(window, text);
        QVERIFY(disk.set_read_only(true));

        press_save(window);
        verify_save_failed(window, text, EROFS);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(read_bytes(document), old_bytes);

        QVERIFY(disk.set_read_only(false));
        press_save(window);
        QCOMPARE(window->status_text(), u"저장됨: "_s + document);
        QCOMPARE(read_bytes(document), encode_document(text));
    }
};

int main(int argc, char *argv[])
{
    // First of all: a user namespace takes only a process that has not started a thread.
    namespace_failure = enter_private_mount_namespace();
    QApplication application(argc, argv);
    TestFileSystemFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_system_faults.moc"
