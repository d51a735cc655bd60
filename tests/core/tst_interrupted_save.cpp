// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QString SAVER = QStringLiteral(TOLVANE_BINARY_DIR "/interruptible_save");
constexpr int DOCUMENT_MEGABYTES = 50;
constexpr int KILLS = 8;

// A saver that has built its text and is about to write it.
struct Saver {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QElapsedTimer writing;

    bool start(const QString &path, const QString &label)
    {
        process->start(SAVER, {path, QString::number(DOCUMENT_MEGABYTES), label});
        if (!process->waitForStarted() || !process->waitForReadyRead(60000))
            return false;
        writing.start();
        return process->readLine() == "writing\n";
    }
};

} // namespace

// A save killed at any moment leaves the whole previous document or the whole new one.
class TestInterruptedSave final : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder.isValid());
        QVERIFY2(QFileInfo(SAVER).isExecutable(), qPrintable(SAVER));
    }

    void a_killed_save_leaves_a_whole_document()
    {
        const QString path = folder.filePath(u"문서.md"_s);
        // Two saves that finish give the two documents, and how long a save takes.
        QList<QByteArray> documents;
        qint64 save_time = 0;
        for (const QString &label : {u"첫째"_s, u"둘째"_s}) {
            Saver saver;
            QVERIFY(saver.start(path, label));
            QVERIFY(saver.process->waitForFinished(60000));
            QCOMPARE(saver.process->exitCode(), 0);
            save_time = std::max(save_time, saver.writing.elapsed());
            documents << read_bytes(path);
        }
        QVERIFY(documents[0].size() >= DOCUMENT_MEGABYTES * 1024 * 1024);
        QVERIFY(documents[0] != documents[1]);

        // Each kill lands at a random moment of a save, from its start to about its end.
        int survived_whole[2] = {0, 0};
        int left_behind = 0;
        for (int kill = 0; kill < KILLS; ++kill) {
            const int on_disk = int(documents.indexOf(read_bytes(path)));
            Saver saver;
            QVERIFY(saver.start(path, on_disk == 0 ? u"둘째"_s : u"첫째"_s));
            QThread::msleep(QRandomGenerator::global()->bounded(save_time + 1));
            saver.process->kill();
            QVERIFY(saver.process->waitForFinished(60000));

            const QByteArray left = read_bytes(path);
            const int found = int(documents.indexOf(left));
            QVERIFY2(found >= 0, qPrintable(u"after kill %1 the file holds %2 bytes, neither document whole"_s
                                                .arg(kill + 1)
                                                .arg(left.size())));
            ++survived_whole[found == on_disk ? 0 : 1];
            // Where the file system has no unnamed files, a killed save leaves its named one.
            for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)) {
                if (name != QFileInfo(path).fileName())
                    left_behind += int(QFile::remove(folder.filePath(name)));
            }
        }
        qInfo("%d kills: the old document whole %d times, the new one whole %d times, %d unfinished copies left",
              KILLS, survived_whole[0], survived_whole[1], left_behind);
    }
};

QTEST_GUILESS_MAIN(TestInterruptedSave)
#include "tst_interrupted_save.moc"
