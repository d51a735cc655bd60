// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows given documents and settings files that are not regular files of a sensible size:
// each is refused with a message, or read as empty, and the window goes on unharmed.
#include "window_test.h"

#include "documents/document_file.h"
#include "documents/regular_file.h"
#include "documents/settings_file.h"
#include "fifo_support.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTextCursor>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QStringList recent_entries(EditorWindow *window)
{
    QStringList entries;
    for (QAction *action : recent_files_menu(window)->actions())
        entries << action->text();
    return entries;
}

bool is_fifo(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

class TestUnusualFiles final : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QDir(folder.filePath(u"home"_s)).removeRecursively();
        context.settings = settings_in(folder);
    }

    void opening_what_cannot_be_held_keeps_the_document_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");

        QTest::newRow("FIFO") << u"pipe.md"_s << u"일반 파일이 아니라 이름 있는 파이프(FIFO)입니다"_s;
        QTest::newRow("link to an endless device") << u"zero.md"_s << u"일반 파일이 아니라 문자 장치입니다"_s;
        QTest::newRow("file above the limit")
            << u"huge.md"_s
            << u"파일이 너무 큽니다: %1. 열 수 있는 파일은 %2까지입니다"_s.arg(
                   described_size(MAX_DOCUMENT_BYTES + 1), described_size(MAX_DOCUMENT_BYTES));
    }

    void opening_what_cannot_be_held_keeps_the_document()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);

        const FifoWithWriter fifo(path(u"pipe.md"_s), "from a pipe");
        QVERIFY(fifo.made());
        QFile::remove(path(u"zero.md"_s));
        QVERIFY(QFile::link(u"/dev/zero"_s, path(u"zero.md"_s)));
        QFile huge(path(u"huge.md"_s));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MAX_DOCUMENT_BYTES + 1)); // sparse
        huge.close();
        QVERIFY(write_bytes(path(u"kept.md"_s), "# 그대로"));
        EditorWindow *window = open_window(path(u"kept.md"_s));

        dialogs.chosen_files.enqueue(path(name));
        window->open_file();

        QCOMPARE(dialogs.shown.size(), 2); // the open dialog, then the error
        QCOMPARE(dialogs.shown.last().kind, u"error"_s);
        QCOMPARE(dialogs.shown.last().text, u"파일을 열 수 없습니다:\n"_s + error);
        QCOMPARE(window->editing_area()->text(), u"# 그대로"_s);
        QCOMPARE(window->document_path(), std::optional(path(u"kept.md"_s)));
        QCOMPARE(recent_files(load_config(context.settings)), QStringList{path(u"kept.md"_s)});
    }

    // A save that would give a file too large to open again asks first; the writer decides.
    void saving_past_the_largest_document_asks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answer");
        QTest::newRow("the largest that opens") << MAX_DOCUMENT_BYTES << false << false;
        QTest::newRow("a byte more, saved all the same") << MAX_DOCUMENT_BYTES + 1 << true << true;
        QTest::newRow("a byte more, not saved") << MAX_DOCUMENT_BYTES + 1 << true << false;
    }

    void saving_past_the_largest_document_asks()
    {
        QFETCH(qint64, size);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        QVERIFY(write_bytes(path(u"big.md"_s), "before"));
        EditorWindow *window = open_window(path(u"big.md"_s));
        // Lines of a thousand characters, the last cut to the size; written with LF here.
        const QString line = QString(999, u'a') + u'\n';
        QString text = line.repeated(int(size / line.size()) + 1);
        text.truncate(size);
        QTextCursor cursor(window->editing_area()->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        QTRY_VERIFY(window->modified());
        dialogs.shown.clear();
        dialogs.answers.enqueue(answer ? Dialogs::Answer::Yes : Dialogs::Answer::No);

        QCOMPARE(window->save_file(), !asked || answer);
        QCOMPARE(dialogs.shown.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(dialogs.shown.first().kind, u"yes/no"_s);
            QCOMPARE(dialogs.shown.first().text,
                     u"저장하면 파일이 %1가 되어 열 수 있는 크기(%2)를 넘습니다. 이 파일은 다시 열 수 없습니다.\n그래도 저장할까요?"_s
                         .arg(described_size(size), described_size(MAX_DOCUMENT_BYTES)));
        }
        QCOMPARE(QFileInfo(path(u"big.md"_s)).size(), !asked || answer ? size : qint64(6));
        QCOMPARE(window->modified(), asked && !answer);
    }

    // Such a settings file reads as an empty list, and nothing is written in its place.
    // (A link to a device is not tried here: should a save follow it, it would replace the
    // system's device.)
    void a_settings_file_that_is_not_a_regular_file_data()
    {
        QTest::addColumn<bool>("linked");

        QTest::newRow("FIFO") << false;
        QTest::newRow("link to a FIFO") << true;
    }

    void a_settings_file_that_is_not_a_regular_file()
    {
        QFETCH(bool, linked);

        QVERIFY(QDir().mkpath(context.settings.CONFIG_DIR));
        const QString config = context.settings.CONFIG_FILE;
        const QString fifo = linked ? path(u"settings pipe"_s) : config;
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (linked)
            QVERIFY(QFile::link(fifo, config));
        QVERIFY(write_bytes(path(u"a.md"_s), "text"));

        EditorWindow *window = open_window(path(u"a.md"_s));
        window->new_window();

        QCOMPARE(window->status_text(), u"열림: "_s + path(u"a.md"_s));
        QCOMPARE(recent_entries(window), QStringList{u"(없음)"_s});
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(is_fifo(fifo));
        if (linked)
            QCOMPARE(QFileInfo(config).symLinkTarget(), fifo);
        QCOMPARE(QDir(context.settings.CONFIG_DIR).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{u"config.json"_s});
    }

    // A settings file of many megabytes is not the program's: it reads as unreadable, so the
    // next change replaces it with a file of the list alone, and no change reads it whole.
    void an_oversized_settings_file_reads_as_empty()
    {
        QVERIFY(QDir().mkpath(context.settings.CONFIG_DIR));
        QByteArray settings = "{\"recent_files\":[\"" + path(u"old.md"_s).toUtf8() + "\"],\"padding\":\"";
        settings += QByteArray(8 * 1024 * 1024, 'p') + "\"}";
        QVERIFY(write_bytes(context.settings.CONFIG_FILE, settings));
        QVERIFY(write_bytes(path(u"old.md"_s), "old"));
        QVERIFY(write_bytes(path(u"a.md"_s), "text"));

        EditorWindow *window = open_window(path(u"a.md"_s));

        QCOMPARE(recent_entries(window).first(), u"1. a.md   ["_s + path(u"a.md"_s) + u']');
        QCOMPARE(recent_entries(window).size(), 3);
        QCOMPARE(recent_files(load_config(context.settings)), QStringList{path(u"a.md"_s)});
    }
};

QTEST_MAIN(TestUnusualFiles)
#include "tst_unusual_files.moc"
