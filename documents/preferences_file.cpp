// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/preferences_file.h"

#include "documents/regular_file.h"
#include "documents/settings_file.h"

#include <algorithm>

namespace {

// Six members take a hundred bytes: a file far larger is not the program's.
constexpr qint64 MAX_PREFERENCES_BYTES = 64 * 1024;

// These keys serve both reading and writing. A changed key makes the choice stored under the old
// one read as its default.
constexpr char OUTLINE[] = "outline";
constexpr char ZOOM[] = "zoom";
constexpr char PREVIEW[] = "preview";
constexpr char DARK_THEME[] = "dark_theme";
constexpr char FULL_SCREEN[] = "full_screen";
constexpr char SPELL_CHECK[] = "spell_check";

// The members' values matter only at the top level: whatever is nested deeper is dropped as
// it is read, so that a deeply nested file costs neither memory nor stack.
Settings parse_top_level(const QByteArray &bytes)
{
    // The top-level object is at depth 0 and its members at depth 1. The keys and values inside a
    // nested object are at depth 2 and refused, so such a member is left as an empty object.
    const auto top_level_only = [](int depth, Settings::parse_event_t, Settings &) { return depth <= 1; };
    // The last argument turns exceptions off: malformed text gives a discarded value, which is no
    // object, and load_preferences then returns the defaults.
    return Settings::parse(bytes.begin(), bytes.end(), top_level_only, false);
}

// Leaves the flag as the caller set it when the member is missing or not a boolean: "preview": 1
// keeps the default true.
void read_flag(const Settings &object, const char *key, bool &flag)
{
    const auto member = object.find(key);
    if (member != object.end() && member->is_boolean())
        flag = member->get<bool>();
}

// A stored 1000 becomes 300 and -5 becomes 50, but 99.5 is not an integer and leaves the zoom as
// it was.
void read_zoom(const Settings &object, int &zoom_percent)
{
    const auto member = object.find(ZOOM);
    if (member == object.end() || !member->is_number_integer())
        return;
    // Brought into the range at the width it was read: a huge value must not wrap round.
    if (member->is_number_unsigned())
        zoom_percent = int(std::clamp<quint64>(member->get<quint64>(), MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT));
    else
        zoom_percent = int(std::clamp<qint64>(member->get<qint64>(), MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT));
}

} // namespace

int zoomed_in(int percent)
{
    // The division rounds down, so 100 and 105 both go to 110; 300 would go to 310 and is held at
    // 300.
    return std::min(MAX_ZOOM_PERCENT, (percent / ZOOM_STEP_PERCENT + 1) * ZOOM_STEP_PERCENT);
}

int zoomed_out(int percent)
{
    // Rounded up to whole steps first, so that 105 counts as 11 steps and goes down to 100, not
    // 90; 100 is 10 steps and goes to 90.
    const int steps_up = (percent + ZOOM_STEP_PERCENT - 1) / ZOOM_STEP_PERCENT;
    return std::max(MIN_ZOOM_PERCENT, (steps_up - 1) * ZOOM_STEP_PERCENT);
}

ViewPreferences load_preferences(const SettingsPaths &paths)
{
    ViewPreferences preferences;
    const FileBytes file = read_regular_file(paths.PREFERENCES_FILE, MAX_PREFERENCES_BYTES);
    if (!file.bytes)
        return preferences;
    const Settings object = parse_top_level(*file.bytes);
    if (!object.is_object())
        return preferences;
    read_flag(object, OUTLINE, preferences.outline);
    read_zoom(object, preferences.zoom_percent);
    read_flag(object, PREVIEW, preferences.preview);
    read_flag(object, DARK_THEME, preferences.dark_theme);
    read_flag(object, FULL_SCREEN, preferences.full_screen);
    read_flag(object, SPELL_CHECK, preferences.spell_check);
    return preferences;
}

QByteArray format_preferences(const ViewPreferences &preferences, QStringView line_separator)
{
    const Settings object = {
        {OUTLINE, preferences.outline},
        {ZOOM, preferences.zoom_percent},
        {PREVIEW, preferences.preview},
        {DARK_THEME, preferences.dark_theme},
        {FULL_SCREEN, preferences.full_screen},
        {SPELL_CHECK, preferences.spell_check},
    };
    return format_settings(object, line_separator);
}

std::optional<ViewPreferences> apply_preferences_change(const SettingsPaths &paths,
                                                        const std::function<void(ViewPreferences &)> &change,
                                                        QStringView line_separator)
{
    ViewPreferences preferences = load_preferences(paths);
    change(preferences);
    // The write gives a description only when it fails, so a value here means failure.
    if (write_file_atomically(paths.PREFERENCES_FILE, format_preferences(preferences, line_separator)))
        return std::nullopt;
    return preferences;
}

std::optional<ViewPreferences> change_preferences(const SettingsPaths &paths,
                                                  const std::function<void(ViewPreferences &)> &change,
                                                  QStringView line_separator)
{
    std::optional<ViewPreferences> written;
    // The function does not run when the lock is not had, and `written` then stays empty, just as
    // after a failed write.
    with_settings_lock(paths, [&] { written = apply_preferences_change(paths, change, line_separator); });
    return written;
}

// The file is read once, here. Choices that another program saves later do not reach _current,
// though they are kept in the file.
ViewPreferencesStore::ViewPreferencesStore(const SettingsPaths &paths, std::shared_ptr<SettingsChanges> changes)
    : _paths(paths), _changes(std::move(changes)), _current(load_preferences(paths))
{
}

void ViewPreferencesStore::change(const std::function<void(ViewPreferences &)> &change)
{
    change(_current);
    // The change is made twice, to _current and to what the file holds by then, so it should set a
    // value: one that flips a flag could leave the two opposite. It may run after this call has
    // returned, so the paths and the function are copied, and whatever the function refers to must
    // still exist.
    if (_paths)
        _changes->make(*_paths, [paths = *_paths, change] { apply_preferences_change(paths, change); });
}
