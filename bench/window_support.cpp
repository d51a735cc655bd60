// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/window_support.h"

#include "app/editor_window.h"
#include "bench/markdown_corpus.h"
#include "documents/settings_paths.h"
#include "rendering/html_view_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <md4c.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Times a refresh from the event of its timer to the window's refreshed signal: the event filter
// starts the clock, the connection below reads it. The timers must already exist as direct
// children of the window when this runs, as later ones get no filter.
RefreshClock::RefreshClock(EditorWindow *window)
{
    for (QTimer *timer : window->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        // The interval is what picks out the timer, so it must stay equal to the window's refresh
        // delay; without a match the clock is never started.
        if (timer->isSingleShot() && timer->interval() == 200)
            timer->installEventFilter(this);
    }
    connect(window, &EditorWindow::refreshed, this, [this] {
        _refresh_time = _clock.nsecsElapsed();
        _refresh_thread_time = thread_time() - _thread_time_at_start;
        ++_refreshes;
        // Set only while wait_for_refresh() runs its loop; a refresh at another time is just
        // counted.
        if (_loop)
            _loop->quit();
    });
}

qint64 RefreshClock::wait_for_refresh()
{
    // A refresh that ran since the last wait answers at once. Several count as one: with 3
    // refreshes and 1 waited for, the time of the third is returned and the next call waits for a
    // fourth.
    if (_refreshes > _waited) {
        _waited = _refreshes;
        return _refresh_time;
    }
    const int before = _refreshes;
    QEventLoop loop;
    _loop = &loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(60'000);
    loop.exec();
    // The loop lives on this stack frame, so a later refresh must not find the pointer.
    _loop = nullptr;
    // The loop ends on a refresh or on the limit; only the count tells which.
    if (_refreshes == before)
        qFatal("no refresh came within a minute");
    _waited = _refreshes;
    return _refresh_time;
}

bool RefreshClock::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the event before the timer does, so everything the timeout runs up to the
    // signal is included.
    if (event->type() == QEvent::Timer) {
        _clock.start();
        _thread_time_at_start = thread_time();
    }
    return QObject::eventFilter(watched, event);
}

qint64 thread_time()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool run_events_until(const std::function<bool()> &done, int timeout_ms)
{
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    look.start();
    // Asked first because quit() has no effect on a loop that isn't running yet, and a condition
    // already met then costs no wait.
    if (!done())
        loop.exec();
    // Asked once more, so the result after a timeout is the state at the end; done() must bear
    // repeated calls.
    return done();
}

qint64 process_posted_events()
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed();
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

double Statistics::median() const
{
    if (samples.empty())
        return 0;
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    // The upper of the two middle values for an even count: 1, 2, 3, 4 gives index 2, so 3.
    return sorted[sorted.size() / 2];
}

double Statistics::max() const
{
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

namespace {

QString write_file(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The value in KiB of a "Name:   123 kB" line of a /proc status file.
qint64 kib_field(const QByteArray &status, const QByteArray &name)
{
    // The name must include its colon, or "Pss" would also match longer field names. "VmHWM:
    // 1234 kB" is cut to "1234 kB", then to 1234; a missing field gives 0.
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

QByteArray read_proc(qint64 pid, const char *file)
{
    QFile proc(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1StringView(file)));
    // A process may end between the listing and this read; the empty result then counts as 0 or is
    // skipped by the callers.
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

// This process and every process below it, found through the parent of each process.
QList<qint64> process_tree()
{
    QHash<qint64, qint64> parent_of;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, the last ')' ends it.
        const QByteArray stat = read_proc(pid, "stat");
        // Skipping ") " makes the state field 0 and the parent field 1: "42 (a b) S 7" leaves "S
        // 7", so the parent is 7.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parent_of.insert(pid, fields[1].toLongLong());
    }
    QList<qint64> tree{QCoreApplication::applicationPid()};
    // The list grows while it is walked, so children of children are found too; an index stays
    // valid across append(). This process stays first, which memory_of_process_tree() relies on.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (auto process = parent_of.cbegin(); process != parent_of.cend(); ++process) {
            if (process.value() == tree[i])
                tree.append(process.key());
        }
    }
    return tree;
}

} // namespace

// Peak resident memory of each process summed (shared pages count once per process: an upper
// bound of the peak of the whole), and the proportional set size of each, summed, now.
QJsonObject memory_of_process_tree()
{
    qint64 peak_kib = 0;
    qint64 pss_kib = 0;
    const QList<qint64> tree = process_tree();
    for (const qint64 pid : tree) {
        peak_kib += kib_field(read_proc(pid, "status"), "VmHWM:");
        pss_kib += kib_field(read_proc(pid, "smaps_rollup"), "Pss:");
    }
    return {
        {u"processes"_s, tree.size()},
        {u"peak_rss_sum_mib"_s, double(peak_kib) / 1024},
        {u"pss_sum_mib"_s, double(pss_kib) / 1024},
        {u"main_process_peak_rss_mib"_s, double(kib_field(read_proc(tree.first(), "status"), "VmHWM:")) / 1024},
        {u"main_process_pss_mib"_s, double(kib_field(read_proc(tree.first(), "smaps_rollup"), "Pss:")) / 1024},
    };
}

double processor_ms_of_process_tree()
{
    qint64 ticks = 0;
    for (const qint64 pid : process_tree()) {
        const QByteArray stat = read_proc(pid, "stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // With pid and name cut off, the 14th and 15th fields of the line are at 11 and 12.
        if (fields.size() > 12)
            ticks += fields[11].toLongLong() + fields[12].toLongLong(); // user and system time
    }
    // Ticks to milliseconds: 250 ticks at 100 per second give 2500.
    return 1000.0 * double(ticks) / double(sysconf(_SC_CLK_TCK));
}

QString write_document_file(const QString &folder, qsizetype size)
{
    return write_file(QDir(folder).filePath(u"document-%1.md"_s.arg(size)), benchmark_document(size));
}

QString write_single_line_file(const QString &folder, qsizetype size)
{
    return write_file(QDir(folder).filePath(u"single-line-%1.md"_s.arg(size)), single_line_markdown(size));
}

qint64 md4c_parse_alone(const QByteArray &markdown)
{
    MD_PARSER parser{};
    parser.flags = MD_DIALECT_GITHUB;
    // The callbacks do nothing, which leaves the parser's own work to be timed; they return 0
    // because any other value stops md_parse().
    parser.enter_block = [](MD_BLOCKTYPE, void *, void *) { return 0; };
    parser.leave_block = [](MD_BLOCKTYPE, void *, void *) { return 0; };
    parser.enter_span = [](MD_SPANTYPE, void *, void *) { return 0; };
    parser.leave_span = [](MD_SPANTYPE, void *, void *) { return 0; };
    parser.text = [](MD_TEXTTYPE, const MD_CHAR *, MD_SIZE, void *) { return 0; };
    QElapsedTimer clock;
    clock.start();
    md_parse(markdown.constData(), MD_SIZE(markdown.size()), &parser, nullptr);
    return clock.nsecsElapsed();
}

bool HtmlViewBench::load_html_views()
{
    // The context keeps a pointer to this object's dialogs, so this object must outlive the
    // windows that use the context.
    context.dialogs = &dialogs;
    context.settings = settings_paths_in(home.path());
    QString reason;
    context.html_views = load_html_view_module(qApp, &reason);
    if (!context.HAS_HTML_VIEW())
        std::fprintf(stderr, "no HTML view: %s\n", qPrintable(reason));
    return context.HAS_HTML_VIEW();
}
