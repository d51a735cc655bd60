// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/preferences_file.h"
#include "documents/settings_file.h"
#include "documents/settings_paths.h"
#include "rendering/preview_pane.h"

#include <QDesktopServices>


class Dialogs;
class FileWatcher;
class RecoverySession;
class SpellingService;

// What start-up found out, shared by every window of the program.
struct AppContext {
    // The preview module's factory of HTML views; none when the module was not loaded, and
    // the preview then shows the page source. Set once, before any window exists.
    HtmlViewFactory *html_views = nullptr;
    bool HAS_HTML_VIEW() const { return html_views != nullptr; }
    Dialogs *dialogs = nullptr; // message boxes and file dialogs
    SettingsPaths settings;     // CONFIG_DIR, CONFIG_FILE and PREFERENCES_FILE, computed once at start-up
    // The view choices that each new window starts from; a copy of the context shares them.
    // Made here, they are kept for the running program only.
    std::shared_ptr<ViewPreferencesStore> preferences = std::make_shared<ViewPreferencesStore>();
    // Every change to the files of the settings folder goes through it, so that none waits
    // for another program's lock on the user-interface thread; a copy of the context shares it.
    std::shared_ptr<SettingsChanges> settings_changes = std::make_shared<SettingsChanges>();
    RecoverySession *recovery = nullptr;  // where unsaved texts are kept; none: not kept
    FileWatcher *file_watcher = nullptr;  // tells of document files changed on disk; none: not watched
    SpellingService *spelling = nullptr;  // the spelling dictionaries; none: nothing is checked
    // Opens a URL in the default web browser; false when no browser could be started.
    bool (*open_url)(const QUrl &url) = &QDesktopServices::openUrl;
};
