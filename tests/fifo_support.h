// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO with a writer waiting in a thread of its own: a reader that opens the FIFO gets
// `bytes`, so a program that reads it instead of refusing it goes on, and the test fails
// rather than hangs. The writer is let go when the object ends.
class FifoWithWriter final
{
    Q_DISABLE_COPY_MOVE(FifoWithWriter)

public:
    FifoWithWriter(const QString &path, const QByteArray &bytes) : _path(QFile::encodeName(path))
    {
        std::signal(SIGPIPE, SIG_IGN); // a reader that closes early must not end the test
        _made = ::mkfifo(_path.constData(), 0600) == 0;
        if (_made) {
            _writer = std::thread([path = _path, bytes] {
                const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) {
                    (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
                    ::close(fd);
                }
            });
        }
    }
    ~FifoWithWriter()
    {
        if (!_made)
            return;
        // Opened for reading and writing at once, a FIFO lets a waiting writer's open return.
        const int fd = ::open(_path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        _writer.join();
        if (fd >= 0)
            ::close(fd);
        ::unlink(_path.constData());
    }

    bool made() const { return _made; }

private:
    QByteArray _path;
    bool _made = false;
    std::thread _writer;
};
