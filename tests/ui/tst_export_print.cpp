// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "app/app_constants.h"
#include "documents/document_file.h"
#include "rendering/export_document.h"
#include "rendering/markdown.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// URLs passed to either launcher below, in call order. It sits outside the class because the
// launchers are free functions with no object to write to; cleanup() empties it, so a test sees
// its own calls alone.
QList<QUrl> opened_urls;

// Reports success without starting anything, so the tests can go on to inspect the URL they were
// given.
bool stand_in_browser(const QUrl &url)
{
    opened_urls.append(url);
    return true;
}

// A launcher that finds no browser and says so; the commands do not look.
bool missing_browser(const QUrl &url)
{
    opened_urls.append(url);
    return false;
}

// What a browser does with a URL: reads its text and opens the file it names.
QString file_named_by(const QUrl &url)
{
    // The detour through encoded text is the point of the helper: an unescaped '#' or '?' would be
    // parsed as the start of a fragment or query, and toLocalFile() would lose the rest of the
    // name. A file notes#1.html therefore has to arrive as notes%231.html to come back whole.
    return QUrl(url.toString(QUrl::FullyEncoded)).toLocalFile();
}

QByteArray expected_page(const QString &title, const QString &body)
{
    // The title goes in unescaped and the body as finished HTML. Template and encoding are the
    // application's own, so a comparison with this result checks which title and body were used
    // and that the bytes reached the disk, not the wording of the template.
    return encode_document(fill_export_template(title, body), LINE_SEPARATOR);
}

} // namespace

// Drives export and print through a real window while the dialogs and the browser are replaced. A
// test queues its replies in dialogs.chosen_files and dialogs.answers before it starts the
// command, then reads dialogs.shown, the status text, opened_urls and the files on disk. The
// launcher, TMPDIR and the current folder belong to the whole process; tests change them freely
// and leave it to cleanup() to put them back.
class TestExportPrint final : public WindowTest
{
    Q_OBJECT

    QString print_folder; // the temporary folder the test program was started with
    // Needed because the row with a relative path moves the process into a temporary folder that
    // goes away with its test.
    QString working_folder;

    // A window on a new file of that name in `folder`, or an untitled one when the name is empty.
    EditorWindow *open_window(const QTemporaryDir &folder, const QString &file_name = {},
                              const QString &file_text = {})
    {
        // Stays without a value for an untitled window, which is also what document_path() must
        // then report in the check below.
        std::optional<QString> path;
        if (!file_name.isEmpty()) {
            path = folder.filePath(file_name);
            if (!write_bytes(*path, file_text.toUtf8()))
                return nullptr;
        }
        // The qualified name is required: this overload hides the inherited one.
        EditorWindow *window = WindowTest::open_window(path);
        // A window that did not take up the requested file counts as a failure here, so the
        // caller's QVERIFY(window) stops the test before it exports the wrong document.
        if (window->document_path() != path)
            return nullptr;
        // Dialogs noted while opening are dropped, so shown[0] is the first dialog of the command
        // under test.
        dialogs.shown.clear();
        return window;
    }

    static void export_from_menu(EditorWindow *window)
    {
        // Callers check the results as soon as this returns, so the whole export, dialogs
        // included, has to run inside trigger().
        window->findChild<QAction *>(u"export_html"_s)->trigger();
    }

    static QStringList print_files()
    {
        // The temporary folder is looked up on each call, so the listing follows a changed TMPDIR.
        // The result holds bare file names without their folder.
        return QDir(QDir::tempPath()).entryList({u"md_print_*"_s}, QDir::Files);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // This slot hides the inherited one, which Qt Test would otherwise have run, so the base
        // setup has to be called by hand.
        WindowTest::initTestCase();
        // Both folders are noted here, before a test can change them, because cleanup() restores
        // from these values.
        print_folder = QDir::tempPath();
        working_folder = QDir::currentPath();
        context.open_url = &stand_in_browser;
    }

    // Qt Test runs this after each data row, even one that stopped at a failed check. That is why
    // the tests do not restore the launcher, TMPDIR or the current folder themselves.
    void cleanup()
    {
        WindowTest::cleanup();
        opened_urls.clear();
        context.open_url = &stand_in_browser;
        qputenv("TMPDIR", QFile::encodeName(print_folder));
        QDir::setCurrent(working_folder);
    }

    void export_offers_a_file_name_data()
    {
        QTest::addColumn<QString>("file_name"); // empty for an untitled window
        QTest::addColumn<QString>("offered_name");
        QTest::newRow("untitled window") << QString() << u"document.html"_s;
        // Only the last suffix gives way to .html; "final" is part of the name and stays.
        QTest::newRow("two dots") << u"plan.final.md"_s << u"plan.final.html"_s;
        QTest::newRow("no dot") << u"README"_s << u"README.html"_s;
    }

    // Cancelling the dialog writes nothing and changes nothing.
    void export_offers_a_file_name()
    {
        QFETCH(QString, file_name);
        QFETCH(QString, offered_name);
        QTemporaryDir folder;
        EditorWindow *window = open_window(folder, file_name);
        QVERIFY(window);
        const QString status = window->status_text();
        // Taken after the window is opened, so the document itself is already in the list and only
        // a file made by the export could alter it.
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);

        // No file is queued in chosen_files, and that is how the save dialog comes to be
        // cancelled.
        export_from_menu(window);

        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, u"save"_s);
        QCOMPARE(dialogs.shown[0].text, offered_name);
        QCOMPARE(dialogs.suffixes_asked, QStringList{u".html"_s});
        // value(0) yields an empty list when no filters were recorded, so the size check below
        // fails cleanly instead of an index running out of range.
        const QList<Dialogs::FileFilter> filters = dialogs.filters_asked.value(0);
        QCOMPARE(filters.size(), 2);
        QCOMPARE(filters[0].label, u"HTML"_s);
        QCOMPARE(filters[0].patterns, u"*.html"_s);
        QCOMPARE(filters[1].label, u"모든 파일"_s);
        QCOMPARE(filters[1].patterns, u"*.*"_s);
        QCOMPARE(window->status_text(), status);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), files);
        QVERIFY(opened_urls.isEmpty());
    }

    void export_writes_the_page_data()
    {
        QTest::addColumn<QString>("file_name"); // empty for an untitled window
        QTest::addColumn<QString>("file_text");
        QTest::addColumn<QString>("text");      // typed over the file's text; null to keep it
        QTest::addColumn<QString>("title");     // before escaping
        QTest::addColumn<QString>("body");
        QTest::newRow("untitled window")
            << QString() << QString() << u"# 제목\n본문"_s << u"제목 없음"_s << u"<h1>제목</h1>\n<p>본문</p>\n"_s;
        // The file on disk still holds the old heading when the export runs, so the new heading in
        // the page proves that the text comes from the editor.
        QTest::newRow("unsaved changes, not the file")
            << u"plan.final.md"_s << u"# 옛 글"_s << u"# 새 글"_s << u"plan.final.md"_s << u"<h1>새 글</h1>\n"_s;
        QTest::newRow("file without a dot")
            << u"README"_s << u"본문"_s << QString() << u"README"_s << u"<p>본문</p>\n"_s;
        // The two columns differ on purpose: the title is given as R&D.md because filling the
        // template escapes it, while the body is compared as rendered HTML and already reads
        // R&amp;D.
        QTest::newRow("ampersand in the file name")
            << u"R&D.md"_s << u"R&D"_s << QString() << u"R&D.md"_s << u"<p>R&amp;D</p>\n"_s;
        // Text that looks like a place in the template must come through untouched. Filling one
        // place after another over the same string would replace the {title} or {body} typed by
        // the user.
        QTest::newRow("braces and places in the text")
            << QString() << QString() << u"{title} {body} {{x}} {0}"_s << u"제목 없음"_s
            << u"<p>{title} {body} {{x}} {0}</p>\n"_s;
        QTest::newRow("empty text") << QString() << QString() << u""_s << u"제목 없음"_s << QString();
    }

    void export_writes_the_page()
    {
        QFETCH(QString, file_name);
        QFETCH(QString, file_text);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QTemporaryDir folder;
        EditorWindow *window = open_window(folder, file_name, file_text);
        QVERIFY(window);
        // The test is for null, not for empty: an empty text that is not null is still typed,
        // which clears the editor.
        if (!text.isNull())
            retype(window, text);
        // Title and modified state are read after retyping, so the comparison at the end shows the
        // effect of the export alone.
        const QString window_title = window->windowTitle();
        const bool modified = window->modified();
        const QString path = folder.filePath(u"out.html"_s);
        dialogs.chosen_files.enqueue(path);
        // Answers the question that follows the save dialog; with No, the launcher must not be
        // called.
        dialogs.answers.enqueue(Dialogs::Answer::No);

        export_from_menu(window);

        QCOMPARE(read_bytes(path), expected_page(title, body));
        QCOMPARE(window->status_text(), u"HTML 저장됨: "_s + path);
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[1].kind, u"yes/no"_s);
        QCOMPARE(dialogs.shown[1].title, APP_TITLE);
        QCOMPARE(dialogs.shown[1].text, u"HTML 파일이 저장되었습니다.\n지금 브라우저에서 열어볼까요?"_s);
        QVERIFY(opened_urls.isEmpty());
        QCOMPARE(window->windowTitle(), window_title);
        QCOMPARE(window->modified(), modified);
        // Exporting is not saving: the window keeps its own path rather than taking on out.html,
        // and the document on disk keeps its old text even when the editor holds newer text.
        if (!file_name.isEmpty()) {
            QCOMPARE(window->document_path(), folder.filePath(file_name));
            QCOMPARE(read_bytes(folder.filePath(file_name)), file_text.toUtf8());
        }
    }

    // Wherever a copy of the page is written, its images name the files the preview shows;
    // beside the document the page is exactly the preview's.
    void every_copy_shows_the_documents_images_data()
    {
        QTest::addColumn<QString>("copy_folder"); // relative to the test's folder; empty to print
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("exported beside the document")
            << u"notes"_s << QStringList{u"images/a.png"_s, u"../shared/b%20c.png"_s};
        // From out/html the way to the test's folder is two levels up. The image images/a.png,
        // relative to notes, becomes ../../notes/images/a.png, and ../shared/b%20c.png, which
        // leaves notes again, becomes ../../shared/b%20c.png.
        QTest::newRow("exported into another folder")
            << u"out/html"_s << QStringList{u"../../notes/images/a.png"_s, u"../../shared/b%20c.png"_s};
        QTest::newRow("printed") << QString() << QStringList();
    }

    void every_copy_shows_the_documents_images()
    {
        QFETCH(QString, copy_folder);
        QFETCH(QStringList, addresses);
        QTemporaryDir folder;
        for (const QString &made : {u"notes/images"_s, u"shared"_s, u"out/html"_s})
            QVERIFY(QDir().mkpath(folder.filePath(made)));
        // One byte is enough, since the test only asks whether the named image files exist.
        QVERIFY(write_bytes(folder.filePath(u"notes/images/a.png"_s), "a"));
        QVERIFY(write_bytes(folder.filePath(u"shared/b c.png"_s), "b"));
        // Covers a Markdown image, a raw HTML image in single quotes whose %20 stands for the
        // space in "b c.png", and a link to another document.
        const QString text = u"![그림](images/a.png)\n\n<img src='../shared/b%20c.png'>\n\n[다른 문서](other.md)\n"_s;
        EditorWindow *window = open_window(folder, u"notes/doc.md"_s, text);
        QVERIFY(window);

        QString copy;
        if (copy_folder.isEmpty()) {
            window->print_document();
            QCOMPARE(opened_urls.size(), 1);
            copy = file_named_by(opened_urls[0]);
        } else {
            copy = folder.filePath(copy_folder + u"/doc.html"_s);
            dialogs.chosen_files.enqueue(copy);
            dialogs.answers.enqueue(Dialogs::Answer::No);
            export_from_menu(window);
        }
        const QString page = QString::fromUtf8(read_bytes(copy));
        // Accepts either kind of quote, as the raw tag in the text uses single quotes.
        const QRegularExpression source(u"<img src=[\"']([^\"']*)[\"']"_s);
        QStringList found;
        for (const QRegularExpressionMatch &match : source.globalMatch(page)) {
            found << match.captured(1);
            // Resolves the address as a browser would, against the URL of the copy. For
            // out/html/doc.html, ../../shared/b%20c.png leads to shared/b c.png with the space
            // decoded; an address that is already a full file URL stays as it is.
            const QString named = QUrl::fromLocalFile(copy).resolved(QUrl(match.captured(1))).toLocalFile();
            QVERIFY2(QFileInfo::exists(named), qPrintable(named));
        }
        // Also guards the use of found[0] below.
        QCOMPARE(found.size(), 2);
        if (!addresses.isEmpty())
            QCOMPARE(found, addresses);
        else
            QVERIFY(found[0].startsWith(u"file:///"_s));
        // Only image addresses are adapted to the place of the copy; the link keeps its text in
        // all three rows.
        QVERIFY(page.contains(u"<a href=\"other.md\">"_s));
        // Beside the document the relative addresses are already right, so the page must match the
        // plain rendering byte for byte.
        if (copy_folder == u"notes"_s) {
            QCOMPARE(read_bytes(copy), expected_page(u"doc.md"_s, render_markdown(text)));
        }
    }

    // The title is the file's name: whatever it holds shows as text and opens no element.
    void a_file_name_cannot_add_markup_data()
    {
        QTest::addColumn<QString>("file_name");
        QTest::addColumn<QString>("title_element");
        QTest::newRow("a tag with a handler")
            << u"<img src=x onerror=alert(1)>.md"_s << u"<title>&lt;img src=x onerror=alert(1)&gt;.md</title>"_s;
        QTest::newRow("a script element") << u"<script>alert(1)<!--.md"_s
                                          << u"<title>&lt;script&gt;alert(1)&lt;!--.md</title>"_s;
        // The name already looks escaped, so its ampersands must be escaped again: &lt; becomes
        // &amp;lt; and the reader sees the four characters of the file name rather than a bracket.
        QTest::newRow("a character reference") << u"&lt;b&gt; &amp; 보고서.md"_s
                                               << u"<title>&amp;lt;b&amp;gt; &amp;amp; 보고서.md</title>"_s;
        // Quotes have no special meaning in element content and are expected unchanged.
        QTest::newRow("quotes and a comment") << u"\"'<!--.md"_s << u"<title>\"'&lt;!--.md</title>"_s;
    }

    void a_file_name_cannot_add_markup()
    {
        QFETCH(QString, file_name);
        QFETCH(QString, title_element);
        QTemporaryDir folder;
        EditorWindow *window = open_window(folder, file_name, u"본문"_s);
        QVERIFY(window);
        const QString path = folder.filePath(u"out.html"_s);
        dialogs.chosen_files.enqueue(path);

        export_from_menu(window);

        const QString page = QString::fromUtf8(read_bytes(path));
        QCOMPARE(page.count(u"<title>"_s), 1);
        // On failure the message shows the fifth line of the page, as section() counts from zero.
        QVERIFY2(page.contains(title_element), qPrintable(page.section(u'\n', 4, 4)));
        // The body is a plain paragraph, so a script or image tag found anywhere in the page could
        // not have come from the text.
        QCOMPARE(page.count(u"<script"_s), 0);
        QCOMPARE(page.count(u"<img"_s), 0);
    }

    void export_replaces_an_existing_file()
    {
        QTemporaryDir folder;
        EditorWindow *window = open_window(folder);
        QVERIFY(window);
        retype(window, u"새 글"_s);
        const QString path = folder.filePath(u"out.html"_s);
        // If the old contents are longer than the page, a write that does not truncate would leave
        // a tail of x, and the comparison of the whole file would fail.
        QVERIFY(write_bytes(path, QByteArray(4096, 'x')));
        dialogs.chosen_files.enqueue(path);

        export_from_menu(window);

        QCOMPARE(read_bytes(path), expected_page(u"제목 없음"_s, u"<p>새 글</p>\n"_s));
    }

    void export_opens_the_chosen_file_data()
    {
        QTest::addColumn<QString>("chosen"); // inside the test's folder
        QTest::addColumn<bool>("relative");
        QTest::newRow("plain name") << u"page.html"_s << false;
        QTest::newRow("space") << u"my page.html"_s << false;
        QTest::newRow("hash") << u"notes#1.html"_s << false;
        // The name holds the characters %25 literally, so the URL has to carry %2525. Decoding
        // once too often would look for 100%.html.
        QTest::newRow("percent sign before hex digits") << u"100%25.html"_s << false;
#ifndef Q_OS_WIN
        // Windows does not allow a question mark in file names.
        QTest::newRow("question mark") << u"why?.html"_s << false;
#endif
        QTest::newRow("folder with space and hash") << u"my docs #2/page.html"_s << false;
        QTest::newRow("relative path, made absolute") << u"sub/page.html"_s << true;
    }

    void export_opens_the_chosen_file()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, relative);
        QTemporaryDir folder;
        const QString path = folder.filePath(chosen);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Makes the relative choice and the absolute path name the same file, so later checks can
        // use the absolute one in both cases.
        if (relative)
            QVERIFY(QDir::setCurrent(folder.path()));
        EditorWindow *window = open_window(folder);
        QVERIFY(window);
        dialogs.chosen_files.enqueue(relative ? chosen : path);
        dialogs.answers.enqueue(Dialogs::Answer::Yes);

        export_from_menu(window);

        // The status repeats the path as it was chosen, even a relative one, while the URL below
        // must be absolute.
        QCOMPARE(window->status_text(), u"HTML 저장됨: "_s + (relative ? chosen : path));
        QCOMPARE(opened_urls.size(), 1);
        const QUrl url = opened_urls[0];
        QVERIFY(url.toString(QUrl::FullyEncoded).startsWith(u"file:///"_s));
        QVERIFY(!url.toString(QUrl::FullyEncoded).startsWith(u"file:////"_s));
        QCOMPARE(file_named_by(url), QFileInfo(path).absoluteFilePath());
        QCOMPARE(read_bytes(file_named_by(url)), read_bytes(path));
        // Without this, two empty results would pass the comparison above.
        QVERIFY(!read_bytes(path).isEmpty());
    }

    void export_failure_data()
    {
        QTest::addColumn<QString>("chosen"); // inside the test's folder
        QTest::addColumn<bool>("root_may_write");
        QTest::newRow("parent is a regular file") << u"plain/out.html"_s << false;
        QTest::newRow("chosen path is a folder") << u"folder"_s << false;
        QTest::newRow("folder that may not be written") << u"locked/out.html"_s << true;
    }

    // The file is not written; the status text stays and nothing is asked.
    void export_failure()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, root_may_write);
        // Root is not held back by permission bits, so the export would succeed there and the row
        // would prove nothing.
        if (root_may_write && running_as_root())
            QSKIP("root may write into any folder");
        QTemporaryDir folder;
        QVERIFY(write_bytes(folder.filePath(u"plain"_s), "text"));
        QVERIFY(QDir(folder.path()).mkdir(u"folder"_s));
        QVERIFY(QDir(folder.path()).mkdir(u"locked"_s));
        // Read and execute without write: the folder can still be listed by the check below, but
        // no file can be created in it.
        QVERIFY(QFile::setPermissions(folder.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner));
        EditorWindow *window = open_window(folder);
        QVERIFY(window);
        const QString status = window->status_text();
        dialogs.chosen_files.enqueue(folder.filePath(chosen));

        export_from_menu(window);

        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[1].kind, u"error"_s);
        QCOMPARE(dialogs.shown[1].title, APP_TITLE);
        QVERIFY2(dialogs.shown[1].text.startsWith(u"내보내기 실패:\n"_s), qPrintable(dialogs.shown[1].text));
        // The message must go on after its heading, that is, give some reason. The wording may
        // come from the system and is not compared.
        QVERIFY(dialogs.shown[1].text.size() > u"내보내기 실패:\n"_s.size());
        QCOMPARE(window->status_text(), status);
        QVERIFY(opened_urls.isEmpty());
        QVERIFY(QFileInfo(folder.filePath(u"folder"_s)).isDir());
        // Hidden files are included so that a leftover whose name starts with a dot is noticed
        // too.
        QCOMPARE(QDir(folder.filePath(u"locked"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Write permission is given back before QTemporaryDir removes the tree.
        QFile::setPermissions(folder.filePath(u"locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void print_leaves_a_new_file_each_time_data()
    {
        QTest::addColumn<bool>("browser_found");
        QTest::newRow("browser opens the page") << true;
        QTest::newRow("launcher finds no browser") << false;
    }

    // Once by the shortcut, once from the menu: two files, both kept, both the same page.
    void print_leaves_a_new_file_each_time()
    {
        QFETCH(bool, browser_found);
        context.open_url = browser_found ? &stand_in_browser : &missing_browser;
        QTemporaryDir folder;
        EditorWindow *window = open_window(folder);
        QVERIFY(window);
        retype(window, u"# 인쇄 {body}"_s);
        // Other tests print into the same folder and their files stay, so the new ones can only be
        // told apart by comparing with this list.
        const QStringList files_before = print_files();

        QTest::keyClick(window->editing_area(), Qt::Key_P, Qt::ControlModifier);
        window->findChild<QAction *>(u"print_document"_s)->trigger();

        // Even a launcher that fails brings up no dialog; the status text alone reports it and
        // names the file to open by hand.
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(opened_urls.size(), 2);
        // The status belongs to the second print, so the file it names is that of the last URL.
        QCOMPARE(window->status_text(),
                 browser_found ? u"브라우저에서 인쇄 대화상자를 여세요 (Ctrl+P)"_s
                               : u"브라우저를 열 수 없습니다. 인쇄용 파일: "_s
                                     + QDir::toNativeSeparators(file_named_by(opened_urls.last())));
        QStringList printed;
        for (const QUrl &url : std::as_const(opened_urls)) {
            const QFileInfo file(file_named_by(url));
            QCOMPARE(file.absolutePath(), QDir::tempPath());
            QVERIFY2(QRegularExpression(u"^md_print_.+\\.html$"_s).match(file.fileName()).hasMatch(),
                     qPrintable(file.fileName()));
            QCOMPARE(read_bytes(file.filePath()), expected_page(u"제목 없음"_s, u"<h1>인쇄 {body}</h1>\n"_s));
            printed.append(file.fileName());
        }
        QVERIFY(printed[0] != printed[1]);
        QStringList files_after = print_files();
        // Takes out the names known before printing. What remains must be exactly the two new
        // files; both lists are sorted because a directory listing need not follow the order of
        // printing.
        for (const QString &name : files_before)
            files_after.removeOne(name);
        files_after.sort();
        printed.sort();
        QCOMPARE(files_after, printed);
    }

    // The page is opened by a URL that names it, whatever the temporary folder's name holds.
    void print_opens_its_page_from_any_temporary_folder()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is taken from TMPDIR on Unix only");
#endif
        QTemporaryDir folder;
        EditorWindow *window = open_window(folder);
        QVERIFY(window);
        retype(window, u"# 인쇄"_s);
        // Holds a space, '#', '?', a literal %25 and Korean letters, so a URL with any of them
        // badly encoded would lead file_named_by() elsewhere.
        const QString temporary = folder.filePath(u"임시 #1 ?x=%25 폴더"_s);
        QVERIFY(QDir().mkpath(temporary));
        // Set only after the window exists: printing has to ask for the temporary folder at the
        // moment it runs.
        qputenv("TMPDIR", QFile::encodeName(temporary));

        window->print_document();

        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(opened_urls.size(), 1);
        const QFileInfo page(file_named_by(opened_urls[0]));
        QCOMPARE(page.absolutePath(), temporary);
        QCOMPARE(read_bytes(page.filePath()), expected_page(u"제목 없음"_s, u"<h1>인쇄</h1>\n"_s));
    }

    void print_failure_data()
    {
        QTest::addColumn<QString>("temporary_folder"); // relative to the test's folder
        QTest::addColumn<QString>("expected_error");   // empty for the platform's own words
        QTest::newRow("temporary folder missing") << u"missing"_s << u"인쇄 실패:\n임시 폴더를 찾을 수 없습니다"_s;
#ifdef Q_OS_LINUX
        // Not even root may create a file in /proc.
        QTest::newRow("temporary folder that takes no files") << u"/proc"_s << QString();
#endif
    }

    void print_failure()
    {
#ifndef Q_OS_UNIX
        QSKIP("the temporary folder is taken from TMPDIR on Unix only");
#endif
        QFETCH(QString, temporary_folder);
        QFETCH(QString, expected_error);
        QTemporaryDir folder;
        EditorWindow *window = open_window(folder);
        QVERIFY(window);
        const QString status = window->status_text();
        // Listed before and after the attempt, to show that a print without a usable temporary
        // folder does not drop its file in the root folder instead.
        const QStringList root_files = QDir(u"/"_s).entryList({u"md_print_*"_s}, QDir::Files);
        // filePath() leaves an absolute name alone, so "/proc" stays /proc while "missing" becomes
        // a path inside the test's folder that nobody has created.
        qputenv("TMPDIR", QFile::encodeName(QDir(folder.path()).filePath(temporary_folder)));

        window->print_document();

        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, u"error"_s);
        QCOMPARE(dialogs.shown[0].title, APP_TITLE);
        if (expected_error.isEmpty()) {
            QVERIFY2(dialogs.shown[0].text.startsWith(u"인쇄 실패:\n"_s), qPrintable(dialogs.shown[0].text));
            QVERIFY(dialogs.shown[0].text.size() > u"인쇄 실패:\n"_s.size());
        } else {
            QCOMPARE(dialogs.shown[0].text, expected_error);
        }
        QCOMPARE(window->status_text(), status);
        QVERIFY(opened_urls.isEmpty());
        QCOMPARE(QDir(u"/"_s).entryList({u"md_print_*"_s}, QDir::Files), root_files);
    }
};

// Written out instead of using QTEST_MAIN because the environment must be set before the
// application object exists. The temporary folder is declared first and so destroyed last, taking
// the print files with it once the test and the application are gone.
int main(int argc, char *argv[])
{
    // Print files are never removed: the test gives the program a temporary folder of its own.
    QTemporaryDir temporary_folder;
    // TMPDIR is the variable used on Unix, TMP and TEMP those used on Windows.
    for (const char *name : {"TMPDIR", "TMP", "TEMP"})
        qputenv(name, QFile::encodeName(temporary_folder.path()));
    QApplication app(argc, argv);
    // Fixes the font resolution at 96 dpi, as QTEST_MAIN does, so that layout does not depend on
    // the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestExportPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_export_print.moc"
