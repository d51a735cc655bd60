// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/recovery.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// Writes the recovery entries of a program's windows on a thread of its own, so that a window
// taking keys never waits while a document of megabytes is encoded and put on disk. The
// writes of one file follow the order they were asked for, and only the newest text counts:
// an older entry never replaces a newer one, and an entry removed stays removed.
class RecoveryWriter final
{
    Q_DISABLE_COPY_MOVE(RecoveryWriter)

public:
    explicit RecoveryWriter(EntryWrite write = write_recovery_entry);
    // Writes and removes what is still queued first: a program that ends normally leaves
    // every entry as it was last asked for.
    ~RecoveryWriter();

    // Queues the entry, replacing one of the same file that is queued and not yet begun.
    // `finish`, when given, makes the entry's text what is kept, on the writer's thread.
    void write_later(const QString &file, RecoveryEntry entry, QString (*finish)(QString) = nullptr);
    // Writes the entry before returning, after a write of the same file under way, and
    // instead of one queued. Gives the platform's description of a failure.
    std::optional<QString> write_now(const QString &file, const RecoveryEntry &entry);
    // Removes the entry's file, and drops a queued write of it. A write of it under way ends
    // in the file's removal: once `writing(file)` is false, no entry is left.
    void remove(const QString &file);
    // Whether a write of the file is queued or under way.
    bool writing(const QString &file) const;
    // Whether nothing is queued or under way.
    bool idle() const;

private:
    struct Job {
        QString file;
        RecoveryEntry entry;
        QString (*finish)(QString) = nullptr;
    };

    void _run();
    void _drop_queued(const QString &file); // with _mutex held

    const EntryWrite _write;
    mutable std::mutex _mutex;
    std::condition_variable _work_or_stop; // a job queued, or the writer going
    std::condition_variable _job_ended;
    std::deque<Job> _queue;
    QString _running;              // the file being written
    bool _running_removed = false; // ...and removed meanwhile: it goes again once written
    bool _stopping = false;
    std::thread _thread; // last: it starts once everything it uses is made
};
