// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString program = QStringLiteral(TOLVANE_BINARY_DIR "/tolvane");

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

} // namespace

// The program itself, started as a desktop or a user in a terminal starts it, in a home
// folder of the test's own.
class TestStartup final : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

    // The program's environment with the given variables set, or removed where the value is
    // empty.
    QProcessEnvironment environment(const QStringList &variables) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.remove(u"QT_LOGGING_RULES"_s);
        for (const QString &variable : variables) {
            const qsizetype equals = variable.indexOf(u'=');
            const QString name = variable.left(equals);
            const QString value = variable.mid(equals + 1);
            if (value.isEmpty())
                environment.remove(name);
            else
                environment.insert(name, value);
        }
        return environment;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(home.isValid()); }

    void without_a_display_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("said");
        QTest::newRow("no display named")
            << QStringList{u"QT_QPA_PLATFORM="_s, u"DISPLAY="_s, u"WAYLAND_DISPLAY="_s}
            << u"[오류] 창을 열 수 없습니다: 연결할 화면이 없습니다(DISPLAY와 WAYLAND_DISPLAY가 "
               u"비어 있습니다). 데스크톱 세션 안에서 실행하십시오."_s;
        QTest::newRow("a display nobody serves")
            << QStringList{u"QT_QPA_PLATFORM="_s, u"DISPLAY=:1999"_s, u"WAYLAND_DISPLAY="_s}
            << u"[오류] 창을 열 수 없습니다: 화면 :1999에 연결하지 못했습니다."_s;
        QTest::newRow("a platform plugin that is not installed")
            << QStringList{u"QT_QPA_PLATFORM=nonesuch"_s}
            << u"[오류] 창을 열 수 없습니다: Qt의 nonesuch 플랫폼 플러그인을 시작하지 못했습니다."_s;
    }

    // The program says what is missing, in Korean, and ends with status 1 instead of Qt's
    // abort: nothing else reaches the error output.
    void without_a_display()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, said);
        QProcess process;
        process.setProcessEnvironment(environment(variables));
        process.start(program);
        QVERIFY(process.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split(u'\n');
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(lines.first(), said);
        // Then Qt's own explanation, in parentheses.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(1).startsWith(u'(') && lines.at(1).endsWith(u')'), qPrintable(lines.at(1)));
        QCOMPARE(lines.last(), QString());
    }

    void html_view_diagnostics_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("shown");
        // Qt WebEngine reports where its resources are just after its diagnostics: that line
        // tells when they would have come.
        const QString resources = u"qt.webengine.libraryinfo.debug=true"_s;
        QTest::newRow("not asked for") << resources << false;
        QTest::newRow("asked for") << resources + u";qt.webenginecontext.info=true"_s << true;
    }

    // Qt WebEngine's report of its graphics set-up shows only when Qt's logging rules ask.
    void html_view_diagnostics()
    {
        QFETCH(QString, rules);
        QFETCH(bool, shown);
        if (!QFile::exists(QStringLiteral(TOLVANE_BINARY_DIR "/libtolvane_preview.so")))
            QSKIP("this build has no HTML view module");
        QProcess process;
        process.setProcessEnvironment(environment({u"QT_LOGGING_RULES="_s + rules}));
        process.start(program);
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += process.readAllStandardError()).contains("Qt WebEngine resources path"), 30000);
        stop(process);
        QCOMPARE(said.contains("qt.webenginecontext:"), shown);
    }

    // A document whose name looks like one of Qt's own options is opened all the same: the
    // settings list it as the most recent file.
    void first_argument_is_a_document()
    {
        QTemporaryDir folder;
        QFile document(folder.filePath(u"-reverse"_s));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("# 문서\n");
        document.close();
        QProcess process;
        process.setProcessEnvironment(environment({}));
        process.setWorkingDirectory(folder.path());
        process.start(program, {u"-reverse"_s});
        QFile settings(QDir(home.path()).filePath(u".tolvane/config.json"_s));
        const auto settings_text = [&settings] {
            if (!settings.open(QIODevice::ReadOnly))
                return QByteArray();
            const QByteArray text = settings.readAll();
            settings.close();
            return text;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settings_text().contains(document.fileName().toUtf8()), 30000);
        stop(process);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
