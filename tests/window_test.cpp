// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

// Builds one context for the whole test class and opens windows on it; the folder and settings
// last across tests, while cleanup() renews dialogs and preferences after each.
void WindowTest::initTestCase()
{
    init_window_tests();
    QVERIFY(folder.isValid());
    context.dialogs = &dialogs;
    context.settings = settings_in(folder);
}

EditorWindow *WindowTest::open_window(const std::optional<QString> &file, const std::source_location &caller)
{
    return open_refreshed_window(context, file, caller);
}

EditorWindow *WindowTest::open_written(const QString &name, const QString &text, const std::source_location &caller)
{
    return write_bytes(path(name), text.toUtf8()) ? open_window(path(name), caller) : nullptr;
}

EditorWindow *WindowTest::open_unrefreshed(const std::optional<QString> &file)
{
    auto *window = new EditorWindow(context, file);
    // Handles events already pending, without waiting for later ones.
    QCoreApplication::processEvents();
    return window;
}

void WindowTest::cleanup()
{
    close_all_windows();
    // Assigned in place, since context.dialogs keeps the address taken once in initTestCase().
    dialogs = ScriptedDialogs();
    context.preferences = std::make_shared<ViewPreferencesStore>();
}
