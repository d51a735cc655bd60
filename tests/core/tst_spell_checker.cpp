// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/personal_dictionary.h"
#include "editing/spell_checker.h"
#include "editing/spelling_service.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Replaces what the file held, but does not make its folder, so callers create that first. A
// failed check returns from this helper only: the test is marked as failed, yet its caller goes
// on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The marker keeps a file that cannot be opened apart from an empty one, so a test can require
// that nothing was written yet.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class SpellCheckerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void knows_data();
    void knows();
    void script_without_a_dictionary();
    void suggestions();
    void real_dictionaries_data();
    void real_dictionaries();
    void personal_words();
    void service_loads_and_adds_words();
    void service_writes_under_the_settings_lock();
    void service_without_dictionaries();

private:
    // Small dictionaries in three encodings: English and Korean in UTF-8, French in Latin-1.
    QList<DictionaryFiles> fixtures() const;

    // Shared by all tests here and removed with the test object. The service tests each take a
    // home of their own inside it, so the words one saves are not found by another.
    QTemporaryDir folder;
};

void SpellCheckerTest::initTestCase()
{
    // Keeps standard locations away from the real settings of the user who runs the tests.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(folder.isValid());
    // In these Hunspell files SET names the encoding, TRY lists the letters tried for suggestions,
    // and the first line of a .dic file is its word count.
    write(folder.filePath(u"en.aff"_s), "SET UTF-8\nTRY esianrtolcdugmfphbyvkw\n");
    write(folder.filePath(u"en.dic"_s), "3\nhello\nworld\nthe\n");
    // The Korean dictionary takes Latin words of its own; they must not count for English.
    write(folder.filePath(u"ko.aff"_s), "SET UTF-8\n");
    write(folder.filePath(u"ko.dic"_s), QString(u"3\n됐다\n안녕\nteh\n"_s).toUtf8());
    write(folder.filePath(u"fr.aff"_s), "SET ISO8859-1\nTRY esianrtolcdugmfph\xe9\n");
    // The bytes are written raw because the file is Latin-1. A hex escape takes in every hex digit
    // after it, so a letter from a to f must not directly follow one; here a backslash and a "v"
    // end them.
    write(folder.filePath(u"fr.dic"_s), "2\ncaf\xe9\nna\xefve\n");
}

QList<DictionaryFiles> SpellCheckerTest::fixtures() const
{
    // The order matters: script_without_a_dictionary() takes the entry at index 1 as the English
    // one. The flag is true for the Korean dictionary alone.
    return {{folder.filePath(u"ko.aff"_s), folder.filePath(u"ko.dic"_s), true},
            {folder.filePath(u"en.aff"_s), folder.filePath(u"en.dic"_s), false},
            {folder.filePath(u"fr.aff"_s), folder.filePath(u"fr.dic"_s), false}};
}

void SpellCheckerTest::knows_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("hangul");
    QTest::addColumn<bool>("known");

    QTest::newRow("English word") << u"hello"_s << false << true;
    QTest::newRow("English misspelling") << u"helo"_s << false << false;
    QTest::newRow("capitalised at a sentence's start") << u"Hello"_s << false << true;
    QTest::newRow("Korean word") << u"됐다"_s << true << true;
    QTest::newRow("Korean misspelling") << u"됬다"_s << true << false;
    // These five code points compose to the two syllables of the row for the Korean word, so the
    // checker has to treat both spellings as one word.
    QTest::newRow("Korean word typed as separate jamo") << u"\u1103\u116B\u11BB\u1103\u1161"_s << true << true;
    QTest::newRow("Latin word only the Korean dictionary holds") << u"teh"_s << false << false;
    QTest::newRow("Latin-1 dictionary, word converted to its encoding") << u"café"_s << false << true;
    QTest::newRow("Latin-1 dictionary, second word") << u"naïve"_s << false << true;
    // Latin-1 has no "œ", so the word cannot be put to the French dictionary unchanged; it must
    // come out as unknown.
    QTest::newRow("word that Latin-1 cannot hold") << u"œuvre"_s << false << false;
}

void SpellCheckerTest::knows()
{
    QFETCH(QString, word);
    QFETCH(bool, hangul);
    QFETCH(bool, known);
    // Each row gets a new checker, so its first answer cannot be one remembered from another row.
    SpellChecker checker(fixtures());
    const WordScript script = hangul ? WordScript::Hangul : WordScript::Latin;
    QCOMPARE(checker.knows(word, script), known);
    QCOMPARE(checker.knows(word, script), known); // remembered the same
}

void SpellCheckerTest::script_without_a_dictionary()
{
    SpellChecker checker({fixtures().at(1)});
    QVERIFY(checker.has_dictionaries());
    QVERIFY(checker.checks(WordScript::Latin));
    QVERIFY(!checker.checks(WordScript::Hangul));
    // A script without a dictionary counts every word as known: there is nothing to judge it by,
    // and a misspelling must not be reported. The same word is unknown once the Korean dictionary
    // is there.
    QVERIFY(checker.knows(u"됬다"_s, WordScript::Hangul));
    QVERIFY(checker.suggestions(u"됬다"_s, WordScript::Hangul, 5).isEmpty());
}

void SpellCheckerTest::suggestions()
{
    SpellChecker checker(fixtures());
    const QStringList english = checker.suggestions(u"helo"_s, WordScript::Latin, 5);
    QVERIFY2(!english.isEmpty() && english.first() == u"hello"_s, qPrintable(english.join(u' ')));
    // Only the French dictionary holds this word, so the suggestion must also come back correctly
    // from Latin-1. The last argument is the most suggestions wanted, and 0 gives none.
    QCOMPARE(checker.suggestions(u"cafe"_s, WordScript::Latin, 1), QStringList{u"café"_s});
    QVERIFY(checker.suggestions(u"helo"_s, WordScript::Latin, 0).isEmpty());
}

void SpellCheckerTest::real_dictionaries_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("hangul");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("first_suggestion");

    QTest::newRow("됬다") << u"됬다"_s << true << false << u"됐다"_s;
    QTest::newRow("할께요") << u"할께요"_s << true << false << u"할게요"_s;
    // An empty last column means that only the verdict is checked, not the suggestions.
    QTest::newRow("오랫만에") << u"오랫만에"_s << true << false << QString();
    QTest::newRow("안녕하세요") << u"안녕하세요"_s << true << true << QString();
    QTest::newRow("teh") << u"teh"_s << false << false << u"the"_s;
    QTest::newRow("the") << u"the"_s << false << true << QString();
}

void SpellCheckerTest::real_dictionaries()
{
    QFETCH(QString, word);
    QFETCH(bool, hangul);
    QFETCH(bool, known);
    QFETCH(QString, first_suggestion);
    const QList<DictionaryFiles> installed = find_dictionaries(system_dictionary_folders(), {});
    if (installed.size() < 2)
        QSKIP("hunspell-ko and hunspell-en-us are not installed");
    // Static, so the installed dictionaries are loaded once, for the first row that gets past the
    // skip, and shared by the later rows.
    static SpellChecker checker(installed);
    const WordScript script = hangul ? WordScript::Hangul : WordScript::Latin;
    QCOMPARE(checker.knows(word, script), known);
    // value(0) gives an empty string when there are no suggestions, so the comparison fails
    // instead of reading past the end.
    if (!first_suggestion.isEmpty())
        QCOMPARE(checker.suggestions(word, script, 5).value(0), first_suggestion);
}

void SpellCheckerTest::personal_words()
{
    const QString path = folder.filePath(u"settings/dictionary.txt"_s);
    // Neither the file nor its folder exists yet: reading gives no words, and the first addition
    // creates both. An addition returns nullopt on success and a value on failure.
    QVERIFY(read_personal_words(path).isEmpty());
    QCOMPARE(add_personal_word(path, u"어떡해"_s), std::nullopt);
    QCOMPARE(read(path), QString(u"어떡해\n"_s).toUtf8());
    // Adding a word that is already there succeeds and leaves the file as it was.
    QCOMPARE(add_personal_word(path, u"어떡해"_s), std::nullopt);
    QCOMPARE(read(path), QString(u"어떡해\n"_s).toUtf8());

    // Written by hand: CR LF, spaces, empty lines, no final line break.
    write(path, QString(u"Tolvane\r\n  됬다 \n\n어떡해"_s).toUtf8());
    QCOMPARE(read_personal_words(path), (QSet<QString>{u"Tolvane"_s, u"됬다"_s, u"어떡해"_s}));
    QCOMPARE(add_personal_word(path, u"teh"_s), std::nullopt);
    // Reading trims the lines, but adding must not tidy them: the old bytes stay, and only the
    // missing line break and the new word go after them.
    QCOMPARE(read(path), QString(u"Tolvane\r\n  됬다 \n\n어떡해\nteh\n"_s).toUtf8());

    // A folder where the file should be: nothing read, and the addition fails.
    const QString taken = folder.filePath(u"taken"_s);
    QVERIFY(QDir().mkpath(taken));
    QVERIFY(read_personal_words(taken).isEmpty());
    QVERIFY(add_personal_word(taken, u"word"_s).has_value());
}

void SpellCheckerTest::service_loads_and_adds_words()
{
    const SettingsPaths settings = settings_paths_in(folder.filePath(u"service"_s));
    const QString personal = personal_dictionary_file(settings);
    QVERIFY(QDir().mkpath(settings.CONFIG_DIR));
    write(personal, QString(u"됬다\n"_s).toUtf8());
    SpellingService service(fixtures(), settings);
    QVERIFY(service.installed());
    QSignalSpy changed(&service, &SpellingService::changed);
    // The dictionaries are not ready at construction. The wait runs the event loop until the
    // service reports them, and the answers below depend on that.
    QVERIFY(changed.wait(10'000));
    QVERIFY(service.ready());
    QVERIFY(service.accepts(u"됬다"_s, WordScript::Hangul)); // the user's own word
    QVERIFY(!service.accepts(u"helo"_s, WordScript::Latin));
    service.accept_words({u"Tolvane"_s});
    QVERIFY(service.accepts(u"Tolvane"_s, WordScript::Latin));

    QStringList failures;
    service.add_word(u"helo"_s, this, [&failures](const QString &description) { failures << description; });
    QCOMPARE(failures, QStringList{});
    // One signal for the loading and one for add_word(), so accept_words() sends none. No event
    // loop runs after add_word(), so the word is accepted and written before the call returns.
    QCOMPARE(changed.count(), 2);
    QVERIFY(service.accepts(u"helo"_s, WordScript::Latin));
    QCOMPARE(read(personal), QString(u"됬다\nhelo\n"_s).toUtf8()); // the accepted words stay out
}

// Another program holding the settings lock delays the write, never the word: it is accepted
// at once and written once the lock is let go. A write that fails takes the word back.
void SpellCheckerTest::service_writes_under_the_settings_lock()
{
    const SettingsPaths settings = settings_paths_in(folder.filePath(u"locked"_s));
    const auto changes = std::make_shared<SettingsChanges>();
    SpellingService service({}, settings, changes);
    QSignalSpy made(changes.get(), &SettingsChanges::made_late);
    // The lock file lies beside the settings file, so the folder has to exist before the lock can
    // be taken.
    QVERIFY(QDir().mkpath(settings.CONFIG_DIR));
    QLockFile held(settings.CONFIG_FILE + u".lock"_s);
    QVERIFY(held.tryLock(0));
    QStringList failures;
    const auto failed = [&failures](const QString &description) { failures << description; };
    service.add_word(u"됬다"_s, this, failed);
    QVERIFY(service.accepts(u"됬다"_s, WordScript::Hangul));
    QVERIFY(changes->waiting());
    QCOMPARE(read(personal_dictionary_file(settings)), QByteArray("(missing)"));
    held.unlock();
    // The wait runs the event loop, in which the delayed write gets its turn after the unlock.
    QVERIFY(made.wait());
    QCOMPARE(read(personal_dictionary_file(settings)), QString(u"됬다\n"_s).toUtf8());

    const SettingsPaths taken = settings_paths_in(folder.filePath(u"taken-home"_s));
    QVERIFY(QDir().mkpath(personal_dictionary_file(taken))); // a folder where the file goes
    SpellingService refused(fixtures(), taken);
    // Waiting for the load before making the spy keeps the load's own signal out of the count
    // below.
    QTRY_VERIFY(refused.ready());
    QSignalSpy changed(&refused, &SpellingService::changed);
    refused.add_word(u"helo"_s, this, failed);
    // The list is shared with the delayed addition above, so a size of 1 also shows that the delay
    // was not reported as a failure.
    QCOMPARE(failures.size(), 1);
    QVERIFY(!failures.first().isEmpty());
    // The word is announced twice: when it is accepted and when the failed write takes it back.
    QCOMPARE(changed.count(), 2);
    QVERIFY(!refused.accepts(u"helo"_s, WordScript::Latin));
}

void SpellCheckerTest::service_without_dictionaries()
{
    SpellingService service({}, settings_paths_in(folder.filePath(u"none"_s)));
    QVERIFY(!service.installed());
    QVERIFY(!service.ready());
    QVERIFY(!service.checks(WordScript::Latin));
    // With no dictionaries every word is accepted, so a misspelling passes although the service
    // never becomes ready.
    QVERIFY(service.accepts(u"helo"_s, WordScript::Latin));
}

// The waits above need an event loop but no display, which a QCoreApplication provides.
QTEST_GUILESS_MAIN(SpellCheckerTest)
#include "tst_spell_checker.moc"
