// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Adds paths to the recent-files list as a window's load or save does, one right after the
// other, so that a test can run two programs changing the settings at once:
//   recent_adder <home> <label> <count>
// Waits for a line on its input, then adds "/<label>/<n>.md" for n from 1 to count, a
// millisecond apart, and with
// each addition counts one more in the member "additions", which shows a lost change where
// the ten-entry list cannot. Exits with 1 when a change was skipped.
#include "documents/settings_file.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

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
    for (int n = 1; n <= arguments[3].toInt(); ++n) {
        const QString path = u"/%1/%2.md"_s.arg(arguments[2]).arg(n);
        const bool changed = change_config(paths, [&path](Settings &settings) {
            set_recent_files(settings, with_recent_path(recent_files(settings), path));
            settings["additions"] = settings.value("additions", 0) + 1;
            return true;
        }).has_value();
        if (!changed)
            return 1;
        QThread::msleep(1); // a program's changes come from its user, never back to back
    }
    return 0;
}
