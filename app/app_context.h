// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/settings_paths.h"
#include "rendering/preview_pane.h"

#include <QDesktopServices>

class Dialogs;

// What start-up found out, shared by every window of the program.
struct AppContext {
    // True when the preview module was loaded; set once, before any window exists.
    bool HAS_HTML_VIEW = false;
    PreviewPaneFactory create_html_view = nullptr;
    Dialogs *dialogs = nullptr; // message boxes and file dialogs
    SettingsPaths settings;     // CONFIG_DIR and CONFIG_FILE, computed once at start-up
    // Opens a URL in the default web browser; false when no browser could be started.
    bool (*open_url)(const QUrl &url) = &QDesktopServices::openUrl;
};
