// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

class QSaveFile;

struct FileBytes {
    std::optional<QByteArray> bytes;
    QString error; // the platform's description, or one of ours in Korean
};

// Whether a symbolic link at the path itself is followed to its target or refused.
enum class Links { Follow, Refuse };

// The whole content of a regular file of at most `max_bytes`. Anything else (a folder, a FIFO,
// a device, a socket) is refused without being read, a FIFO without waiting for a writer; a
// larger file is refused with its size and the limit.
FileBytes read_regular_file(const QString &path, qint64 max_bytes, Links links = Links::Follow);

// The first `head_bytes` (or fewer) of what read_regular_file would read: a file is refused
// on the same terms, and what lies after its head is never read.
FileBytes read_file_head(const QString &path, qint64 head_bytes, qint64 max_bytes, Links links);

// What a folder's entry itself is: a symbolic link is not followed.
struct EntryStatus {
    bool regular_file = false;
    qint64 size = 0;
    QDateTime modified;
};
// Nothing when the folder has no such entry or it cannot be looked at.
std::optional<EntryStatus> entry_status(const QString &path);

// Makes the folder (with its parents) when it is missing and keeps it to the user alone
// (mode 0700). Refused, and left as it is, when the path is a symbolic link, not a folder, or
// another user's folder. Gives the reason for a refusal or failure, or nothing.
std::optional<QString> make_private_folder(const QString &path);

// Who a replaced file belongs to and who may use it, to be given to its replacement.
struct FileOwnership {
    uint owner = 0;
    uint group = 0;
    uint mode = 0; // permission bits with the set-id and sticky bits
};

struct ReplaceCheck {
    std::optional<QString> error;          // why the path may not be written
    std::optional<FileOwnership> existing; // none when there is no file yet
};

// Whether a save may write `path`: nothing there yet, or a regular file (links followed) that
// its owner may write and this user may open for writing. Root is refused a file without the
// owner's write permission as well: that is a mark the user set on purpose. Never blocks.
ReplaceCheck check_replaceable(const QString &path);

// Gives the open file `handle` the owner, group and mode of the file it replaces, as far as
// this user may: only root gives a file away, and a group is kept only by one of its members.
// Gives false when the mode could not be set.
bool keep_ownership(int handle, const FileOwnership &ownership);

// What is done to the new file of write_whole_file besides its bytes.
struct WholeFileWrite {
    // Given before any byte is written: a text kept from others is never readable by them.
    std::optional<QFileDevice::Permissions> permissions;
    // Done once the bytes are in, before the file replaces the old one (a write clears the
    // set-id bits of a mode given earlier); gives the reason it failed.
    std::function<std::optional<QString>(QSaveFile &)> before_commit;
};

// Replaces the file at `path` with `bytes` only once all of them are written, through a
// QSaveFile: a failed write leaves the previous file whole. Gives the platform's description
// of a failure, or nothing on success.
std::optional<QString> write_whole_file(const QString &path, QByteArrayView bytes, const WholeFileWrite &also = {});

// Why `path`, which was not found, does not open when what the user chose is a file whose
// name on disk is not valid UTF-8: decoded, with U+FFFD for the bad bytes, the name names
// nothing. Gives nothing when no such entry stands in the path's folder.
std::optional<QString> undecodable_name_description(const QString &path);

// "1,610,612,736바이트(1.5 GB)": a size for the messages.
QString described_size(qint64 bytes);
