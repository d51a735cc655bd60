// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/file_watcher.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString folder_of(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

std::optional<FileVersion> file_version(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return FileVersion{info.size(), info.lastModified()};
}

QString watched_form(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

FileWatcher::FileWatcher(QObject *parent)
    : FileWatching(parent)
{
    connect(&_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatcher::_on_file_changed);
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatcher::_on_folder_changed);
}

void FileWatcher::watch(const QString &path)
{
    if (_watchers[path]++ == 0 || !is_watched(path))
        _watch_file_or_folder(path);
}

void FileWatcher::unwatch(const QString &path)
{
    const auto count = _watchers.find(path);
    if (count == _watchers.end() || --*count > 0)
        return;
    _watchers.erase(count);
    if (_watcher.files().contains(path))
        _watcher.removePath(path);
    _unwatch_unneeded_folder(folder_of(path));
}

bool FileWatcher::is_watched(const QString &path) const
{
    return _watcher.files().contains(path) || _watcher.directories().contains(folder_of(path));
}

void FileWatcher::try_again(const QString &path)
{
    if (_watchers.contains(path) && !is_watched(path))
        _watch_file_or_folder(path);
}

bool FileWatcher::_watch_file_or_folder(const QString &path)
{
    if (QFileInfo(path).isFile() && _watcher.addPath(path)) {
        _unwatch_unneeded_folder(folder_of(path));
        return true;
    }
    const QString folder = folder_of(path);
    if (!_watcher.directories().contains(folder))
        _watcher.addPath(folder);
    return false;
}

void FileWatcher::_unwatch_unneeded_folder(const QString &folder)
{
    if (!_watcher.directories().contains(folder))
        return;
    const QStringList watched_files = _watcher.files();
    for (auto watched = _watchers.cbegin(); watched != _watchers.cend(); ++watched) {
        if (folder_of(watched.key()) == folder && !watched_files.contains(watched.key()))
            return; // a file of that folder is missing and waited for
    }
    _watcher.removePath(folder);
}

void FileWatcher::_on_file_changed(const QString &path)
{
    // The watch follows the file it was put on: after a rename over the path, or a removal,
    // it would tell of the old file (or of nothing). The path is watched afresh, or its
    // folder until the file comes back.
    if (_watcher.files().contains(path))
        _watcher.removePath(path);
    _watch_file_or_folder(path);
    Q_EMIT changed(path);
}

void FileWatcher::_on_folder_changed(const QString &folder)
{
    const QStringList watched_files = _watcher.files();
    const QStringList paths = _watchers.keys();
    for (const QString &path : paths) {
        if (folder_of(path) == folder && !watched_files.contains(path) && _watch_file_or_folder(path))
            Q_EMIT changed(path);
    }
}
