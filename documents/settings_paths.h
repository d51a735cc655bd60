// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where the settings live: CONFIG_DIR and CONFIG_FILE, full paths computed once at start-up.
struct SettingsPaths {
    QString CONFIG_DIR;
    QString CONFIG_FILE;
};

// The settings folder ".tolvane" in `home` and the file "config.json" in it.
SettingsPaths settings_paths_in(const QString &home);
