// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Programs that change the files of the settings folder at the same moment take turns: no
// change is lost, a lock held by another program is never waited for, and one left behind is
// taken over.
#include "documents/personal_dictionary.h"
#include "documents/preferences_file.h"
#include "documents/settings_file.h"

#include "file_support.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

const QString ADDER = QStringLiteral(TOLVANE_BINARY_DIR "/recent_adder");
const QString WORD_ADDER = QStringLiteral(TOLVANE_BINARY_DIR "/word_adder");

// Starts two copies of `program` on the home, labelled "a" and "b", lets them go at one moment
// and waits for both to end well.
void run_two_at_once(const QString &program, const QString &home, int count)
{
    QProcess first, second;
    for (auto [process, label] : {std::pair{&first, "a"}, std::pair{&second, "b"}}) {
        process->start(program, {home, QString::fromLatin1(label), QString::number(count)});
        QVERIFY(process->waitForStarted());
    }
    // Written out at once: a process's input otherwise waits for its waitForFinished.
    first.write("\n");
    second.write("\n");
    QVERIFY(first.waitForBytesWritten() && second.waitForBytesWritten());
    for (QProcess *process : {&first, &second}) {
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);
    }
}

bool add_one(const SettingsPaths &paths, const QString &path)
{
    return change_config(paths, [&path](Settings &settings) {
               set_recent_files(settings, with_recent_path(recent_files(settings), path));
               return true;
           })
        .has_value();
}

} // namespace

class TestSettingsLock final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QFile::exists(ADDER));
        QVERIFY(QFile::exists(WORD_ADDER));
    }

    // Two programs add two hundred paths each, let go at one moment: no change is lost.
    void two_programs_lose_no_change()
    {
        QTemporaryDir home;
        const SettingsPaths paths = settings_paths_in(home.path());
        const int count = 200;
        run_two_at_once(ADDER, home.path(), count);
        if (QTest::currentTestFailed())
            return;
        const Settings settings = load_config(paths);
        QCOMPARE(settings.value("additions", 0), 2 * count);
        QCOMPARE(recent_files(settings).size(), MAX_RECENT);
    }

    // Two programs add two hundred words each to the personal dictionary at one moment: every
    // word is in the file, once.
    void two_programs_lose_no_word()
    {
        QTemporaryDir home;
        const int count = 200;
        run_two_at_once(WORD_ADDER, home.path(), count);
        if (QTest::currentTestFailed())
            return;
        QFile file(personal_dictionary_file(settings_paths_in(home.path())));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList words = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(words.size(), 2 * count);
        words.removeDuplicates();
        QCOMPARE(words.size(), 2 * count);
        for (int n = 1; n <= count; ++n)
            QVERIFY(words.contains(u"a"_s + QString::number(n)) && words.contains(u"b"_s + QString::number(n)));
    }

    // A program that holds the lock, and is still running, is never waited for: the changes
    // of both files wait instead, in their order, and are made once the lock is let go.
    void a_held_lock_delays_the_changes()
    {
        QTemporaryDir home;
        const SettingsPaths paths = settings_paths_in(home.path());
        QVERIFY(add_one(paths, u"/before.md"_s));
        QLockFile held(paths.CONFIG_FILE + u".lock"_s);
        QVERIFY(held.tryLock(0));
        QVERIFY(!add_one(paths, u"/skipped.md"_s)); // one try

        const auto changes = std::make_shared<SettingsChanges>();
        ViewPreferencesStore store(paths, changes);
        QSignalSpy made(changes.get(), &SettingsChanges::made_late);
        const auto add_later = [&](const QString &path) {
            changes->make(paths, [paths, path] {
                apply_config_change(paths, [&path](Settings &settings) {
                    set_recent_files(settings, with_recent_path(recent_files(settings), path));
                    return true;
                });
            });
        };
        add_later(u"/first.md"_s);
        store.change([](ViewPreferences &preferences) { preferences.dark_theme = true; });
        add_later(u"/second.md"_s);
        QVERIFY(changes->waiting());
        QVERIFY(store.current().dark_theme);
        QCOMPARE(recent_files(load_config(paths)), QStringList{u"/before.md"_s});
        QVERIFY(!load_preferences(paths).dark_theme);

        held.unlock();
        QVERIFY(made.wait());
        QVERIFY(!changes->waiting());
        QCOMPARE(recent_files(load_config(paths)),
                 (QStringList{u"/second.md"_s, u"/first.md"_s, u"/before.md"_s}));
        QVERIFY(load_preferences(paths).dark_theme);
        QCOMPARE(made.size(), 1);
    }

    // A lock file left by a program that ended without removing it, long ago.
    void a_stale_lock_is_taken_over()
    {
        QTemporaryDir home;
        const SettingsPaths paths = settings_paths_in(home.path());
        QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
        const QString lock = paths.CONFIG_FILE + u".lock"_s;
        QVERIFY(write_bytes(lock, "2147483646\ntolvane\nanother-host\n"));
        const utimbuf long_ago{1000000000, 1000000000};
        QCOMPARE(::utime(QFile::encodeName(lock).constData(), &long_ago), 0);

        QVERIFY(add_one(paths, u"/a.md"_s));
        QCOMPARE(recent_files(load_config(paths)), QStringList{u"/a.md"_s});
        QVERIFY(!QFile::exists(lock));
    }
};

QTEST_GUILESS_MAIN(TestSettingsLock)
#include "tst_settings_lock.moc"
