// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Adds words to the personal dictionary as "사전에 추가" does, one right after the other, so
// that a test can run two programs adding words at once:
//   word_adder <home> <label> <count>
// Waits for a line on its input, then adds "<label><n>" for n from 1 to count, a millisecond
// apart, through the changes that never wait for the settings lock. Exits once every word is
// written; a failed write exits with status 1.
#include "documents/settings_file.h"
#include "editing/spelling_service.h"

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
        std::fputs("usage: word_adder <home> <label> <count>\n", stderr);
        return 2;
    }
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    const auto changes = std::make_shared<SettingsChanges>();
    SpellingService spelling({}, settings_paths_in(arguments[1]), changes);
    QTimer pace; // a user's additions, never back to back
    pace.setInterval(1);
    int n = 0;
    QObject::connect(&pace, &QTimer::timeout, &application, [&] {
        if (++n > arguments[3].toInt()) {
            pace.stop();
            if (!changes->waiting())
                QCoreApplication::quit();
            QObject::connect(changes.get(), &SettingsChanges::made_late, &application, &QCoreApplication::quit);
            return;
        }
        spelling.add_word(arguments[2] + QString::number(n), &application, [](const QString &description) {
            std::fprintf(stderr, "%s\n", qPrintable(description));
            QCoreApplication::exit(1);
        });
    });
    pace.start();
    return QCoreApplication::exec();
}
