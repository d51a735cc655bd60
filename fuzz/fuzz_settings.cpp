// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the settings file from any bytes, adding a path, writing it and reading it back;
// reading the same bytes as the preferences file, changing a choice and reading it back.
// Input: the file's bytes.
#include "fuzz/fuzz_support.h"

#include "documents/preferences_file.h"
#include "documents/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Hangul and a space in the path make the round trip cover more than ASCII.
const QString ADDED_PATH = u"/문서/추가된 문서.md"_s;

// Made once and shared by all runs, which overwrite the same files in it. The folder is removed
// when this is destroyed at a normal exit.
std::unique_ptr<QTemporaryDir> home;
SettingsPaths paths;

// Works on its own copy, so the caller's settings keep their list.
Settings without_recent_files(Settings settings)
{
    settings.erase("recent_files");
    return settings;
}

// A file that cannot be opened reads as empty, which then shows up as a difference in the
// comparisons.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put_in_file(const QString &path, const uint8_t *data, size_t size)
{
    // Opening for writing truncates the file, so nothing of a longer earlier input remains. The
    // file is closed on return, which flushes the bytes before they are loaded.
    QFile file(path);
    require(file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
            "the input can be put in the file");
}

void check_preferences(const uint8_t *data, size_t size)
{
    put_in_file(paths.PREFERENCES_FILE, data, size);
    const ViewPreferences read = load_preferences(paths);
    require(read.zoom_percent >= MIN_ZOOM_PERCENT && read.zoom_percent <= MAX_ZOOM_PERCENT,
            "the zoom reads within its range");
    // The same change is made to a copy in memory and through the file. Since it flips a value,
    // the result differs from what was read, and a write that got lost would be noticed.
    const auto toggle_preview = [](ViewPreferences &preferences) { preferences.preview = !preferences.preview; };
    ViewPreferences changed = read;
    toggle_preview(changed);
    require(change_preferences(paths, toggle_preview) == changed, "the preferences can be changed");
    require(load_preferences(paths) == changed, "the preferences read back as they were written");
    // Equal values could still be laid out differently, so the bytes are compared as well.
    require(file_bytes(paths.PREFERENCES_FILE) == format_preferences(changed), "the preferences keep their layout");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    home = std::make_unique<QTemporaryDir>();
    paths = settings_paths_in(home->path());
    // Opening a file for writing does not create its folder, so the folder must exist before the
    // first input.
    require(QDir().mkpath(paths.CONFIG_DIR), "the settings folder can be made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    put_in_file(paths.CONFIG_FILE, data, size);
    const Settings read = load_config(paths);
    require(read.is_object(), "the settings read as an object");
    // The settings first read are kept unchanged for the comparison of the other members.
    Settings changed = read;
    set_recent_files(changed, with_recent_path(recent_files(read), ADDED_PATH));
    // The limit applies after the path is added, so an input just within it can grow past it.
    // Saving must then refuse, and the preferences are checked here because this branch returns
    // early.
    if (format_settings(changed).size() > MAX_SETTINGS_BYTES) {
        require(!save_config(changed, paths), "settings too large to be read are not written");
        check_preferences(data, size);
        return 0;
    }
    require(save_config(changed, paths), "the settings can be written back");

    const Settings read_back = load_config(paths);
    require(read_back == changed, "the settings read back as they were written");
    // Compared with the first reading, not with the changed settings: this shows that setting the
    // list left the other members alone, which the round trip above cannot show.
    require(without_recent_files(read_back) == without_recent_files(read), "the other members survive, in order");
    const QStringList listed = recent_files(read_back);
    // The test for an empty list comes first because first() needs an element.
    require(!listed.isEmpty() && listed.first() == ADDED_PATH && listed.size() <= MAX_RECENT,
            "the added path heads a list of at most ten");
    // Formatting what was read back must reproduce the file byte for byte, so saving again without
    // a change alters nothing.
    require(file_bytes(paths.CONFIG_FILE) == format_settings(read_back), "writing what was read gives the same file");
    check_preferences(data, size);
    return 0;
}
