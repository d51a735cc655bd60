// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as a user sees it, on an X display (Xvfb): a window with the HTML view opens the
// benchmark document of the given size, the preview is scrolled to the middle of the document,
// and one-character edits are typed there. For each edit it times, from the last key and from
// the firing of the refresh timer, until the preview's pixels on the screen change; with the
// refresh's time on the user-interface thread (wall and processor time), the renderer's
// processor time over the first load and over each edit and, after the last, the memory of
// all processes.
// One JSON object per run, on standard output.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "bench/window_support.h"
#include "editing/editing_area.h"
#include "rendering/html_view_module.h"
#include "rendering/markdown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString MARKER = u"QQMARKQQ"_s;

QElapsedTimer &wall_clock()
{
    static QElapsedTimer clock;
    return clock;
}

double now_ms()
{
    return wall_clock().nsecsElapsed() / 1e6;
}

// The processor time of the calling thread, in ms.
double thread_cpu_ms()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// When the window's refresh timer (its single-shot 200 ms timer) last fired, and how long the
// refresh took on the user-interface thread, until the window's `refreshed` signal: wall time
// and the thread's processor time.
class TimerWatch final : public QObject
{
public:
    double fired_ms = -1;
    double refresh_wall_ms = -1;
    double refresh_cpu_ms = -1;

    explicit TimerWatch(EditorWindow *window)
    {
        for (QTimer *timer : window->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
            if (timer->isSingleShot() && timer->interval() == 200)
                timer->installEventFilter(this);
        }
        connect(window, &EditorWindow::refreshed, this, [this] {
            refresh_wall_ms = now_ms() - fired_ms;
            refresh_cpu_ms = thread_cpu_ms() - _fired_cpu_ms;
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            fired_ms = now_ms();
            _fired_cpu_ms = thread_cpu_ms();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    double _fired_cpu_ms = 0;
};

// What the X server shows of the view.
QImage screen_of(QWebEngineView *view)
{
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, origin.x(), origin.y(), view->width(), view->height()).toImage();
}

// Polls the screen every few milliseconds until it differs from `before` once `ready` holds;
// a change before that becomes the new `before`. The time it did, or -1 after `timeout_ms`.
double wait_for_change(QWebEngineView *view, QImage before, double timeout_ms,
                       const std::function<bool()> &ready = [] { return true; })
{
    const double start = now_ms();
    while (now_ms() - start < timeout_ms) {
        QTest::qWait(3);
        QImage shown = screen_of(view);
        if (shown == before)
            continue;
        if (ready())
            return now_ms();
        before = std::move(shown);
    }
    return -1;
}

// Waits until the screen has not changed for `quiet_ms`.
void wait_for_quiet(QWebEngineView *view, double quiet_ms, double timeout_ms)
{
    const double start = now_ms();
    QImage last = screen_of(view);
    double since = now_ms();
    while (now_ms() - start < timeout_ms && now_ms() - since < quiet_ms) {
        QTest::qWait(20);
        QImage shown = screen_of(view);
        if (shown != last) {
            last = shown;
            since = now_ms();
        }
    }
}

QVariant evaluate(QWebEngineView *view, const QString &script)
{
    // Kept where it outlives the wait: a script given up on is answered when the page goes.
    const auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [answer](const QVariant &result) { *answer = result; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, 120000);
    return answer->value_or(QVariant());
}

// The processor time of a process, user and system, in ms.
double cpu_ms(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QJsonObject measure(const AppContext &context, const QString &path, int edits)
{
    wall_clock().start();
    auto window = std::make_unique<EditorWindow>(context, path);
    TimerWatch timer(window.get());
    window->show();
    auto *view = static_cast<QWebEngineView *>(window->preview_pane()->widget());
    const QImage blank = screen_of(view);
    const double top_ms = wait_for_change(view, blank, 120000);
    QEventLoop loading;
    double loaded_ms = -1;
    QObject::connect(view, &QWebEngineView::loadFinished, &loading, [&](bool ok) {
        if (ok && loaded_ms < 0) {
            loaded_ms = now_ms();
            loading.quit();
        }
    });
    QTimer::singleShot(300000, &loading, &QEventLoop::quit);
    loading.exec();
    // The view may show a large page's top first and add the rest after the load; the page is
    // whole once the body holds an element for each block (the documents hold no raw HTML).
    const std::optional<HtmlBody> body = MarkdownConverter().convert(window->editing_area()->text());
    const QString elements = u"document.body.childElementCount"_s;
    (void)QTest::qWaitFor([&] { return evaluate(view, elements).toLongLong() >= body->blocks.size(); }, 300000);
    const double whole_ms = now_ms();
    wait_for_quiet(view, 500, 120000);
    const double settled_ms = now_ms();
    const double first_load_renderer_cpu_ms = cpu_ms(view->page()->renderProcessPid());

    // The marker in the middle of the text, shown in the middle of the preview.
    EditingArea *editor = window->editing_area();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(int(editor->text().indexOf(u' ', editor->document()->characterCount() / 2)));
    cursor.insertText(u" "_s + MARKER);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor, Qt::Key_Shift);
    QTest::qWait(300);
    (void)QTest::qWaitFor([&] {
        return evaluate(view, u"document.body.textContent.includes('%1')"_s.arg(MARKER)).toBool();
    }, 300000);
    evaluate(view, uR"((() => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        while (walker.nextNode()) {
            if (walker.currentNode.data.includes('%1')) {
                walker.currentNode.parentElement.scrollIntoView({block: 'center'});
                return true;
            }
        }
        return false; })())"_s.arg(MARKER));
    wait_for_quiet(view, 500, 300000);

    const qint64 renderer = view->page()->renderProcessPid();
    Statistics from_key;
    Statistics from_timer;
    Statistics renderer_cpu;
    Statistics refresh_wall;
    Statistics refresh_cpu;
    for (int edit = 0; edit < edits; ++edit) {
        const QImage before = screen_of(view);
        const double renderer_before = cpu_ms(renderer);
        timer.fired_ms = -1;
        QTest::keyClick(editor, Qt::Key_X);
        const double key_ms = now_ms();
        // The change is the one that came after the refresh.
        const double painted_ms = wait_for_change(view, before, 300000, [&] { return timer.fired_ms >= 0; });
        if (painted_ms < 0 || timer.fired_ms < 0)
            break;
        from_key.add(painted_ms - key_ms);
        from_timer.add(painted_ms - timer.fired_ms);
        refresh_wall.add(timer.refresh_wall_ms);
        refresh_cpu.add(timer.refresh_cpu_ms);
        wait_for_quiet(view, 300, 300000);
        renderer_cpu.add(cpu_ms(renderer) - renderer_before);
    }
    QJsonObject result = memory_of_process_tree();
    result.insert(u"bytes"_s, QFile(path).size());
    result.insert(u"edits"_s, qint64(from_key.samples.size()));
    result.insert(u"top_shown_ms"_s, top_ms);
    result.insert(u"first_load_ms"_s, loaded_ms);
    result.insert(u"first_whole_ms"_s, whole_ms);
    result.insert(u"first_settled_ms"_s, settled_ms);
    result.insert(u"key_to_paint_median_ms"_s, from_key.median());
    result.insert(u"key_to_paint_max_ms"_s, from_key.max());
    result.insert(u"timer_to_paint_median_ms"_s, from_timer.median());
    result.insert(u"timer_to_paint_max_ms"_s, from_timer.max());
    result.insert(u"renderer_cpu_per_edit_median_ms"_s, renderer_cpu.median());
    result.insert(u"refresh_wall_median_ms"_s, refresh_wall.median());
    result.insert(u"refresh_cpu_median_ms"_s, refresh_cpu.median());
    result.insert(u"first_load_renderer_cpu_ms"_s, first_load_renderer_cpu_ms);
    QJsonArray samples;
    for (const double sample : from_timer.samples)
        samples.append(sample);
    result.insert(u"timer_to_paint_ms"_s, samples);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: bench_preview_paint SIZE_IN_BYTES [EDITS]\n", stderr);
        return 2;
    }
    if (!load_markdown_parser())
        return 1;
    prepare_html_view_environment();
    QApplication application(argc, argv);
    HtmlViewBench bench;
    if (!bench.load_html_views())
        return 1;
    const QString path = write_document_file(bench.home.path(), QString::fromLocal8Bit(argv[1]).toLongLong());
    const int edits = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;
    std::puts(QJsonDocument(measure(bench.context, path, edits)).toJson(QJsonDocument::Compact).constData());
    return 0;
}
