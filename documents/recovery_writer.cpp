// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/recovery_writer.h"

#include <QFile>

#include <algorithm>

RecoveryWriter::RecoveryWriter(EntryWrite write) : _write(std::move(write)), _thread(&RecoveryWriter::_run, this) {}

RecoveryWriter::~RecoveryWriter()
{
    {
        const std::scoped_lock lock(_mutex);
        _stopping = true;
    }
    _work_or_stop.notify_one();
    _thread.join();
}

void RecoveryWriter::write_later(const QString &file, RecoveryEntry entry, QString (*finish)(QString))
{
    {
        const std::scoped_lock lock(_mutex);
        Job job{file, std::move(entry), finish};
        const auto queued = std::find_if(_queue.begin(), _queue.end(), [&](const Job &job) { return job.file == file; });
        if (queued != _queue.end())
            *queued = std::move(job);
        else
            _queue.push_back(std::move(job));
    }
    _work_or_stop.notify_one();
}

std::optional<QString> RecoveryWriter::write_now(const QString &file, const RecoveryEntry &entry)
{
    {
        std::unique_lock lock(_mutex);
        _drop_queued(file);
        _job_ended.wait(lock, [&] { return _running != file; });
    }
    // Nothing of this file is queued or under way now, and only this thread queues.
    return _write(file, entry);
}

void RecoveryWriter::remove(const QString &file)
{
    {
        const std::scoped_lock lock(_mutex);
        _drop_queued(file);
        if (_running == file)
            _running_removed = true;
    }
    // Whatever the write under way replaces goes now; what it leaves, once it ends.
    QFile::remove(file);
}

bool RecoveryWriter::writing(const QString &file) const
{
    const std::scoped_lock lock(_mutex);
    return _running == file || std::any_of(_queue.begin(), _queue.end(), [&](const Job &job) { return job.file == file; });
}

bool RecoveryWriter::idle() const
{
    const std::scoped_lock lock(_mutex);
    return _running.isEmpty() && _queue.empty();
}

void RecoveryWriter::_drop_queued(const QString &file)
{
    std::erase_if(_queue, [&](const Job &job) { return job.file == file; });
}

void RecoveryWriter::_run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _work_or_stop.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty())
                return;
            job = std::move(_queue.front());
            _queue.pop_front();
            _running = job.file;
            _running_removed = false;
        }
        if (job.finish)
            job.entry.text = job.finish(std::move(job.entry.text));
        // A failure is not reported: the entry is only a safety net, and the next change
        // writes it again.
        _write(job.file, job.entry);
        job = {}; // the text goes here, not in the window's thread
        {
            const std::scoped_lock lock(_mutex);
            if (_running_removed)
                QFile::remove(_running);
            _running.clear();
        }
        _job_ended.notify_all();
    }
}
