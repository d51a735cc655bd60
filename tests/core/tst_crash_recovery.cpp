// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file_support.h"

#include "documents/recovery.h"
#include "documents/settings_paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString EDITOR = QStringLiteral(TOLVANE_BINARY_DIR "/recovering_editor");
constexpr int PATIENCE_MS = 60000;

QJsonObject read_json_line(QProcess &process)
{
    return QJsonDocument::fromJson(process.readLine()).object();
}

// A program that has typed `text` and kept it in its recovery entry, running until killed.
struct TypingProgram {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString text; // the window's whole text after the typing

    bool start(const QString &home, const QString &typed, const QStringList &document = {})
    {
        process->start(EDITOR, QStringList{home, u"type"_s, typed} + document);
        if (!process->waitForStarted() || !process->waitForReadyRead(PATIENCE_MS))
            return false;
        text = read_json_line(*process).value(u"text"_s).toString();
        return !text.isEmpty();
    }

    void kill()
    {
        process->kill(); // SIGKILL: no handler of the program runs
        process->waitForFinished(PATIENCE_MS);
    }
};

// Starts a program that answers the recovery question, if asked, and ends at once.
QJsonObject start_and_answer(const QString &home, const QString &answer)
{
    QProcess process;
    process.start(EDITOR, {home, u"start"_s, answer});
    if (!process.waitForFinished(PATIENCE_MS) || process.exitCode() != 0)
        return {};
    return read_json_line(process);
}

} // namespace

// Real programs, killed as a crash would end them.
class TestCrashRecovery final : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder.isValid());
        QVERIFY2(QFileInfo(EDITOR).isExecutable(), qPrintable(EDITOR));
    }

    void a_killed_programs_text_comes_back_to_the_next()
    {
        const QString home = folder.filePath(u"home"_s);
        const QString recovery = recovery_folder(settings_paths_in(home));
        const QString document = folder.filePath(u"글.md"_s);
        QVERIFY(write_bytes(document, "디스크의 글\n"));

        TypingProgram first;
        QVERIFY(first.start(home, u"가나다 **굵게** abc\n둘째 줄 — 끝\n"_s, {document}));
        QCOMPARE(first.text, u"가나다 **굵게** abc\n둘째 줄 — 끝\n디스크의 글\n"_s);
        TypingProgram second;
        QVERIFY(second.start(home, u"다른 프로그램의 글"_s));

        // Programs that run are left alone by one that starts.
        QJsonObject started = start_and_answer(home, u"discard"_s);
        QCOMPARE(started.value(u"asked"_s).toArray().size(), 0);
        QCOMPARE(QDir(recovery).entryList({u"*.recovery"_s}, QDir::Files).size(), 2);

        first.kill();
        started = start_and_answer(home, u"restore"_s);
        const QJsonArray asked = started.value(u"asked"_s).toArray();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().toString().contains(u"- 글.md (마지막 변경: "_s));
        QVERIFY(!asked.first().toString().contains(u"제목 없음"_s)); // the second still runs
        const QJsonArray windows = started.value(u"windows"_s).toArray();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()[u"path"_s].toString(), document);
        QCOMPARE(windows.first()[u"text"_s].toString(), first.text);
        QVERIFY(windows.first()[u"modified"_s].toBool());
        QCOMPARE(read_bytes(document), "디스크의 글\n");

        // That program ended too without closing its window: one question for both texts,
        // and after discarding them nothing is left.
        second.kill();
        started = start_and_answer(home, u"discard"_s);
        QCOMPARE(started.value(u"asked"_s).toArray().size(), 1);
        const QString question = started.value(u"asked"_s).toArray().first().toString();
        QVERIFY(question.contains(u"- 글.md "_s));
        QVERIFY(question.contains(u"- 제목 없음 "_s));
        QCOMPARE(started.value(u"windows"_s).toArray().size(), 1);
        QCOMPARE(QDir(recovery).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "tst_crash_recovery.moc"
