// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where the settings live: CONFIG_DIR, CONFIG_FILE and PREFERENCES_FILE, full paths computed
// once at start-up.
struct SettingsPaths {
    QString CONFIG_DIR;
    QString CONFIG_FILE;
    QString PREFERENCES_FILE; // the view's choices, kept apart so that CONFIG_FILE keeps its bytes
};

// The settings folder ".tolvane" in `home` and the files "config.json" and
// "preferences.json" in it.
SettingsPaths settings_paths_in(const QString &home);
