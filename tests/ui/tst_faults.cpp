// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "documents/settings_file.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Puts an editor window through folders it cannot write to, a folder that vanishes and settings
// files it cannot use, then looks at the window and at the bytes on disk. A save test opens or
// names a document, retypes it, brings in the fault, saves and checks the failure, then saves
// again into the mended folder or to another place. The inherited dialogs object links these
// steps: paths queued in it answer the file dialogs, and what it records is checked and cleared
// before the next step.
QStringList recent_entries(EditorWindow *window)
{
    QStringList entries;
    // A separator becomes "-" instead of being dropped, so the entries keep their positions in the
    // menu.
    for (const QAction *action : recent_files_menu(window)->actions())
        entries << (action->isSeparator() ? u"-"_s : action->text());
    return entries;
}

} // namespace

// Faults of the user's folders and of the settings file. After each, the text is still in
// the window and can be saved once the fault is mended, the file on disk is whole, and the
// user is told what went wrong (or, for the settings, nothing).
class TestFaults final : public WindowTest
{
    Q_OBJECT

    // The error box of a failed save, and the window's state that it keeps.
    void verify_save_failed(EditorWindow *window, const QString &text, int error_number)
    {
        // Exactly one dialog may be on record, so a caller that went through Save As has to drop
        // that dialog first.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, u"error"_s);
        QCOMPARE(dialogs.shown.first().title, u"Tolvane"_s);
        QCOMPARE(dialogs.shown.first().text, u"저장 실패:\n"_s + qt_error_string(error_number));
        QCOMPARE(window->editing_area()->text(), text);
        QVERIFY(window->modified());
        QVERIFY(window->windowTitle().startsWith(u'*'));
        // Later checks then count only dialogs shown after this point. A failed check above
        // returns before the list is cleared.
        dialogs.shown.clear();
    }

    static void verify_saved(EditorWindow *window, const QString &file, const QString &text)
    {
        QCOMPARE(window->status_text(), u"저장됨: "_s + file);
        QCOMPARE(read_bytes(file), text.toUtf8());
        QVERIFY(!window->modified());
    }

private Q_SLOTS:
    void init() { context.settings = settings_in(folder); }

    // Qt Test runs this after each test function and each data row. Since home may be a folder or
    // a plain file, both removals are tried, and their results are ignored because a test may have
    // made neither.
    void cleanup()
    {
        WindowTest::cleanup();
        QDir(path(u"home"_s)).removeRecursively();
        QFile::remove(path(u"home"_s));
    }

    void saving_into_a_read_only_folder_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("the document's own file") << true;
        QTest::newRow("a new file, by Save As") << false;
    }

    void saving_into_a_read_only_folder()
    {
        QFETCH(bool, existing);
        if (running_as_root())
            QSKIP("root writes into read-only folders; the read-only file system of "
                  "tst_file_system_faults covers root");
        const QTemporaryDir scratch;
        const QString locked = scratch.filePath(u"locked"_s);
        QVERIFY(QDir().mkpath(locked));
        const auto unlock = [&] { return QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); };
        // Declared after scratch, the guard is destroyed before it, so the write permission is
        // back when the temporary folder removes itself, even after an early return.
        const auto unlock_when_done = qScopeGuard(unlock); // the folder must be removable
        const QString document = locked + u"/문서.md"_s;
        const QByteArray old_bytes = long_text(u"예전"_s, 500).toUtf8();
        if (existing)
            QVERIFY(write_bytes(document, old_bytes));
        EditorWindow *window = open_window(existing ? std::optional(document) : std::nullopt);
        const QString text = long_text(u"새 글"_s, 500);
        retype(window, text);
        // The permission goes only now, because the old document had to be written first. Read and
        // search rights stay, so the checks below can still read the file and list the folder.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        // One path is queued for two saves, so the save after unlocking must reach the document
        // without a second choice.
        if (!existing)
            dialogs.chosen_files.enqueue(document);

        press_save(window);
        if (!existing)
            dialogs.shown.removeFirst(); // the Save As dialog
        verify_save_failed(window, text, EACCES);
        // A failed QCOMPARE returns only from the helper it stands in, so the test has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(read_bytes(document), existing ? old_bytes : QByteArray());
        // The count tells a missing new file from an empty one, which the comparison of bytes
        // cannot. Hidden entries are included so that a leftover dot file is noticed as well.
        QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);

        QVERIFY(unlock());
        press_save(window);
        verify_saved(window, document, text);
    }

    void the_folder_removed_before_saving()
    {
        const QString document = path(u"사라질 폴더/문서.md"_s);
        QVERIFY(QDir().mkpath(QFileInfo(document).path()));
        QVERIFY(write_bytes(document, "# 예전 글\n"));
        EditorWindow *window = open_window(document);
        const QString text = long_text(u"새 글"_s, 500);
        retype(window, text);
        QVERIFY(QDir(QFileInfo(document).path()).removeRecursively());

        press_save(window);
        verify_save_failed(window, text, ENOENT);
        if (QTest::currentTestFailed())
            return;
        // The failed save must not have created the folder again.
        QVERIFY(!QFileInfo::exists(QFileInfo(document).path()));

        const QString elsewhere = path(u"다른 곳.md"_s);
        dialogs.chosen_files.enqueue(elsewhere);
        QTest::keyClick(window->editing_area(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        verify_saved(window, elsewhere, text);
    }

    // Nothing about the settings is ever shown, and the document is saved all the same.
    void a_broken_settings_file_data()
    {
        QTest::addColumn<QByteArray>("settings");   // the file's bytes; null for a file in the folder's place
        QTest::addColumn<QByteArray>("rewritten");  // the file after the save, the document's entry at %1
        QTest::addColumn<bool>("listed");           // whether the submenu lists the document
        const QByteArray only_the_document = R"({"recent_files":["%1"]})"_ba;
        // A null array, unlike an empty one, tells the test to put a plain file where the settings
        // folder belongs.
        QTest::newRow("settings folder blocked by a file") << QByteArray() << QByteArray() << false;
        QTest::newRow("invalid JSON") << R"({"recent_files":["/a.md",)"_ba << only_the_document << true;
        // The theme is expected to go too: with the mark in front the whole file is discarded, not
        // just its list.
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF{\"theme\":1,\"recent_files\":[]}"_ba << only_the_document
                                         << true;
        QTest::newRow("not an object") << R"(["/a.md"])"_ba << only_the_document << true;
        // This object can be read, so theme and size survive and only the numbers in the list give
        // way to the document.
        QTest::newRow("recent_files of numbers") << R"({"theme":"dark","recent_files":[1,2],"size":12})"_ba
                                                 << R"({"theme":"dark","recent_files":["%1"],"size":12})"_ba << true;
    }

    void a_broken_settings_file()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, rewritten);
        QFETCH(bool, listed);
        QVERIFY(QDir().mkpath(path(u"home"_s)));
        if (settings.isNull()) {
            QVERIFY(write_bytes(context.settings.CONFIG_DIR, "not a folder"));
        } else {
            QVERIFY(QDir().mkpath(context.settings.CONFIG_DIR));
            QVERIFY(write_bytes(context.settings.CONFIG_FILE, settings));
        }
        const QString document = path(u"문서.md"_s);
        QVERIFY(write_bytes(document, "# 예전 글\n"));
        EditorWindow *window = open_window(document);
        const QString text = long_text(u"새 글"_s, 500);
        retype(window, text);

        press_save(window);
        verify_saved(window, document, text);
        QVERIFY(dialogs.shown.isEmpty());
        if (settings.isNull()) {
            QCOMPARE(read_bytes(context.settings.CONFIG_DIR), "not a folder");
        } else {
            // Once %1 is the document's path, parsing and formatting put the expected settings
            // into the program's own layout, so the rows need not match its spacing.
            const QByteArray expected = QString::fromUtf8(rewritten).arg(absolute_document_path(document)).toUtf8();
            QCOMPARE(read_bytes(context.settings.CONFIG_FILE), format_settings(Settings::parse(expected)));
        }
        QCOMPARE(recent_entries(window).first(),
                 listed ? recent_entry_label(1, absolute_document_path(document)) : u"(없음)"_s);
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
