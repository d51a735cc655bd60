// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "file_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString CHURN = QStringLiteral(TOLVANE_BINARY_DIR "/window_churn");

} // namespace

// Many windows with large documents, typed into and closed in random order, as the program
// runs them: the run ends with status 0 after the last close. Built with the sanitizers, the
// run also fails on any leak or fault.
class TestManyWindows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(QFileInfo(CHURN).isExecutable(), qPrintable(CHURN));
    }

    void twenty_windows_with_large_documents()
    {
        QProcess churn;
        churn.start(CHURN, {u"20"_s, u"1"_s, QString::number(1'000'000)});
        QVERIFY(churn.waitForFinished(240'000));
        const QByteArray said = churn.readAllStandardError();
        QVERIFY2(churn.exitStatus() == QProcess::NormalExit && churn.exitCode() == 0, said.constData());
    }
};

QTEST_GUILESS_MAIN(TestManyWindows)
#include "tst_many_windows.moc"
