// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app_constants.h"
#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/qt_translations.h"
#include "app/recovery_startup.h"
#include "app/startup.h"
#include "documents/file_watcher.h"
#include "documents/recovery.h"
#include "editing/editing_area_accessible.h"
#include "editing/editor_theme.h"
#include "editing/spelling_service.h"
#include "rendering/html_view_module.h"
#include "rendering/markdown.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

// The application object, or the end of the program when there is no display to open
// windows on.
static std::unique_ptr<QApplication> open_application(int &argc, char **argv)
{
    const DisplayFailureGuard guard;
    return std::make_unique<QApplication>(argc, argv);
}

int main(int argc, char *argv[])
{
    // The converter comes first: without it no window is made.
    QString reason;
    if (!load_markdown_parser(&reason)) {
        std::fputs(missing_converter_message(reason).toLocal8Bit().constData(), stderr);
        return 1;
    }

    prepare_html_view_environment();
    // Qt reads no options from the command line: its first argument is always a document's
    // path, even one that begins with a hyphen.
    int qt_argc = 1;
    const std::unique_ptr<QApplication> opened = open_application(qt_argc, argv);
    QApplication &application = *opened;
    application.setQuitOnLastWindowClosed(false); // the registry decides when the program ends
    install_qt_translations(application);
    // The desktop's menu entry and its icon, which desktops match with the windows by name.
    QGuiApplication::setDesktopFileName(u"org.tolvane.Tolvane"_s);
    QApplication::setWindowIcon(QIcon::fromTheme(u"tolvane"_s));
    // Screen readers learn of the misspelt words through the editing area's own interface.
    QAccessible::installFactory(&editing_area_accessible);

    QtDialogs dialogs;
    AppContext context;
    context.dialogs = &dialogs;
    context.settings = settings_paths_in(QDir::homePath());
    context.preferences = std::make_shared<ViewPreferencesStore>(context.settings, context.settings_changes);
    // The question about unsaved texts comes before any window: it takes the theme too.
    if (context.preferences->current().dark_theme)
        QApplication::setPalette(dark_palette());
    context.html_views = load_html_view_module(&application);
    QString recovery_failure;
    const std::unique_ptr<RecoverySession> recovery =
        RecoverySession::start(recovery_folder(context.settings), &recovery_failure);
    context.recovery = recovery.get();
    FileWatcher file_watcher;
    context.file_watcher = &file_watcher;
    SpellingService spelling(find_dictionaries(system_dictionary_folders(), context.settings.CONFIG_DIR + u"/dictionaries"_s),
                             context.settings, context.settings_changes);
    spelling.accept_words({APP_TITLE});
    context.spelling = &spelling;

    QStringList initial_files;
    for (int i = 1; i < argc; ++i)
        initial_files << QFile::decodeName(argv[i]);
    open_first_windows(context, initial_files, recovery ? QString() : recovery_failure);
    const int status = QApplication::exec();
    // Closed windows are deleted later; let that happen before the application goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
