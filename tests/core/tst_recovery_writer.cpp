// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file_support.h"
#include "held_writes.h"

#include "documents/recovery_writer.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a test does to the writer, in turn. `Begin` queues a write and waits until it is under
// way and held; `WriteNowReleased` writes now while the held write is released from another
// thread.
struct Step {
    enum Kind { Begin, Write, WriteNow, WriteNowReleased, Remove, Release } kind;
    QString file;
    // The default lets Remove and Release steps leave the text out; a Release step passes an empty
    // file as well, since it acts on the held write whatever its file is.
    QString text = {};
};

using Entries = QMap<QString, QString>; // the files left, each with its entry's text

} // namespace

// Lets QList<Step> travel through QTest's columns and QFETCH, which go by meta-types. The macro
// specialises a template of Qt's, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Step)

class TestRecoveryWriter : public QObject
{
    Q_OBJECT

private:
    // The time is fixed and both optional members are left empty, so entries made here differ in
    // their text alone.
    static RecoveryEntry entry_of(const QString &text)
    {
        return {std::nullopt, std::nullopt, QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC), text};
    }

    // A file that does not decode is listed as "(not an entry)" rather than passed over, so a
    // stray or half-written file makes the comparison fail. The map sorts by name, which keeps the
    // result independent of the folder's listing order.
    static Entries entries_in(const QDir &folder)
    {
        Entries entries;
        for (const QString &name : folder.entryList(QDir::Files)) {
            const std::optional<RecoveryEntry> entry = decode_recovery_entry(read_bytes(folder.filePath(name)));
            entries.insert(name, entry ? entry->text : u"(not an entry)"_s);
        }
        return entries;
    }

private Q_SLOTS:
    // "written" lists the writes as "file:text" in the order they were recorded, and "left" is
    // what the folder holds at the end. Both are needed: an entry can be written and then removed,
    // which the folder alone would not show.
    void orders_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<Entries>("left");
        // Text 2 is queued behind the held write of 1 and then replaced by 3, so it never shows up
        // among the writes.
        QTest::newRow("entries given while one is written: only the newest follows it")
            << QList<Step>{{Step::Begin, u"a"_s, u"1"_s}, {Step::Write, u"a"_s, u"2"_s}, {Step::Write, u"a"_s, u"3"_s},
                           {Step::Release, {}}}
            << QStringList{u"a:1"_s, u"a:3"_s} << Entries{{u"a"_s, u"3"_s}};
        QTest::newRow("removed while written: nothing is left")
            << QList<Step>{{Step::Begin, u"a"_s, u"1"_s}, {Step::Remove, u"a"_s}, {Step::Release, {}}}
            << QStringList{u"a:1"_s} << Entries{};
        // The first step puts a finished file on disk before the held write begins, so the removal
        // has to take away both the old entry and the one the held write is about to leave.
        QTest::newRow("removed while written over an older entry: nothing is left")
            << QList<Step>{{Step::WriteNow, u"a"_s, u"old"_s}, {Step::Begin, u"a"_s, u"1"_s}, {Step::Remove, u"a"_s},
                           {Step::Release, {}}}
            << QStringList{u"a:old"_s, u"a:1"_s} << Entries{};
        QTest::newRow("removed while queued: never written")
            << QList<Step>{{Step::Begin, u"a"_s, u"1"_s}, {Step::Write, u"b"_s, u"1"_s}, {Step::Remove, u"b"_s},
                           {Step::Release, {}}}
            << QStringList{u"a:1"_s} << Entries{{u"a"_s, u"1"_s}};
        QTest::newRow("given again after a removal while written: the new entry stays")
            << QList<Step>{{Step::Begin, u"a"_s, u"1"_s}, {Step::Remove, u"a"_s}, {Step::Write, u"a"_s, u"2"_s},
                           {Step::Release, {}}}
            << QStringList{u"a:1"_s, u"a:2"_s} << Entries{{u"a"_s, u"2"_s}};
        // The second entry for a cannot join the write under way, so it queues behind b: a:1, b:1,
        // a:2.
        QTest::newRow("several files: in the order given")
            << QList<Step>{{Step::Begin, u"a"_s, u"1"_s}, {Step::Write, u"b"_s, u"1"_s}, {Step::Write, u"a"_s, u"2"_s},
                           {Step::Release, {}}}
            << QStringList{u"a:1"_s, u"b:1"_s, u"a:2"_s} << Entries{{u"a"_s, u"2"_s}, {u"b"_s, u"1"_s}};
        // There is no Release step, because write_now does not return while the same file's write
        // is held; the release has to come from another thread.
        QTest::newRow("written now while the same file is written: after it")
            << QList<Step>{{Step::Begin, u"a"_s, u"1"_s}, {Step::WriteNowReleased, u"a"_s, u"2"_s}}
            << QStringList{u"a:1"_s, u"a:2"_s} << Entries{{u"a"_s, u"2"_s}};
        QTest::newRow("written now while the same file is written, then removed: nothing is left")
            << QList<Step>{{Step::Begin, u"a"_s, u"1"_s}, {Step::WriteNowReleased, u"a"_s, u"2"_s},
                           {Step::Remove, u"a"_s}}
            << QStringList{u"a:1"_s, u"a:2"_s} << Entries{};
        // The Release step comes after WriteNow on the same thread, so a write_now that waited for
        // a would never get there. The held a:1 is recorded after b:2, and the queued b:1 is
        // dropped.
        QTest::newRow("written now in place of a queued one, without waiting for another file")
            << QList<Step>{{Step::Begin, u"a"_s, u"1"_s}, {Step::Write, u"b"_s, u"1"_s}, {Step::WriteNow, u"b"_s, u"2"_s},
                           {Step::Release, {}}}
            << QStringList{u"b:2"_s, u"a:1"_s} << Entries{{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}};
    }

    void orders()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, written);
        QFETCH(Entries, left);
        const QTemporaryDir folder;
        // Declared before the writer, and so destroyed after it: the writer's thread may still be
        // using the write function while the writer is being destroyed. The folder outlives both
        // for the same reason.
        HeldWrites writes;
        RecoveryWriter writer(writes.write());
        const auto path = [&](const QString &file) { return folder.filePath(file); };
        for (const Step &step : steps) {
            switch (step.kind) {
            case Step::Begin:
                // The hold has to be set before the entry is given, or the other thread could
                // finish the write before it was held.
                writes.hold_next();
                writer.write_later(path(step.file), entry_of(step.text));
                // Waits for the other thread to enter the write, so the steps that follow meet a
                // write under way and not one still queued.
                QTRY_VERIFY(writes.held_write_begun());
                QVERIFY(writer.writing(path(step.file)));
                break;
            case Step::Write:
                writer.write_later(path(step.file), entry_of(step.text));
                break;
            case Step::WriteNow:
                QCOMPARE(writer.write_now(path(step.file), entry_of(step.text)), std::nullopt);
                break;
            case Step::WriteNowReleased: {
                // Started first, because the write_now below blocks this thread. The jthread joins
                // at the end of the block, also when QCOMPARE returns early, so the release is
                // over before the next step.
                const std::jthread releaser = writes.release_from_another_thread();
                QCOMPARE(writer.write_now(path(step.file), entry_of(step.text)), std::nullopt);
                break;
            }
            case Step::Remove:
                writer.remove(path(step.file));
                break;
            case Step::Release:
                writes.release();
                break;
            }
        }
        // Queued writes run on the other thread, so neither the record nor the folder is final
        // before the writer is idle.
        QTRY_VERIFY(writer.idle());
        QCOMPARE(writes.written(), written);
        QCOMPARE(entries_in(QDir(folder.path())), left);
    }

    // A program that ends normally leaves its entries as it last gave them.
    void queued_entries_are_written_before_the_writer_goes()
    {
        const QTemporaryDir folder;
        HeldWrites writes;
        {
            // The inner block ends the writer's life before the folder is looked at. There is no
            // wait for idle() here: finishing the queue is left to the destructor, which is what
            // the test is about.
            RecoveryWriter writer(writes.write());
            writes.hold_next();
            writer.write_later(folder.filePath(u"a"_s), entry_of(u"1"_s));
            QTRY_VERIFY(writes.held_write_begun());
            writer.write_later(folder.filePath(u"b"_s), entry_of(u"1"_s));
            writer.write_later(folder.filePath(u"a"_s), entry_of(u"2"_s));
            // Released before the block ends, since the destructor runs on this thread and nothing
            // after it could let the held write go on.
            writes.release();
        }
        QCOMPARE(entries_in(QDir(folder.path())), (Entries{{u"a"_s, u"2"_s}, {u"b"_s, u"1"_s}}));
    }

    // The text of a document of megabytes reaches the file whole, written on the other thread.
    void a_large_text_is_written_whole()
    {
        const QTemporaryDir folder;
        RecoveryWriter writer;
        const QString file = folder.filePath(u"a"_s);
        // Each repeat is 17 bytes in UTF-8, with characters of one, three and four bytes, which
        // makes 3.4 million bytes of text. A cut or a split at a buffer's edge would change the
        // text read back.
        const QString text = u"한글 text 😀\n"_s.repeated(200'000);
        writer.write_later(file, entry_of(text));
        // The file is read below from this thread, so the test first waits until the writer is
        // done with it.
        QTRY_VERIFY(!writer.writing(file));
        const std::optional<RecoveryEntry> entry = read_recovery_entry(file);
        QVERIFY(entry);
        QCOMPARE(entry->text, text);
    }
};

QTEST_GUILESS_MAIN(TestRecoveryWriter)
#include "tst_recovery_writer.moc"
