// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// A document file as a window last read or wrote it: a file of another size or modification
// time has been written since.
struct FileVersion {
    qint64 size = 0;
    QDateTime modified;

    friend bool operator==(const FileVersion &, const FileVersion &) = default;
};

// The version of the regular file at `path` (links followed), or nothing when there is none.
std::optional<FileVersion> file_version(const QString &path);

// The form of a path that the watcher reports: absolute and clean.
QString watched_form(const QString &path);

// What a document session needs of a watcher: being told of changes to its file, and whether
// the system tells of them at all.
class FileWatching : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileWatching)

public:
    using QObject::QObject;

    // All take the path in watched_form().
    virtual void watch(const QString &path) = 0;
    virtual void unwatch(const QString &path) = 0;
    // Whether the system tells of the path's changes: false when it would not take a watch
    // on the file or its folder (the user's inotify watches used up, the folder gone); the
    // path is watched again as soon as it can be, at its next change or watch.
    virtual bool is_watched(const QString &path) const = 0;
    // Tries again to watch a path that is asked for but not watched.
    virtual void try_again(const QString &path) = 0;

Q_SIGNALS:
    // The file at `path` was written, replaced, removed or created; or its attributes changed.
    void changed(const QString &path);
};

// Watches the document files of every window of the program, once per file however many
// windows show it. A file replaced by another renamed over it, or removed and created again,
// goes on being watched under its path; while it is missing, its folder is watched instead.
// Nothing is polled: the system tells of changes.
class FileWatcher final : public FileWatching
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileWatcher)

public:
    explicit FileWatcher(QObject *parent = nullptr);

    void watch(const QString &path) override;
    void unwatch(const QString &path) override;
    bool is_watched(const QString &path) const override;
    void try_again(const QString &path) override;

private:
    void _on_file_changed(const QString &path);
    void _on_folder_changed(const QString &folder);
    // Watches the file if it is there, else its folder; true when the file is watched.
    bool _watch_file_or_folder(const QString &path);
    void _unwatch_unneeded_folder(const QString &folder);

    QFileSystemWatcher _watcher;
    QHash<QString, int> _watchers; // per path, the windows that asked for it
};
