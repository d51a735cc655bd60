// A real editor window on the offscreen platform, driven as a user drives it: opening a
// document, typing into it, and the refresh that follows. The preview is the plain-text
// pane; the HTML view is measured by bench_html_view.
#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/editor_window.h"
#include "bench/markdown_corpus.h"
#include "documents/settings_paths.h"
#include "editing/editing_area.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Nothing in these benchmarks asks a question; should one come, it is declined.
class DecliningDialogs final : public Dialogs
{
public:
    void information(QWidget *, const QString &, const QString &) override {}
    void warning(QWidget *, const QString &, const QString &) override {}
    void error(QWidget *, const QString &, const QString &) override {}
    bool ask_yes_no(QWidget *, const QString &, const QString &) override { return false; }
    Answer ask_yes_no_cancel(QWidget *, const QString &, const QString &) override { return Answer::No; }
    std::optional<QString> open_file_name(QWidget *, const QList<FileFilter> &) override { return {}; }
    std::optional<QString> save_file_name(QWidget *, const QList<FileFilter> &, const QString &,
                                          const QString &) override
    {
        return {};
    }
};

// The settings folder and the document files of the window benchmarks.
class Workspace final
{
public:
    static Workspace &instance()
    {
        static Workspace workspace;
        return workspace;
    }

    const AppContext &context() const { return _context; }

    QString document_path(qsizetype size)
    {
        auto path = _paths.find(size);
        if (path == _paths.end()) {
            QFile file(_folder.filePath(u"document-%1.md"_s.arg(size)));
            if (!file.open(QIODevice::WriteOnly) || file.write(benchmark_document(size).toUtf8()) < 0)
                qFatal("cannot write %s", qPrintable(file.fileName()));
            path = _paths.insert(size, file.fileName());
        }
        return *path;
    }

private:
    Workspace()
    {
        _context.dialogs = &_dialogs;
        _context.settings = settings_paths_in(_folder.filePath(u"home"_s));
    }

    QTemporaryDir _folder;
    DecliningDialogs _dialogs;
    AppContext _context;
    QHash<qsizetype, QString> _paths;
};

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// Runs the posted events (painting among them) and gives how long they took, in ns.
qint64 process_posted_events()
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed();
}

// Times a window's refreshes: from the firing of its refresh timer to its `refreshed` signal.
class RefreshClock final : public QObject
{
public:
    explicit RefreshClock(EditorWindow *window)
        : _window(window)
    {
        // The refresh timer is the window's own single-shot 200 ms timer.
        for (QTimer *timer : window->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
            if (timer->isSingleShot() && timer->interval() == 200)
                timer->installEventFilter(this);
        }
        connect(window, &EditorWindow::refreshed, this, [this] {
            _refresh_time = _clock.nsecsElapsed();
            ++_refreshes;
            if (_loop)
                _loop->quit();
        });
    }

    // Waits for the next refresh (the idle 200 ms are not counted) and gives its time in ns.
    qint64 wait_for_refresh()
    {
        const int before = _refreshes;
        QEventLoop loop;
        _loop = &loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(60'000);
        if (_refreshes == before)
            loop.exec();
        _loop = nullptr;
        if (_refreshes == before)
            qFatal("no refresh came");
        return _refresh_time;
    }

    int refreshes() const { return _refreshes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            _clock.start();
        return QObject::eventFilter(watched, event);
    }

private:
    EditorWindow *_window;
    QElapsedTimer _clock;
    QEventLoop *_loop = nullptr;
    qint64 _refresh_time = 0;
    int _refreshes = 0;
};

// A window showing a benchmark document, its first refresh done and painted, the cursor
// in a line in the middle of the text.
struct OpenWindow {
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<RefreshClock> clock;

    explicit OpenWindow(qsizetype size)
        : window(std::make_unique<EditorWindow>(Workspace::instance().context(),
                                                Workspace::instance().document_path(size)))
        , clock(std::make_unique<RefreshClock>(window.get()))
    {
        clock->wait_for_refresh();
        process_posted_events();
        EditingArea *editor = window->editing_area();
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(int(editor->text().indexOf(u' ', editor->document()->characterCount() / 2)));
        editor->setTextCursor(cursor);
        process_posted_events();
    }
};

struct Statistics {
    std::vector<double> samples;

    void add(double value) { samples.push_back(value); }
    double median()
    {
        std::sort(samples.begin(), samples.end());
        return samples.empty() ? 0 : samples[samples.size() / 2];
    }
    double max() const { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
};

// One character typed in the middle of the text, then the refresh 200 ms later.
void BM_window_refresh_after_edit(benchmark::State &state)
{
    OpenWindow open(state.range(0));
    Statistics refresh;
    Statistics painted;
    for (auto _ : state) {
        QTest::keyClick(open.window->editing_area(), Qt::Key_X);
        const qint64 time = open.clock->wait_for_refresh();
        const qint64 paint = process_posted_events();
        state.SetIterationTime(double(time) / 1e9);
        refresh.add(milliseconds(time));
        painted.add(milliseconds(time + paint));
    }
    state.counters["median_ms"] = refresh.median();
    state.counters["max_ms"] = refresh.max();
    state.counters["with_paint_median_ms"] = painted.median();
}

// A window opened on a document: loading and the first painting, then its first refresh,
// in which every range is new, and the painting after it. The idle 200 ms are not counted.
void BM_open_document(benchmark::State &state)
{
    const QString path = Workspace::instance().document_path(state.range(0));
    Statistics load;
    Statistics refresh;
    Statistics painted;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<EditorWindow>(Workspace::instance().context(), path);
        RefreshClock refresh_clock(window.get());
        QCoreApplication::processEvents();
        const qint64 opened = clock.nsecsElapsed();
        const qint64 refreshed = refresh_clock.wait_for_refresh();
        const qint64 paint = process_posted_events();
        state.SetIterationTime(double(opened + refreshed + paint) / 1e9);
        load.add(milliseconds(opened));
        refresh.add(milliseconds(refreshed));
        painted.add(milliseconds(refreshed + paint));
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["load_median_ms"] = load.median();
    state.counters["refresh_median_ms"] = refresh.median();
    state.counters["refresh_max_ms"] = refresh.max();
    state.counters["refresh_with_paint_median_ms"] = painted.median();
}

// A key typed in the middle of the text: press, the change, release with its timer
// restart, and the painting of the edited line. No refresh runs meanwhile.
void BM_keystroke(benchmark::State &state)
{
    OpenWindow open(state.range(0));
    const int refreshes = open.clock->refreshes();
    Statistics keystroke;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(open.window->editing_area(), Qt::Key_X);
        QCoreApplication::processEvents();
        keystroke.add(milliseconds(clock.nsecsElapsed()));
    }
    if (open.clock->refreshes() != refreshes)
        state.SkipWithError("a refresh ran between keystrokes");
    state.counters["median_ms"] = keystroke.median();
    state.counters["max_ms"] = keystroke.max();
}

void window_benchmark(benchmark::internal::Benchmark *benchmark, int iterations)
{
    benchmark->Arg(SMALL_DOCUMENT)->Arg(MEDIUM_DOCUMENT)->Arg(LARGE_DOCUMENT)->Unit(benchmark::kMillisecond);
    benchmark->Iterations(iterations);
}

} // namespace

BENCHMARK(BM_window_refresh_after_edit)->Apply([](auto *b) { window_benchmark(b, 20); })->UseManualTime();
BENCHMARK(BM_open_document)->Apply([](auto *b) { window_benchmark(b, 3); })->UseManualTime();
BENCHMARK(BM_keystroke)->Apply([](auto *b) { window_benchmark(b, 2000); });
