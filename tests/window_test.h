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

    // A new window on `file` (none: untitled) once its first refresh has run: up to date with
    // its document. The calling test fails when the refresh does not come.
    EditorWindow *open_window(const std::optional<QString> &file = std::nullopt,
                              const std::source_location &caller = std::source_location::current());
    // As open_window(), on the file `name` of the test's folder, written with `text` first;
    // nothing when it cannot be written.
    EditorWindow *open_written(const QString &name, const QString &text,
                               const std::source_location &caller = std::source_location::current());
    // A new window on `file` once the events of its making have run, its first refresh still
    // to come: for what a window does as it opens.
    EditorWindow *open_unrefreshed(const std::optional<QString> &file = std::nullopt);

protected Q_SLOTS:
    void initTestCase();
    void cleanup();
};
