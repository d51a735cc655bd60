// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/document_file.h"
#include "documents/settings_paths.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// The parsed settings file: its members keep their order.
using Settings = nlohmann::ordered_json;

// The length to which the recent-files list is cut when a path is added.
inline constexpr int MAX_RECENT = 10;

// Ten paths and a few other members take a few kilobytes; a file far larger is not the
// program's and would make every change read and write all of it. Neither read nor written.
inline constexpr qint64 MAX_SETTINGS_BYTES = 1024 * 1024;

// The settings object of the file, or one holding only an empty "recent_files" when the file
// is missing or unreadable, not a regular file, larger than a megabyte, starts with a
// byte-order mark, is not JSON, is nested more than 512 levels deep, or holds something
// other than an object. Bytes that are not UTF-8 read as U+FFFD, so that one in another
// member leaves the list readable. Never throws, and never waits on a FIFO.
Settings load_config(const SettingsPaths &paths);

// Writes the whole object, creating the folder first; the file is replaced only once it is
// written whole. An object whose text would be larger than load_config reads is not written.
// Callers ignore the result: a failed write is never reported.
bool save_config(const Settings &settings, const SettingsPaths &paths,
                 QStringView line_separator = LINE_SEPARATOR);

// Runs `work` under the lock beside the settings file, which every program holds in turn
// while it reads and writes a file of the settings folder, so that no program's change is
// lost to another's. Creates the folder first, and takes over a lock left by a program that
// has ended or held it for ten seconds. Never waits: gives false, with nothing done, when
// another program holds the lock (SettingsChanges tries again later).
bool with_settings_lock(const SettingsPaths &paths, const std::function<void()> &work);

// Loads the settings, lets `change` alter them and writes them back when it gives true;
// gives the settings as changed. Only for work under the settings lock.
Settings apply_config_change(const SettingsPaths &paths, const std::function<bool(Settings &)> &change,
                             QStringView line_separator = LINE_SEPARATOR);

// apply_config_change under the settings lock; gives nothing when the lock was held and
// nothing was done. A failed write is not reported, as with save_config.
std::optional<Settings> change_config(const SettingsPaths &paths,
                                      const std::function<bool(Settings &)> &change,
                                      QStringView line_separator = LINE_SEPARATOR);

// The changes a program makes to the files of the settings folder, each under the settings
// lock, without ever waiting for it: a change that finds the lock held by another program is
// kept, with every change made after it, and they are tried again from the event loop, in
// their order, until the lock is had. So no change is lost and none overtakes another.
class SettingsChanges final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsChanges)

public:
    static constexpr int RETRY_MS = 200;

    explicit SettingsChanges(QObject *parent = nullptr);
    // Tries the waiting changes a last time.
    ~SettingsChanges() override;

    // Runs `work` under the lock of `paths` now, unless changes are waiting or the lock is
    // held: then after them, from the event loop.
    void make(const SettingsPaths &paths, std::function<void()> work);
    bool waiting() const { return !_waiting.isEmpty(); }

Q_SIGNALS:
    // Changes that had to wait for the lock have been made.
    void made_late();

private:
    bool _try_waiting(); // true when none is left waiting
    void _make_waiting();

    QList<std::pair<SettingsPaths, std::function<void()>>> _waiting;
    QTimer _retry;
};

// The file's layout: two spaces of indentation per level, one member or element per line,
// members in their order, non-ASCII characters as themselves, no line break at the end.
QByteArray format_settings(const Settings &settings, QStringView line_separator = LINE_SEPARATOR);

// The first MAX_RECENT string entries of "recent_files"; a missing or non-array member reads
// as an empty list.
QStringList recent_files(const Settings &settings);

// Replaces "recent_files" in its place among the members, or adds it as the last member.
void set_recent_files(Settings &settings, const QStringList &paths);

// The list with `absolute_path` moved or added to the front, cut to MAX_RECENT entries.
QStringList with_recent_path(QStringList list, const QString &absolute_path);

// The form a path is stored in the list: absolute against the working folder, "." and ".."
// resolved, native separators, letter case kept, links not followed.
QString absolute_document_path(const QString &path);

// "N. name   [path]", name and path each shortened to "..." and its last 57 characters
// beyond 60, shown in one line (shown_in_one_line).
QString recent_entry_label(int number, const QString &path);
