// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct FileBytes {
    std::optional<QByteArray> bytes;
    QString error; // the platform's description, or one of ours in Korean
};

// The whole content of a regular file, links followed, of at most `max_bytes`. Anything else
// (a folder, a FIFO, a device, a socket) is refused without being read, a FIFO without
// waiting for a writer; a larger file is refused with its size and the limit.
FileBytes read_regular_file(const QString &path, qint64 max_bytes);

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

// Why `path`, which was not found, does not open when what the user chose is a file whose
// name on disk is not valid UTF-8: decoded, with U+FFFD for the bad bytes, the name names
// nothing. Gives nothing when no such entry stands in the path's folder.
std::optional<QString> undecodable_name_description(const QString &path);

// "1,610,612,736바이트(1.5 GB)": a size for the messages.
QString described_size(qint64 bytes);
