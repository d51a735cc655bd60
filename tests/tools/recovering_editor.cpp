// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's start-up with its recovery, in a process that tests start and kill:
//   recovering_editor <home> type <text> [document]
//       opens the first windows as the program does (asking nothing), types the text into
//       the first one key by key, prints one line of JSON with the window's text once its
//       recovery entry holds it, and runs until killed;
//   recovering_editor <home> start restore|discard
//       opens the first windows, answering the recovery question if one is asked, prints
//       one line of JSON with the questions asked and each window's document, and ends
//       without closing the windows, as a program that is killed would.
#include "test_support.h"

#include "app/recovery_startup.h"
#include "documents/recovery.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void print_line(const QJsonObject &object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    std::fflush(stdout);
}

void type_keys(QWidget *widget, const QString &text)
{
    for (const QChar character : text) {
        if (character == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

bool an_entry_holds(const QString &folder, const QString &text)
{
    for (const QFileInfo &file : QDir(folder).entryInfoList({u"*.recovery"_s}, QDir::Files)) {
        const std::optional<RecoveryEntry> entry = decode_recovery_entry(read_bytes(file.filePath()));
        if (entry && entry->text == text)
            return true;
    }
    return false;
}

QJsonObject window_state(const EditorWindow *window)
{
    const std::optional<QString> &path = window->document_path();
    return {{u"path"_s, path ? QJsonValue(*path) : QJsonValue()},
            {u"modified"_s, window->modified()},
            {u"text"_s, window->editing_area()->text()}};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    init_window_tests();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4)
        return 2;
    ScriptedDialogs dialogs;
    AppContext context;
    context.dialogs = &dialogs;
    context.settings = settings_paths_in(arguments.at(1));
    const std::unique_ptr<RecoverySession> recovery = RecoverySession::start(recovery_folder(context.settings));
    if (!recovery)
        return 3;
    context.recovery = recovery.get();

    if (arguments.at(2) == u"type"_s) {
        open_first_windows(context, arguments.size() > 4 ? QStringList{arguments.at(4)} : QStringList());
        EditorWindow *window = EditorWindow::instances().first();
        type_keys(window->editing_area(), arguments.at(3));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            const QString text = window->editing_area()->text();
            if (!an_entry_holds(recovery->folder(), text))
                return;
            poll.stop();
            print_line({{u"text"_s, text}});
        });
        poll.start(50);
        return QApplication::exec();
    }

    dialogs.choices.enqueue(arguments.at(3) == u"restore"_s ? 0 : 1);
    open_first_windows(context, {});
    QCoreApplication::processEvents();
    QJsonArray asked;
    for (const ScriptedDialogs::Shown &shown : dialogs.shown)
        asked.append(shown.text);
    QJsonArray windows;
    for (const EditorWindow *window : EditorWindow::instances())
        windows.append(window_state(window));
    print_line({{u"asked"_s, asked}, {u"windows"_s, windows}});
    close_all_windows();
    return 0;
}
