// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/document_file.h"
#include "documents/settings_file.h"
#include "documents/settings_paths.h"

#include <QByteArray>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

// The range of zoom_percent; a stored zoom outside it is brought to its nearest end.
inline constexpr int MIN_ZOOM_PERCENT = 50;
inline constexpr int MAX_ZOOM_PERCENT = 300;
inline constexpr int ZOOM_STEP_PERCENT = 10;

// The next zoom up or down: the next multiple of the step, within the range.
int zoomed_in(int percent);
int zoomed_out(int percent);

// How the user chose to see documents: each window starts from these, and each change the
// user makes in a window is kept for the windows opened after it.
struct ViewPreferences {
    bool outline = false;     // the outline of headings is shown
    int zoom_percent = 100;   // of both panes
    bool preview = true;      // the preview pane is shown
    bool dark_theme = false;
    bool full_screen = false;
    bool spell_check = true;  // misspelt words are marked

    friend bool operator==(const ViewPreferences &, const ViewPreferences &) = default;
};

// The choices kept in PREFERENCES_FILE. Every member that is missing or of another type
// reads as its default; so does the whole file when it is missing, unreadable, larger than
// 64 kB, not a JSON object, or not a regular file (never read then, a FIFO never waited on).
ViewPreferences load_preferences(const SettingsPaths &paths);

// The file's text: the members "outline", "zoom", "preview", "dark_theme", "full_screen" and
// "spell_check" in this order, in the layout of the settings file.
QByteArray format_preferences(const ViewPreferences &preferences,
                              QStringView line_separator = LINE_SEPARATOR);

// Reads the file, makes `change` to what it holds and writes it back whole, replacing it only
// once written; so a choice that another program saved meanwhile is kept. Gives the choices
// written, or nothing when the write failed (a folder, a FIFO or a link to a device standing
// at the file's place is left as it is). Only for work under the settings lock.
std::optional<ViewPreferences> apply_preferences_change(const SettingsPaths &paths,
                                                        const std::function<void(ViewPreferences &)> &change,
                                                        QStringView line_separator = LINE_SEPARATOR);

// apply_preferences_change under the settings lock; nothing also when the lock was held.
std::optional<ViewPreferences> change_preferences(const SettingsPaths &paths,
                                                  const std::function<void(ViewPreferences &)> &change,
                                                  QStringView line_separator = LINE_SEPARATOR);

// The program's current choices, shared by its windows: a window starts from them, and a
// change the user makes is made here and saved. Made without paths, it keeps the choices for
// the running program only.
class ViewPreferencesStore final
{
public:
    ViewPreferencesStore() = default;
    // The file's changes are made through `changes` (the program's, or ones of its own), never
    // waiting for the settings lock.
    explicit ViewPreferencesStore(const SettingsPaths &paths,
                                  std::shared_ptr<SettingsChanges> changes = std::make_shared<SettingsChanges>());

    const ViewPreferences &current() const { return _current; }
    // Makes `change` to the current choices at once, and to the file's as soon as the settings
    // lock is had; a failed write is not reported, as with the settings file.
    void change(const std::function<void(ViewPreferences &)> &change);

private:
    std::optional<SettingsPaths> _paths;
    std::shared_ptr<SettingsChanges> _changes;
    ViewPreferences _current;
};
