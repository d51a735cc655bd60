// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

void WindowTest::initTestCase()
{
    init_window_tests();
    QVERIFY(folder.isValid());
    context.dialogs = &dialogs;
    context.settings = settings_in(folder);
}

void WindowTest::cleanup()
{
    close_all_windows();
    dialogs = ScriptedDialogs();
    context.preferences = std::make_shared<ViewPreferencesStore>();
}
