// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file_support.h"

#include "documents/recovery.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(RecoveryEntry)

namespace {

const QDateTime CHANGED = QDateTime::fromMSecsSinceEpoch(1'797'800'000'123, Qt::UTC);

QStringList entry_files(const QString &folder)
{
    return QDir(folder).entryList({u"*.recovery"_s}, QDir::Files, QDir::Name);
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    int folders = 0;

    QString new_folder() { return home.filePath(u"recovery %1"_s.arg(++folders)); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(home.isValid());
    }

    void an_entry_reads_back_as_written_data()
    {
        QTest::addColumn<RecoveryEntry>("entry");
        QTest::newRow("untitled and empty") << RecoveryEntry{std::nullopt, std::nullopt, CHANGED, QString()};
        QTest::newRow("titled, with its file's version")
            << RecoveryEntry{u"/문서/메모 \"1\".md"_s, FileVersion{1234, CHANGED.addSecs(-60)}, CHANGED, u"# 제목\n본문"_s};
        QTest::newRow("a path with a line break")
            << RecoveryEntry{u"/tmp/a\nb.md"_s, std::nullopt, CHANGED, u"x"_s};
        QTest::newRow("byte-order mark, separators, emoji, CR and NUL")
            << RecoveryEntry{std::nullopt, std::nullopt, CHANGED,
                             u"\uFEFF첫 줄\u2029둘째\u2028셋째 😀\r\n넷째\0끝\n\n"_s};
    }

    void an_entry_reads_back_as_written()
    {
        QFETCH(RecoveryEntry, entry);
        const QString file = home.filePath(u"entry.recovery"_s);
        QVERIFY(!write_recovery_entry(file, entry));
        QCOMPARE(decode_recovery_entry(read_bytes(file)), std::optional(entry));
        QCOMPARE(mode_of(file), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(read_bytes(file).endsWith(entry.text.toUtf8()));
    }

    void what_is_not_an_entry_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray entry = encode_recovery_entry({std::nullopt, std::nullopt, CHANGED, u"글"_s});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another format") << QByteArray("Tolvane recovery 2\n{\"changed\":1}\ntext");
        QTest::newRow("no end to the header") << entry.left(entry.indexOf('}') + 1);
        QTest::newRow("header not JSON") << QByteArray("Tolvane recovery 1\n{changed:1}\ntext");
        QTest::newRow("no time of change") << QByteArray("Tolvane recovery 1\n{\"path\":\"/a\"}\ntext");
        QTest::newRow("text not UTF-8") << entry + "\xFF";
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
        QCOMPARE(mode_of(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString first = session->new_entry_file();
        QVERIFY(first != session->new_entry_file());
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }

    void a_running_programs_entries_are_not_claimed()
    {
        const QString folder = new_folder();
        std::unique_ptr<RecoverySession> running = RecoverySession::start(folder);
        QVERIFY(!write_recovery_entry(running->new_entry_file(), {std::nullopt, std::nullopt, CHANGED, u"살아 있음"_s}));
        const std::unique_ptr<RecoverySession> other = RecoverySession::start(folder);
        QVERIFY(LeftoverEntries::claim(folder).documents().isEmpty());

        // Once it has ended without removing its entry, the entry is claimed, once only.
        running.reset();
        {
            const LeftoverEntries claimed = LeftoverEntries::claim(folder);
            QCOMPARE(claimed.documents().size(), 1);
            QCOMPARE(claimed.documents().first().entry.text, u"살아 있음"_s);
            QVERIFY(LeftoverEntries::claim(folder).documents().isEmpty());
        }
        // Released but not discarded: offered again.
        const LeftoverEntries again = LeftoverEntries::claim(folder);
        QCOMPARE(again.documents().size(), 1);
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
        QVERIFY(!write_recovery_entry(QDir(folder).filePath(u"2-bb-1.recovery"_s),
                                      {std::nullopt, std::nullopt, CHANGED.addSecs(-3600), u"먼저"_s}));
        QVERIFY(write_bytes(QDir(folder).filePath(u"2-bb-2.recovery"_s), "not an entry"));
        const LeftoverEntries leftovers = LeftoverEntries::claim(folder);
        QCOMPARE(leftovers.documents().size(), 2);
        QCOMPARE(leftovers.documents().at(0).entry.text, u"먼저"_s);
        QCOMPARE(leftovers.documents().at(1).entry.text, u"나중"_s);

        const QString question = recovery_question(leftovers.documents());
        QVERIFY(question.contains(u"- 제목 없음 (마지막 변경: "_s
                                  + CHANGED.addSecs(-3600).toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s)
                                  + u") — 먼저\n"_s));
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
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
