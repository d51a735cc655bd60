// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening a document as a user meets it, with the HTML view: the window made with the document
// loaded, shown and painted, the first key it takes, and every process idle (no refresh or
// conversion due, the view done with its page). Reports as one JSON object the wall time and the
// user-interface thread's processor time to each of these, the longest the event loop was held
// between them (how long a key typed then would wait), the processor time of all processes and
// their memory. One document per run, so that each peak is that document's own.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "bench/window_support.h"
#include "editing/editing_area.h"
#include "rendering/html_view_module.h"
#include "rendering/markdown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The longest gap between two turns of the event loop, from a timer that asks for one every
// millisecond (one that asked for every turn would keep the loop from ever waiting).
class LoopGaps final : public QObject
{
public:
    LoopGaps()
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(1);
        connect(&_timer, &QTimer::timeout, this, [this] {
            _longest = std::max(_longest, _clock.restart());
        });
        _clock.start();
        _timer.start();
    }
    qint64 longest_ms() const { return _longest; }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0;
};

QJsonObject measure(const AppContext &context, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 thread_at_start = thread_time();
    const double processes_at_start = processor_ms_of_process_tree();
    const auto since_start = [&] {
        return QJsonObject{{u"wall_ms"_s, milliseconds(clock.nsecsElapsed())},
                           {u"ui_thread_ms"_s, milliseconds(thread_time() - thread_at_start)}};
    };
    auto window = std::make_unique<EditorWindow>(context, path);
    const QJsonObject made = since_start();
    window->show();
    run_events_until([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5'000);
    process_posted_events();
    const QJsonObject shown = since_start();

    // A key typed at once: how long until the editing area has it.
    LoopGaps gaps;
    EditingArea *editor = window->editing_area();
    QTest::keyClick(editor, Qt::Key_End);
    const QJsonObject first_key = since_start();
    run_events_until([&] { return window->idle(); }, 600'000);
    const QJsonObject idle = since_start();

    QJsonObject result = memory_of_process_tree();
    result.insert(u"document"_s, QFileInfo(path).fileName());
    result.insert(u"bytes"_s, QFileInfo(path).size());
    result.insert(u"made"_s, made);
    result.insert(u"shown"_s, shown);
    result.insert(u"first_key"_s, first_key);
    result.insert(u"idle"_s, idle);
    result.insert(u"idle_reached"_s, window->idle());
    result.insert(u"longest_loop_gap_after_shown_ms"_s, gaps.longest_ms());
    result.insert(u"all_processes_cpu_ms"_s, processor_ms_of_process_tree() - processes_at_start);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: bench_open DOCUMENT\n", stderr);
        return 2;
    }
    if (!load_markdown_parser())
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepare_html_view_environment();
    QApplication application(argc, argv);
    HtmlViewBench bench;
    if (!bench.load_html_views())
        return 1;
    const QJsonObject result = measure(bench.context, QString::fromLocal8Bit(argv[1]));
    std::puts(QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}
