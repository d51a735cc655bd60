// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_support.h"

#include <QObject>
#include <QTemporaryDir>

// What every window test starts from: a temporary folder holding the settings, dialogs
// answered from a script, and the application context that hands both to the windows
// (without the HTML view, so that the preview shows the page source, unless a test adds it).
// After each test every window is closed and the script is empty again. A test class that
// needs more of its own defines these slots too and calls the fixture's first.
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    AppContext context;

    QString path(const QString &name) const { return folder.filePath(name); }

protected Q_SLOTS:
    void initTestCase();
    void cleanup();
};
