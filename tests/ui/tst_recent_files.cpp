// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "documents/settings_file.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// Flattens the menu into strings so that a test can compare the whole of it at once: a separator
// becomes "-", a disabled entry carries " (off)" after its text. A list without paths reads as one
// string, a list with one path as three: the path, "-" and the clearing entry.
QStringList entries_of(EditorWindow *window)
{
    QStringList entries;
    for (QAction *action : recent_files_menu(window)->actions())
        entries << (action->isSeparator() ? u"-"_s : action->text() + (action->isEnabled() ? u""_s : u" (off)"_s));
    return entries;
}

// The entry is a position among the menu's actions, separators counted. With two paths listed, 0
// and 1 are the paths, 2 is the separator and 3 clears the list.
void choose(EditorWindow *window, int entry)
{
    recent_files_menu(window)->actions().at(entry)->trigger();
    QCoreApplication::processEvents(); // entries act from the event loop
}

// The four bytes written here are what tests later expect as a window's text. QVERIFY leaves the
// function with a bare return, so this has to be void; the file is closed, and so flushed, when it
// goes out of scope.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text");
}

} // namespace

// The tests look at the list from three sides: the menus of open windows, the bytes of the
// settings file, and the list read back through load_config(). Answers to dialogs are queued
// before the action that asks for them, and what was shown is counted afterwards.
class TestRecentFiles : public WindowTest
{
    Q_OBJECT

    QString document(const QString &name)
    {
        const QString path = QDir(folder.path()).filePath(name);
        touch(path);
        return path;
    }

    // A file that cannot be opened gives an empty array, so a missing settings file shows up as a
    // failed comparison.
    QByteArray settings_bytes() const
    {
        QFile file(context.settings.CONFIG_FILE);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Runs before each test. Removing "home" takes the stored list of the test before with it;
    // documents lie directly in the folder and stay, to be written anew under the same names.
    void init()
    {
        QDir(folder.filePath(u"home"_s)).removeRecursively();
        context.settings = settings_in(folder);
    }

    void without_settings_the_list_is_empty()
    {
        EditorWindow *window = open_unrefreshed();
        QCOMPARE(entries_of(window), QStringList{u"(없음) (off)"_s});
        // Building an empty menu must not create the file.
        QVERIFY(!QFile::exists(context.settings.CONFIG_FILE));
    }

    void a_load_enters_the_list_of_every_window()
    {
        EditorWindow *first = open_unrefreshed();
        const QString path = document(u"a.md"_s);
        EditorWindow *second = open_unrefreshed(path);
        const QString entry = u"1. a.md   ["_s + path + u']';
        QCOMPARE(entries_of(second), (QStringList{entry, u"-"_s, u"최근 목록 지우기"_s}));
        // The first window was open before the load and nothing was done to it since, so equal
        // menus show that the entry reached a window already open.
        QCOMPARE(entries_of(first), entries_of(second));
        const QString nl = LINE_SEPARATOR.toString();
        // Compared as bytes to pin the layout: two spaces before the key, four before the path,
        // and no line break after the closing brace.
        QCOMPARE(settings_bytes(),
                 (u"{"_s + nl + u"  \"recent_files\": ["_s + nl + u"    \""_s + path + u"\""_s + nl + u"  ]"_s + nl + u"}"_s)
                     .toUtf8());
    }

    // Another program holding the settings lock never holds up a window: the entry waits
    // and comes into every menu once the lock is let go.
    void a_held_lock_keeps_the_entry_for_later()
    {
        QVERIFY(QDir().mkpath(context.settings.CONFIG_DIR));
        // A second QLockFile on the same path is refused within one process too, so this one can
        // play the other program. Its file lies in the settings folder, which is why that is made
        // first.
        QLockFile held(context.settings.CONFIG_FILE + u".lock"_s);
        QVERIFY(held.tryLock(0));
        EditorWindow *first = open_unrefreshed();
        const QString path = document(u"a.md"_s);
        EditorWindow *second = open_unrefreshed(path);
        QCOMPARE(second->editing_area()->text(), u"text"_s);
        QCOMPARE(entries_of(second), QStringList{u"(없음) (off)"_s});
        QVERIFY(!QFile::exists(context.settings.CONFIG_FILE));

        held.unlock();
        const QStringList listed{u"1. a.md   ["_s + path + u']', u"-"_s, u"최근 목록 지우기"_s};
        // Nothing but the event loop runs between the unlocking and the entry's arrival. Once one
        // menu has it the other is compared without waiting, so both must change together.
        QTRY_COMPARE(entries_of(second), listed);
        QCOMPARE(entries_of(first), listed);
        QCOMPARE(recent_files(load_config(context.settings)), QStringList{path});
    }

    void choosing_an_entry_opens_it()
    {
        const QString a = document(u"a.md"_s);
        const QString b = document(u"b.md"_s);
        EditorWindow *window = open_unrefreshed(a);
        window->new_file();
        // Gives the window changes to ask about; the No queued below gives them up. Events are
        // processed so that the window has taken notice of the edit before the choice is made.
        QTextCursor(window->editing_area()->document()).insertText(u"unsaved"_s);
        QCoreApplication::processEvents();
        open_unrefreshed(b);
        QCOMPARE(entries_of(window).first(), u"1. b.md   ["_s + b + u']');
        dialogs.answers.enqueue(Dialogs::Answer::No);
        // Opening b last made the order b, a, so position 1 is a. Choosing it moves it back to the
        // front.
        choose(window, 1);
        QCOMPARE(window->document_path(), std::optional(a));
        QCOMPARE(window->editing_area()->text(), u"text"_s);
        QCOMPARE(entries_of(window).first(), u"1. a.md   ["_s + a + u']');
    }

    void a_missing_file_is_reported_and_dropped()
    {
        const QString gone = document(u"gone.md"_s);
        const QString kept = document(u"kept.md"_s);
        EditorWindow *first = open_unrefreshed(gone);
        EditorWindow *second = open_unrefreshed(kept);
        QTextCursor(first->editing_area()->document()).insertText(u"changed"_s);
        QCoreApplication::processEvents();
        QFile::remove(gone);
        choose(first, 1); // still listed: the menus were built while it existed
        QCOMPARE(dialogs.shown.size(), 1); // the warning, and no question about the changes
        QCOMPARE(dialogs.shown.first().kind, u"warning"_s);
        QCOMPARE(dialogs.shown.first().text, u"파일이 없습니다:\n"_s + gone);
        // The kept file, the separator and the clearing entry.
        QCOMPARE(entries_of(first).size(), 3);
        QCOMPARE(entries_of(second), entries_of(first));
        // The changes are still there: a choice that fails must leave the window's document as it
        // was.
        QVERIFY(first->modified());
    }

    void a_rebuild_drops_missing_files()
    {
        const QString gone = document(u"gone.md"_s);
        open_unrefreshed(gone);
        QFile::remove(gone);
        EditorWindow *later = open_unrefreshed();
        QCOMPARE(entries_of(later), QStringList{u"(없음) (off)"_s});
        QVERIFY(recent_files(load_config(context.settings)).isEmpty());
    }

    void clearing_empties_every_window()
    {
        EditorWindow *first = open_unrefreshed(document(u"a.md"_s));
        EditorWindow *second = open_unrefreshed();
        // One path is listed, so position 2 is the clearing entry: 0 is the path, 1 the separator.
        choose(second, 2);
        QCOMPARE(entries_of(first), QStringList{u"(없음) (off)"_s});
        QCOMPARE(entries_of(second), QStringList{u"(없음) (off)"_s});
    }

    void the_eleventh_path_drops_the_oldest()
    {
        EditorWindow *window = open_unrefreshed();
        QStringList paths;
        for (int i = 0; i < 11; ++i) {
            paths << document(u"doc%1.md"_s.arg(i));
            dialogs.chosen_files.enqueue(paths.last());
            window->open_file();
        }
        const QStringList listed = recent_files(load_config(context.settings));
        QCOMPARE(listed.size(), MAX_RECENT);
        QCOMPARE(listed.first(), paths.last());
        // Eleven loads, doc0 to doc10, put doc10 first and push doc0 out; the tenth place then
        // falls to doc1.
        QVERIFY(!listed.contains(paths.first()));
        // The two beyond the paths are the separator and the clearing entry.
        QCOMPARE(entries_of(window).size(), MAX_RECENT + 2);
        QVERIFY(entries_of(window).at(9).startsWith(u"10. doc1.md   ["_s));
    }

    // A list edited by hand to thousands of entries shows the first ten.
    void at_most_ten_entries_are_read()
    {
        QList<QByteArray> paths;
        // Twelve files that exist, more than the list may show, so it is the limit that ends the
        // list and not a lack of paths. They go between quotes without JSON escaping, which holds
        // as long as the folder's path has no quote or backslash.
        for (int i = 0; i < 12; ++i)
            paths << '"' + document(u"doc%1.md"_s.arg(i)).toUtf8() + '"';
        QByteArrayList entries;
        // The entries repeat with a period of twelve, so the first ten, doc0 to doc9, are distinct
        // and the tenth shown is doc9.
        for (int i = 0; i < 10000; ++i)
            entries << paths.at(i % 12);
        const QByteArray listed = entries.join(',');
        QVERIFY(QDir().mkpath(context.settings.CONFIG_DIR));
        QVERIFY(write_bytes(context.settings.CONFIG_FILE, "{\"recent_files\":[" + listed + "]}"));

        EditorWindow *window = open_unrefreshed();
        QCOMPARE(entries_of(window).size(), MAX_RECENT + 2);
        QVERIFY(entries_of(window).at(9).startsWith(u"10. doc9.md   ["_s));
    }

    void an_ampersand_shows_as_written()
    {
        const QString path = document(u"R&D.md"_s);
        EditorWindow *window = open_unrefreshed(path);
        QAction *entry = recent_files_menu(window)->actions().first();
        // Qt takes a single "&" in an action's text as the mark of a shortcut letter and shows
        // "&&" as one. The path in brackets is treated the same way, folder names included.
        QCOMPARE(entry->text(), u"1. R&&D.md   ["_s + QString(path).replace(u'&', u"&&"_s) + u']');
    }

    // Without a place for the settings nothing is stored and nothing is said.
    void a_blocked_settings_folder_stays_silent()
    {
        QDir().mkpath(folder.filePath(u"home"_s));
        // A plain file where the settings folder should be keeps that folder from being made.
        touch(context.settings.CONFIG_DIR);
        EditorWindow *window = open_unrefreshed(document(u"a.md"_s));
        QCOMPARE(entries_of(window), QStringList{u"(없음) (off)"_s});
        QVERIFY(dialogs.shown.isEmpty());
        QFile::remove(context.settings.CONFIG_DIR);
    }
};

QTEST_MAIN(TestRecentFiles)
#include "tst_recent_files.moc"
