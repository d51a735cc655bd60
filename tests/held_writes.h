// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/recovery.h"

#include <QFileInfo>
#include <QSemaphore>
#include <QStringList>

#include <mutex>
#include <thread>

// Recovery entries put on disk as the program does, with every write recorded once it has
// ended ("file name:text") and the next one held under way until released, so that a test
// can make things happen while an entry is being written.
class HeldWrites final
{
public:
    // Long enough for any machine; reached only when the code under test is wrong.
    static constexpr int LONGEST_HOLD_MS = 30000;

    EntryWrite write()
    {
        return [this](const QString &file, const RecoveryEntry &entry) {
            if (take_hold())
                _released.tryAcquire(1, LONGEST_HOLD_MS);
            std::optional<QString> error = write_recovery_entry(file, entry);
            const std::scoped_lock lock(_mutex);
            _written << QFileInfo(file).fileName() + u':' + entry.text;
            return error;
        };
    }

    // The next write is held once it has begun.
    void hold_next()
    {
        const std::scoped_lock lock(_mutex);
        _hold_next = true;
        _held_begun = false;
    }
    bool held_write_begun() const
    {
        const std::scoped_lock lock(_mutex);
        return _held_begun;
    }
    void release() { _released.release(); }
    // Released from another thread while this one waits for the write to end.
    std::jthread release_from_another_thread()
    {
        return std::jthread([this] { release(); });
    }

    QStringList written() const
    {
        const std::scoped_lock lock(_mutex);
        return _written;
    }

private:
    bool take_hold()
    {
        const std::scoped_lock lock(_mutex);
        _held_begun = _hold_next;
        return std::exchange(_hold_next, false);
    }

    mutable std::mutex _mutex;
    bool _hold_next = false;
    bool _held_begun = false;
    QStringList _written;
    QSemaphore _released;
};
