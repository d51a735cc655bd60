// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/app_context.h"
#include "app/dialogs.h"

#include <QByteArray>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>

#include <functional>
#include <vector>

class EditorWindow;
class QEventLoop;

// Nothing in the benchmarks asks a question; should one come, it is declined.
class DecliningDialogs final : public Dialogs
{
public:
    void information(QWidget *, const QString &, const QString &) override {}
    void warning(QWidget *, const QString &, const QString &) override {}
    void error(QWidget *, const QString &, const QString &) override {}
    bool ask_yes_no(QWidget *, const QString &, const QString &) override { return false; }
    Answer ask_yes_no_cancel(QWidget *, const QString &, const QString &) override { return Answer::No; }
    qsizetype ask_choice(QWidget *, const QString &, const QString &, const QStringList &,
                         qsizetype safe_choice) override
    {
        return safe_choice;
    }
    std::optional<QString> open_file_name(QWidget *, const QList<FileFilter> &) override { return {}; }
    std::optional<QString> save_file_name(QWidget *, const QList<FileFilter> &, const QString &,
                                          const QString &) override
    {
        return {};
    }
};

// What a benchmark of windows with the HTML view runs in: declining dialogs, settings in a
// temporary folder, and the view's module loaded.
struct HtmlViewBench {
    QTemporaryDir home;
    DecliningDialogs dialogs;
    AppContext context;

    // Loads the view's module after the application object exists; false, with the reason
    // printed, when it cannot be loaded.
    bool load_html_views();
};

// Times a window's refreshes as a user meets them: from the firing of its refresh timer
// (the window's single-shot 200 ms timer) to its `refreshed` signal.
class RefreshClock final : public QObject
{
public:
    explicit RefreshClock(EditorWindow *window);

    // Waits for the next refresh not yet waited for (the idle 200 ms are not counted) and
    // gives its time in ns. One that came already, while Qt laid out a long line, counts.
    qint64 wait_for_refresh();
    // The processor time of the user-interface thread in that refresh, in ns.
    qint64 refresh_thread_time() const { return _refresh_thread_time; }
    int refreshes() const { return _refreshes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer _clock;
    QEventLoop *_loop = nullptr;
    qint64 _refresh_time = 0;
    qint64 _thread_time_at_start = 0;
    qint64 _refresh_thread_time = 0;
    int _refreshes = 0;
    int _waited = 0;
};

// The processor time of the calling thread so far, in ns.
qint64 thread_time();

// Runs the posted events (painting among them) and gives how long they took, in ns.
qint64 process_posted_events();
// Runs the event loop as the program does until `done` holds, looking every few milliseconds,
// or for `timeout_ms` at most; whether it holds. QTest::qWaitFor sleeps 10 ms between turns of
// the loop, which holds back the HTML view's browser engine, whose tasks run on this thread
// too: a 1 MB document's page took 3.9 s to be shown whole there against 0.9 s in the program.
bool run_events_until(const std::function<bool()> &done, int timeout_ms);

double milliseconds(qint64 nanoseconds);

// md4c's parser over a UTF-8 text with callbacks that do nothing, in ns: the part of a refresh
// that no code of ours can shorten. This machine's speed drifts by half over minutes; timed
// right after a refresh, it gives the share of that refresh at the same speed.
qint64 md4c_parse_alone(const QByteArray &markdown);

struct Statistics {
    std::vector<double> samples;

    void add(double value) { samples.push_back(value); }
    double median() const;
    double max() const;
};

// Peak resident memory of this process and every process below it (the Qt WebEngine helper
// processes among them) summed, and the sum of their proportional set sizes, now.
QJsonObject memory_of_process_tree();
// The processor time of this process and every process below it so far, in ms.
double processor_ms_of_process_tree();

// Writes the benchmark document of `size` bytes as a UTF-8 file into `folder`.
QString write_document_file(const QString &folder, qsizetype size);
// Writes the single-line document of `size` bytes as a UTF-8 file into `folder`.
QString write_single_line_file(const QString &folder, qsizetype size);
