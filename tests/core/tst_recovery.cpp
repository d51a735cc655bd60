// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file_support.h"

#include "documents/recovery.h"

#include "fifo_support.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Lets a RecoveryEntry travel through QVariant as a column of a test table, for addColumn and
// QFETCH. The macro specialises a template of Qt's, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(RecoveryEntry)

namespace {

// The odd 123 milliseconds matter: a round trip that kept only whole seconds would give back a
// different time.
const QDateTime CHANGED = QDateTime::fromMSecsSinceEpoch(1'797'800'000'123, Qt::UTC);

// QDir::System is needed to list FIFOs and links whose target is gone, which QDir::Files alone
// passes over.
QStringList entry_files(const QString &folder)
{
    return QDir(folder).entryList({u"*.recovery"_s}, QDir::Files | QDir::System, QDir::Name);
}

// The target need not exist, but a name already taken at `link` makes this fail, so callers link
// before anything else is put there.
bool make_link(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Sets the time of the folder's entry itself, a link's own time rather than its target's.
bool set_entry_time(const QString &path, const QDateTime &time)
{
    // Whole seconds only; the milliseconds of `time` are dropped, which is no loss where ages are
    // counted in days.
    const timespec when{time.toSecsSinceEpoch(), 0};
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A file of `size` bytes that begins with `head`, taking no room on disk beyond it.
bool write_sparse(const QString &path, const QByteArray &head, qint64 size)
{
    // Growing the file past what was written leaves a hole that reads as zero bytes. The checks
    // run in order, so a failed open or a short write stops before the resize.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
}

} // namespace

// Qt Test runs the private slots in turn on one object, and a slot named with `_data` fills the
// table for the slot of the same name without it. Tests share only `home`, which is deleted with
// its contents at the end, and each takes a fresh folder below it so that no entry or lock is left
// over from another row.
class TestRecovery : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Counts up across all tests and rows. Some tests also use it to name things beside their
    // folder, so they read it after calling new_folder().
    int folders = 0;

    // Gives a path only and creates nothing. Tests of RecoverySession::start() rely on that, and
    // those that put files in first call mkpath() themselves.
    QString new_folder() { return home.filePath(u"recovery %1"_s.arg(++folders)); }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths to test locations, so nothing here touches the user's real data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(home.isValid());
    }

    void an_entry_reads_back_as_written_data()
    {
        QTest::addColumn<RecoveryEntry>("entry");
        QTest::newRow("untitled and empty") << RecoveryEntry{std::nullopt, std::nullopt, CHANGED, QString()};
        QTest::newRow("titled, with its file's version")
            << RecoveryEntry{u"/문서/메모 \"1\".md"_s, FileVersion{1234, CHANGED.addSecs(-60)}, CHANGED, u"# 제목\n본문"_s};
        // The header is a single line ended by a line break, so one inside the path has to be
        // stored escaped or the header would end early.
        QTest::newRow("a path with a line break")
            << RecoveryEntry{u"/tmp/a\nb.md"_s, std::nullopt, CHANGED, u"x"_s};
        // The literal keeps its full length, so the text goes on after the NUL. Nothing may be
        // normalised: a dropped byte-order mark or a CR LF turned into LF fails the comparison.
        QTest::newRow("byte-order mark, separators, emoji, CR and NUL")
            << RecoveryEntry{std::nullopt, std::nullopt, CHANGED,
                             u"\uFEFF첫 줄\u2029둘째\u2028셋째 😀\r\n넷째\0끝\n\n"_s};
    }

    void an_entry_reads_back_as_written()
    {
        QFETCH(RecoveryEntry, entry);
        const QString file = home.filePath(u"entry.recovery"_s);
        // write_recovery_entry() gives a false value on success, the reverse of write_bytes(),
        // hence the negation here and in the tests below.
        QVERIFY(!write_recovery_entry(file, entry));
        QCOMPARE(decode_recovery_entry(read_bytes(file)), std::optional(entry));
        QCOMPARE(mode_of(file), QFile::ReadOwner | QFile::WriteOwner);
        // The text comes last and as plain UTF-8, neither escaped nor encoded; the damaged entries
        // of the next test depend on that.
        QVERIFY(read_bytes(file).endsWith(entry.text.toUtf8()));
    }

    void what_is_not_an_entry_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A good entry for the rows below to damage, so that each fails for the one thing it
        // names.
        const QByteArray entry = encode_recovery_entry({std::nullopt, std::nullopt, CHANGED, u"글"_s});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another format") << QByteArray("Tolvane recovery 2\n{\"changed\":1}\ntext");
        // Keeps the bytes up to and including the first closing brace, which takes away the
        // header's line break and the text after it.
        QTest::newRow("no end to the header") << entry.left(entry.indexOf('}') + 1);
        QTest::newRow("header not JSON") << QByteArray("Tolvane recovery 1\n{changed:1}\ntext");
        QTest::newRow("no time of change") << QByteArray("Tolvane recovery 1\n{\"path\":\"/a\"}\ntext");
        QTest::newRow("text not UTF-8") << entry + "\xFF";
        // 글 takes three bytes in UTF-8 and ends the entry, so taking one byte off leaves two of
        // the three.
        QTest::newRow("text cut inside a character") << entry.chopped(1);
    }

    void what_is_not_an_entry()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decode_recovery_entry(bytes));
    }

    void a_session_keeps_its_folder_to_the_user()
    {
        const QString folder = new_folder();
        const std::unique_ptr<RecoverySession> session = RecoverySession::start(folder);
        QVERIFY(session);
        // Mode 0700 on a folder that did not exist before start().
        QCOMPARE(mode_of(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString first = session->new_entry_file();
        // Two calls must differ even though no entry has been written under the first name.
        QVERIFY(first != session->new_entry_file());
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }

    void a_running_programs_entries_are_not_claimed()
    {
        const QString folder = new_folder();
        // Held in a pointer that is not const because the test ends this session midway with
        // reset().
        std::unique_ptr<RecoverySession> running = RecoverySession::start(folder);
        QVERIFY(!write_recovery_entry(running->new_entry_file(), {std::nullopt, std::nullopt, CHANGED, u"살아 있음"_s}));
        // A second session on the same folder must neither fail nor open the first one's entries
        // to a claim.
        const std::unique_ptr<RecoverySession> other = RecoverySession::start(folder);
        QVERIFY(LeftoverEntries::claim(folder).documents().isEmpty());

        // Once it has ended without removing its entry, the entry is claimed, once only.
        running.reset();
        {
            // The claim lasts as long as this object, so the inner block matters: a second claim
            // inside it finds nothing, and the closing brace releases the entry for the claim
            // after it.
            const LeftoverEntries claimed = LeftoverEntries::claim(folder);
            QCOMPARE(claimed.documents().size(), 1);
            QCOMPARE(LeftoverEntries::read(claimed.documents().first())->text, u"살아 있음"_s);
            QVERIFY(LeftoverEntries::claim(folder).documents().isEmpty());
        }
        // Released but not discarded: offered again.
        const LeftoverEntries again = LeftoverEntries::claim(folder);
        QCOMPARE(again.documents().size(), 1);
        // Only discard() takes the file away; letting go of a claim leaves it on disk.
        LeftoverEntries::discard(again.documents().first());
        QCOMPARE(entry_files(folder), QStringList());
    }

    void leftovers_come_oldest_first_without_broken_files()
    {
        const QString folder = new_folder();
        QVERIFY(QDir().mkpath(folder));
        // Entries of a program that left no lock, or a lock of a process long gone.
        QVERIFY(!write_recovery_entry(QDir(folder).filePath(u"1-aa-1.recovery"_s),
                                      {u"/나중.md"_s, std::nullopt, CHANGED, u"나중"_s}));
        // Its file name sorts after the other's but its change is an hour earlier, so the order
        // checked below can only come from the time of change, not from the name.
        QVERIFY(!write_recovery_entry(QDir(folder).filePath(u"2-bb-1.recovery"_s),
                                      {std::nullopt, std::nullopt, CHANGED.addSecs(-3600), u"먼저"_s}));
        QVERIFY(write_bytes(QDir(folder).filePath(u"2-bb-2.recovery"_s), "not an entry"));
        const LeftoverEntries leftovers = LeftoverEntries::claim(folder);
        QCOMPARE(leftovers.documents().size(), 2);
        QCOMPARE(LeftoverEntries::read(leftovers.documents().at(0))->text, u"먼저"_s);
        QCOMPARE(LeftoverEntries::read(leftovers.documents().at(1))->text, u"나중"_s);

        const QString question = recovery_question(leftovers.documents());
        // The time is stored in UTC but shown in local time, so the expected string is converted
        // the same way and holds in any time zone.
        QVERIFY(question.contains(u"- 제목 없음 (마지막 변경: "_s
                                  + CHANGED.addSecs(-3600).toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s)
                                  + u") — 먼저\n"_s));
        // Only the file name of the path /나중.md is shown, without its folder.
        QVERIFY(question.contains(u"- 나중.md (마지막 변경: "_s));
        QVERIFY(question.indexOf(u"제목 없음"_s) < question.indexOf(u"나중.md"_s));
        QVERIFY(!question.contains(u"— 나중"_s)); // a document with a name goes by it
    }

    // What tells untitled documents apart in the question.
    void first_lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first_line");
        QTest::newRow("a heading") << u"# 회의록 초안\n본문"_s << u"# 회의록 초안"_s;
        QTest::newRow("blank lines and spaces before it") << u"\n  \n  둘째 줄이 처음  \n"_s << u"둘째 줄이 처음"_s;
        QTest::newRow("a long line cut at 40 characters") << QString(50, u'가') << QString(QString(40, u'가') + u"…"_s);
        // 39 letters and two emoji of two UTF-16 units each make 43 units. A cut at 40 would fall
        // between the halves of the first emoji, so the cut moves back to 39.
        QTest::newRow("never inside a character of two halves")
            << QString(QString(39, u'a') + u"😀😀"_s) << QString(QString(39, u'a') + u"…"_s);
        QTest::newRow("nothing but white space") << u" \n\t\n"_s << u"(빈 문서)"_s;
    }

    void first_lines()
    {
        QFETCH(QString, text);
        QFETCH(QString, first_line);
        QCOMPARE(first_line_of(text), first_line);
    }

    // Each is left as it is, never read whole, never followed, never waited on.
    void what_is_never_offered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to an entry elsewhere") << u"link to entry"_s;
        QTest::newRow("a link to /dev/zero") << u"link to zero"_s;
        QTest::newRow("a FIFO with a writer") << u"fifo"_s;
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("an entry a byte past the largest document") << u"too large"_s;
        QTest::newRow("a gigabyte that is no entry") << u"gigabyte"_s;
        QTest::newRow("a lock that is a link to /dev/zero") << u"lock to zero"_s;
        QTest::newRow("a lock that is a FIFO") << u"lock fifo"_s;
    }

    void what_is_never_offered()
    {
        QFETCH(QString, kind);
        const QString folder = new_folder();
        QVERIFY(QDir().mkpath(folder));
        // An entry belongs to the lock whose name is the part before its last dash:
        // 7-ended-1.recovery goes with 7-ended.lock.
        const QString file = QDir(folder).filePath(u"7-ended-1.recovery"_s);
        const QString lock = QDir(folder).filePath(u"7-ended.lock"_s);
        const QByteArray entry = encode_recovery_entry({std::nullopt, std::nullopt, CHANGED, u"글"_s});
        // Declared outside the branches so that the FIFO's helper object is still alive while the
        // folder is claimed.
        std::unique_ptr<FifoWithWriter> fifo;
        if (kind == u"link to entry"_s) {
            QVERIFY(write_bytes(home.filePath(u"elsewhere.recovery"_s), entry));
            QVERIFY(make_link(home.filePath(u"elsewhere.recovery"_s), file));
        } else if (kind == u"link to zero"_s) {
            QVERIFY(make_link(u"/dev/zero"_s, file));
        } else if (kind == u"fifo"_s) {
            fifo = std::make_unique<FifoWithWriter>(file, entry);
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == u"too large"_s) {
            // The head is a whole valid entry and zero bytes are allowed in a text, so only the
            // size, one byte over the limit, speaks against it.
            QVERIFY(write_sparse(file, entry, MAX_RECOVERY_ENTRY_BYTES + 1));
        } else if (kind == u"gigabyte"_s) {
            // The header has no closing brace and no line break, so a search for its end would run
            // through the whole 1 GiB.
            QVERIFY(write_sparse(file, "Tolvane recovery 1\n{\"changed\":1", qint64(1) << 30));
        } else {
            // Here the entry itself is good and the lock beside it is what keeps it from being
            // offered.
            QVERIFY(write_bytes(file, entry));
            if (kind == u"lock to zero"_s)
                QVERIFY(make_link(u"/dev/zero"_s, lock));
            else
                fifo = std::make_unique<FifoWithWriter>(lock, "1\nTolvane\n");
        }

        const LeftoverEntries leftovers = LeftoverEntries::claim(folder);
        QCOMPARE(leftovers.documents().size(), 0);
        // exists() follows links and speaks of the target, so a link is asked about by itself
        // first.
        QVERIFY(QFileInfo(file).isSymLink() || QFileInfo::exists(file));
    }

    void an_entry_of_the_largest_document_is_offered()
    {
        const QString folder = new_folder();
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(u"7-ended-1.recovery"_s);
        // Each letter is one byte in UTF-8, so the text is exactly at the limit and the entry,
        // with its header, is larger. The limit for entries has to leave room for that.
        const QString text(MAX_DOCUMENT_BYTES, u'a');
        QVERIFY(!write_recovery_entry(file, {u"/큰 문서.md"_s, std::nullopt, CHANGED, text}));
        const LeftoverEntries leftovers = LeftoverEntries::claim(folder);
        QCOMPARE(leftovers.documents().size(), 1);
        QCOMPARE(leftovers.documents().first().entry.path, std::optional(u"/큰 문서.md"_s));
        // Offered by its head: the text is read whole when it is restored.
        QVERIFY(leftovers.documents().first().entry.text.size() < MAX_RECOVERY_HEADER_BYTES);
        QCOMPARE(LeftoverEntries::read(leftovers.documents().first())->text.size(), text.size());
    }

    void unreadable_entries_go_after_thirty_days_data()
    {
        QTest::addColumn<int>("days_old");
        QTest::addColumn<bool>("removed");
        // The rows stay a day clear of thirty on either side, so the time the test takes cannot
        // tip the result.
        QTest::newRow("a day old") << 1 << false;
        QTest::newRow("29 days old") << 29 << false;
        QTest::newRow("31 days old") << 31 << true;
    }

    void unreadable_entries_go_after_thirty_days()
    {
        QFETCH(int, days_old);
        QFETCH(bool, removed);
        const QString folder = new_folder();
        QVERIFY(QDir().mkpath(folder));
        // This becomes the time of the files themselves; the time of change written inside the
        // readable entry stays CHANGED in every row.
        const QDateTime time = QDateTime::currentDateTimeUtc().addDays(-days_old);
        const QString broken = QDir(folder).filePath(u"7-ended-1.recovery"_s);
        const QString link = QDir(folder).filePath(u"7-ended-2.recovery"_s);
        const QString readable = QDir(folder).filePath(u"7-ended-3.recovery"_s);
        const QString target = home.filePath(u"kept target %1"_s.arg(folders));
        QVERIFY(write_bytes(broken, "Tolvane recovery 1\n{not json}\n"));
        QVERIFY(write_bytes(target, "the link's target"));
        QVERIFY(make_link(target, link));
        QVERIFY(!write_recovery_entry(readable, {std::nullopt, std::nullopt, CHANGED, u"글"_s}));
        // Has to come after all the writing, which would set the files' times back to now.
        for (const QString &file : {broken, link, readable})
            QVERIFY(set_entry_time(file, time));
        // A running program's entries are its own, however they read.
        const QString running = QDir(folder).filePath(u"8-running-1.recovery"_s);
        QVERIFY(write_bytes(running, "written just now"));
        QVERIFY(set_entry_time(running, time));
        // Holding this lock until the test returns makes the test itself the running program. Its
        // entry is unreadable and as old as the others, so the lock alone protects it.
        QLockFile running_lock(QDir(folder).filePath(u"8-running.lock"_s));
        QVERIFY(running_lock.tryLock(0));

        // Claiming is also what clears out old files, so it comes before the checks. The count is
        // one in every row, since age does not matter for an entry that can be read.
        QCOMPARE(LeftoverEntries::claim(folder).documents().size(), 1);
        QCOMPARE(QFileInfo::exists(broken), !removed);
        // Asks about the link and not its target: the link may go, but the target must keep its
        // bytes, as the next check shows.
        QCOMPARE(QFileInfo(link).isSymLink(), !removed);
        QCOMPARE(read_bytes(target), "the link's target");
        QVERIFY(QFileInfo::exists(readable));
        QVERIFY(QFileInfo::exists(running));
    }

    void a_folder_not_the_users_own_is_refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a link to a folder open to everyone") << u"link"_s << u"심볼릭 링크입니다"_s;
        QTest::newRow("a file in its place") << u"file"_s << u"폴더가 아닙니다"_s;
        QTest::newRow("another user's folder") << u"other"_s << u"다른 사용자의 폴더입니다"_s;
    }

    void a_folder_not_the_users_own_is_refused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        const QString folder = new_folder();
        const QString shared = home.filePath(u"shared %1"_s.arg(folders));
        QVERIFY(QDir().mkpath(shared));
        // Open to everyone with the sticky bit, as /tmp is. The mode differs from the 0700 of a
        // session's folder, so any tightening through the link would show below.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        if (kind == u"link"_s) {
            QVERIFY(make_link(shared, folder));
        } else if (kind == u"file"_s) {
            QVERIFY(write_bytes(folder, "a file"));
        } else {
            if (!running_as_root())
                QSKIP("only root gives a folder to another user");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 4321, 4321) == 0);
        }

        QString why;
        // A refusal is a null session, with the reason put into `why`.
        QVERIFY(!RecoverySession::start(folder, &why));
        QCOMPARE(why, failure);
        // Nothing was changed through the link, nor in the other user's folder.
        struct stat status {};
        // For the link the folder behind it is looked at, since that is where a change through the
        // link would land.
        QVERIFY(::stat(QFile::encodeName(kind == u"link"_s ? shared : folder).constData(), &status) == 0);
        if (kind != u"file"_s)
            QCOMPARE(status.st_mode & 07777, mode_t(01777));
        // No lock or entry may have been written through the link.
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
    }
};

// The guiless main sets up a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
