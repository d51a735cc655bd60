// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as a user starts it, with the HTML view: opens the document given on the
// command line and reports as one JSON object how long opening, the first refresh and the
// view's loading took (its load of the page's top, and until it has nothing outstanding), the
// same after one-character edits, the renderer's processor time, the peak memory of the
// program with all its processes (the Qt WebEngine helper processes among them), the memory
// of the renderer alone, and how many of the view's parts stand emptied at the end. One
// document per run, so that each peak is that document's own.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "bench/window_support.h"
#include "editing/editing_area.h"
#include "rendering/html_view_module.h"
#include "rendering/markdown.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int EDITS = 20;

// Waits until the HTML view has loaded the page it was last given (the loads it gave up for
// a newer page end unsuccessfully); gives the wait in ns.
qint64 wait_for_load(QWebEngineView *view)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&loop](bool loaded) {
        if (loaded)
            loop.quit();
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    return clock.nsecsElapsed();
}

// Waits until the window has nothing outstanding (the view done with its loads, pieces,
// patches and placements); gives the wait in ns.
qint64 wait_for_idle(const EditorWindow *window)
{
    QElapsedTimer clock;
    clock.start();
    (void)run_events_until([window] { return window->idle(); }, 120'000);
    return clock.nsecsElapsed();
}

// The processor time, user and system, that a process has had, in ms.
double process_cpu_ms(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.sliced(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The proportional set size of a process, in MiB.
double pss_mib(qint64 pid)
{
    QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.sliced(4).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// The value of a script run in the view's application world.
QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant value;
    QEventLoop loop;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
        value = result;
        loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    return value;
}

QJsonObject measure(const AppContext &context, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<EditorWindow>(context, path);
    window->show(); // a hidden view's page runs its tasks throttled, about once a second
    RefreshClock refreshes(window.get());
    const double open_ms = milliseconds(clock.nsecsElapsed());
    auto *view = static_cast<QWebEngineView *>(window->preview_pane()->widget());
    const double first_refresh_ms = milliseconds(refreshes.wait_for_refresh());
    const double first_load_ms = milliseconds(wait_for_load(view));
    const qint64 thread_before_idle = thread_time();
    const double first_idle_ms = first_load_ms + milliseconds(wait_for_idle(window.get()));
    const double idle_wait_thread_ms = milliseconds(thread_time() - thread_before_idle);
    const double renderer_open_cpu_ms = process_cpu_ms(view->page()->renderProcessPid());

    EditingArea *editor = window->editing_area();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(int(editor->text().indexOf(u' ', editor->document()->characterCount() / 2)));
    editor->setTextCursor(cursor);
    // Each edit's page replaces the one still loading, as when a user types on; the view's
    // loading is timed for the last one.
    Statistics refresh;
    Statistics refresh_thread;
    Statistics parser;
    for (int edit = 0; edit < EDITS; ++edit) {
        QTest::keyClick(editor, Qt::Key_X);
        refresh.add(milliseconds(refreshes.wait_for_refresh()));
        refresh_thread.add(milliseconds(refreshes.refresh_thread_time()));
        parser.add(milliseconds(md4c_parse_alone(editor->text().toUtf8())));
    }
    const double last_idle_ms = milliseconds(wait_for_idle(window.get()));
    QJsonObject result = memory_of_process_tree();
    result.insert(u"renderer_pss_mib"_s, pss_mib(view->page()->renderProcessPid()));
    result.insert(u"view_parts"_s, evaluate(view, u"document.querySelectorAll('tv-part').length"_s).toInt());
    result.insert(u"view_parts_emptied"_s, evaluate(view, u"document.querySelectorAll('tv-part.tv-emptied').length"_s).toInt());
    result.insert(u"document"_s, QFileInfo(path).fileName());
    result.insert(u"bytes"_s, QFileInfo(path).size());
    result.insert(u"characters"_s, editor->document()->characterCount() - 1);
    result.insert(u"open_ms"_s, open_ms);
    result.insert(u"first_refresh_ms"_s, first_refresh_ms);
    result.insert(u"first_view_load_ms"_s, first_load_ms);
    result.insert(u"first_view_idle_ms"_s, first_idle_ms);
    result.insert(u"first_view_idle_wait_thread_ms"_s, idle_wait_thread_ms);
    result.insert(u"renderer_cpu_after_open_ms"_s, renderer_open_cpu_ms);
    result.insert(u"renderer_cpu_ms"_s, process_cpu_ms(view->page()->renderProcessPid()));
    result.insert(u"edit_refresh_median_ms"_s, refresh.median());
    result.insert(u"edit_refresh_max_ms"_s, refresh.max());
    result.insert(u"edit_refresh_thread_median_ms"_s, refresh_thread.median());
    result.insert(u"edit_refresh_thread_max_ms"_s, refresh_thread.max());
    result.insert(u"md4c_alone_median_ms"_s, parser.median());
    result.insert(u"last_edit_view_idle_ms"_s, last_idle_ms);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: bench_html_view DOCUMENT\n", stderr);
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
