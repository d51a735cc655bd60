// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Adds paths to the recent-files list as a window's load or save does, one right after the
// other, so that a test can run two programs changing the settings at once:
//   recent_adder <home> <label> <count>
// Waits for a line on its input, then adds "/<label>/<n>.md" for n from 1 to count, a
// millisecond apart, through the changes that never wait for the lock, and with each
// addition counts one more in the member "additions", which shows a lost change where the
// ten-entry list cannot. Exits once every change is made.
#include "documents/settings_file.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: recent_adder <home> <label> <count>\n", stderr);
        return 2;
    }
    const SettingsPaths paths = settings_paths_in(arguments[1]);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    SettingsChanges changes;
    QTimer pace; // a program's changes come from its user, never back to back
    pace.setInterval(1);
    int n = 0;
    QObject::connect(&pace, &QTimer::timeout, &application, [&] {
        if (++n > arguments[3].toInt()) {
            pace.stop();
            if (!changes.waiting())
                QCoreApplication::quit();
            QObject::connect(&changes, &SettingsChanges::made_late, &application, &QCoreApplication::quit);
            return;
        }
        const QString path = u"/%1/%2.md"_s.arg(arguments[2]).arg(n);
        changes.make(paths, [&paths, path] {
            apply_config_change(paths, [&path](Settings &settings) {
                set_recent_files(settings, with_recent_path(recent_files(settings), path));
                settings["additions"] = settings.value("additions", 0) + 1;
                return true;
            });
        });
    });
    pace.start();
    return QCoreApplication::exec();
}
