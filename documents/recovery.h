// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/document_file.h"
#include "documents/file_watcher.h"
#include "documents/settings_paths.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RecoveryWriter;

// What a window keeps of a document with unsaved changes, so that it outlives a crash.
struct RecoveryEntry {
    std::optional<QString> path;        // the document's file; none for an untitled document
    std::optional<FileVersion> version; // that file as the window last read or wrote it
    QDateTime changed;                  // when the text was taken, in UTC
    QString text;

    friend bool operator==(const RecoveryEntry &, const RecoveryEntry &) = default;
};

// The folder "recovery" in the settings folder.
QString recovery_folder(const SettingsPaths &paths);

// An entry's file: a line naming the format, one line of JSON, then the text as UTF-8.
QByteArray encode_recovery_entry(const RecoveryEntry &entry);
// Nothing when the bytes are not an entry of this format.
std::optional<RecoveryEntry> decode_recovery_entry(const QByteArray &bytes);

// The most an entry's file is read of: a document of the largest size that opens, and its header.
inline constexpr qint64 MAX_RECOVERY_HEADER_BYTES = 64 * 1024;
inline constexpr qint64 MAX_RECOVERY_ENTRY_BYTES = MAX_DOCUMENT_BYTES + MAX_RECOVERY_HEADER_BYTES;

// The entry in a file, or only its path, version and time with the beginning of its text (as
// much as the file's first MAX_RECOVERY_HEADER_BYTES hold; the rest is never read).
// Only a regular file of at most MAX_RECOVERY_ENTRY_BYTES is read: a symbolic link is not
// followed, and a FIFO is not waited on.
std::optional<RecoveryEntry> read_recovery_entry(const QString &file);
std::optional<RecoveryEntry> read_recovery_header(const QString &file);

// Writes the entry, readable by the user alone, replacing the file only once it is whole.
// Gives the platform's description of a failure, or nothing on success.
std::optional<QString> write_recovery_entry(const QString &file, const RecoveryEntry &entry);
// How entries are put on disk: write_recovery_entry, or in tests one that records and holds
// writes.
using EntryWrite = std::function<std::optional<QString>(const QString &file, const RecoveryEntry &entry)>;

// The recovery entries of one running program, in a folder shared by every program of the
// user. A lock file held while the program runs tells its entries from those of a program
// that ended without removing them (a crash, a kill, a power cut).
class RecoverySession final
{
public:
    // Makes the folder (the user's alone) and takes a lock of its own; nothing when either
    // fails, and then the program runs without recovery: `failure` then says why. A folder
    // that is a symbolic link or another user's is refused and left as it is. The entries are
    // put on disk by `write`.
    static std::unique_ptr<RecoverySession> start(const QString &folder, QString *failure = nullptr,
                                                  EntryWrite write = write_recovery_entry);
    // Writes what is still queued before the lock goes.
    ~RecoverySession();

    const QString &folder() const { return _folder; }
    // A file for one window's entry that no other window of any program uses.
    QString new_entry_file();
    // Where the windows' entries are written and removed.
    RecoveryWriter &writer() { return *_writer; }

private:
    RecoverySession(const QString &folder, const QString &name, EntryWrite write);

    QString _folder;
    QString _name;
    QLockFile _lock;
    int _entries = 0;
    std::unique_ptr<RecoveryWriter> _writer; // after the lock: it ends first
};

// The entries left by programs that are no longer running. Their locks are held from the
// claim until this object goes, so that a program starting at the same moment does not
// offer them too; lock files left without entries are removed then.
class LeftoverEntries final
{
public:
    struct Leftover {
        QString file;
        RecoveryEntry entry; // with the beginning of its text only: read() reads it whole
    };

    // Skips the folder's entries whose program still runs, and files that are not entries:
    // those are left alone, unless the program has ended and they are older than
    // UNREADABLE_ENTRY_DAYS, when they are removed.
    static LeftoverEntries claim(const QString &folder);
    static constexpr int UNREADABLE_ENTRY_DAYS = 30;

    // Oldest change first.
    const QList<Leftover> &documents() const { return _documents; }
    // The whole entry, text included; nothing when its file no longer reads as one.
    static std::optional<RecoveryEntry> read(const Leftover &leftover);
    // Removes the entry's file.
    static void discard(const Leftover &leftover);

private:
    QList<Leftover> _documents;
    std::vector<std::unique_ptr<QLockFile>> _locks;
};

// The first line of a text that holds more than white space, trimmed and cut at 40 characters;
// "(빈 문서)" when there is none.
QString first_line_of(QStringView text);

// The question offering the leftover documents back: each by its name, or "제목 없음" with its
// first line, and the time of its last change in local time.
QString recovery_question(const QList<LeftoverEntries::Leftover> &documents);
