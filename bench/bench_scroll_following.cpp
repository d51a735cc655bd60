// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The cost of the panes following each other's scrolling, with the HTML view, for the document
// given on the command line: per scroll step of the editing area, the user-interface thread's
// processor time and the wall time of the step's own handling (the scroll bar moved, the
// preview's place worked out and its script sent), and until the preview has got there; per
// scroll step of the preview, the same until the editing area has followed. Also the thread's
// processor time over a second in which neither pane scrolls. One JSON object.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "bench/window_support.h"
#include "editing/editing_area.h"
#include "rendering/html_view_module.h"
#include "rendering/markdown.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdio>
#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int STEPS = 40;
constexpr int EDITOR_STEP = 3; // wrapped lines, as one notch of the wheel scrolls

double thread_cpu_ms()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// Runs the event loop until `reached` holds, checking after each event.
bool wait_until(const std::function<bool()> &reached)
{
    QElapsedTimer clock;
    clock.start();
    while (!reached()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

struct StepTimes {
    Statistics handling_cpu;
    Statistics handling_wall;
    Statistics until_followed_cpu;
    Statistics until_followed_wall;

    void insert_into(QJsonObject &result, const QString &prefix) const
    {
        result.insert(prefix + u"_handling_cpu_median_ms"_s, handling_cpu.median());
        result.insert(prefix + u"_handling_cpu_max_ms"_s, handling_cpu.max());
        result.insert(prefix + u"_handling_wall_median_ms"_s, handling_wall.median());
        result.insert(prefix + u"_handling_wall_max_ms"_s, handling_wall.max());
        result.insert(prefix + u"_until_followed_cpu_median_ms"_s, until_followed_cpu.median());
        result.insert(prefix + u"_until_followed_cpu_max_ms"_s, until_followed_cpu.max());
        result.insert(prefix + u"_until_followed_wall_median_ms"_s, until_followed_wall.median());
        result.insert(prefix + u"_until_followed_wall_max_ms"_s, until_followed_wall.max());
    }
};

StepTimes scroll_editor(EditorWindow *window, QWebEngineView *view)
{
    StepTimes times;
    QScrollBar *bar = window->editing_area()->verticalScrollBar();
    for (int step = 0; step < STEPS; ++step) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = thread_cpu_ms();
        bar->setValue(bar->value() + EDITOR_STEP);
        times.handling_cpu.add(thread_cpu_ms() - cpu);
        times.handling_wall.add(milliseconds(wall.nsecsElapsed()));
        // The view reports its scroll position late, and only once it has painted there.
        bool moved = false;
        QObject::connect(view->page(), &QWebEnginePage::scrollPositionChanged, view, [&] { moved = true; },
                         Qt::SingleShotConnection);
        (void)wait_until([&] { return moved; });
        times.until_followed_cpu.add(thread_cpu_ms() - cpu);
        times.until_followed_wall.add(milliseconds(wall.nsecsElapsed()));
        QTest::qWait(50);
    }
    return times;
}

StepTimes scroll_preview(EditorWindow *window, QWebEngineView *view)
{
    StepTimes times;
    QScrollBar *bar = window->editing_area()->verticalScrollBar();
    for (int step = 0; step < STEPS; ++step) {
        const int editor_top = bar->value();
        QElapsedTimer wall;
        wall.start();
        const double cpu = thread_cpu_ms();
        view->page()->runJavaScript(u"window.scrollBy(0, 120)"_s, QWebEngineScript::ApplicationWorld);
        times.handling_cpu.add(thread_cpu_ms() - cpu);
        times.handling_wall.add(milliseconds(wall.nsecsElapsed()));
        (void)wait_until([&] { return bar->value() != editor_top; });
        times.until_followed_cpu.add(thread_cpu_ms() - cpu);
        times.until_followed_wall.add(milliseconds(wall.nsecsElapsed()));
        QTest::qWait(50);
    }
    return times;
}

QJsonObject measure(const AppContext &context, const QString &path)
{
    auto window = std::make_unique<EditorWindow>(context, path);
    auto *view = static_cast<QWebEngineView *>(window->preview_pane()->widget());
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    (void)loaded.wait(180000);
    // The first load of a large page comes in pieces; scrolling is timed once all are in.
    QTest::qWait(2000);
    QScrollBar *bar = window->editing_area()->verticalScrollBar();
    bar->setValue(bar->maximum() / 3);
    QTest::qWait(1000);

    QJsonObject result;
    result.insert(u"document"_s, QFileInfo(path).fileName());
    result.insert(u"bytes"_s, QFileInfo(path).size());
    result.insert(u"steps"_s, STEPS);
    scroll_editor(window.get(), view).insert_into(result, u"editor_step"_s);
    scroll_preview(window.get(), view).insert_into(result, u"preview_step"_s);

    const double idle_cpu = thread_cpu_ms();
    QTest::qWait(1000);
    result.insert(u"idle_second_cpu_ms"_s, thread_cpu_ms() - idle_cpu);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: bench_scroll_following DOCUMENT\n", stderr);
        return 2;
    }
    if (!load_markdown_parser())
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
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
