// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/settings_paths.h"
#include "rendering/preview_pane.h"

#include <QDesktopServices>

class Dialogs;
class FileWatcher;
class RecoverySession;

// What start-up found out, shared by every window of the program.
struct AppContext {
    // True when the preview module was loaded; set once, before any window exists.
    bool HAS_HTML_VIEW = false;
    PreviewPaneFactory create_html_view = nullptr;
    Dialogs *dialogs = nullptr; // message boxes and file dialogs
    SettingsPaths settings;     // CONFIG_DIR and CONFIG_FILE, computed once at start-up
    RecoverySession *recovery = nullptr;  // where unsaved texts are kept; none: not kept
    FileWatcher *file_watcher = nullptr;  // tells of document files changed on disk; none: not watched
    // Opens a URL in the default web browser; false when no browser could be started.
    bool (*open_url)(const QUrl &url) = &QDesktopServices::openUrl;
};
