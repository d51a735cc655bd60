// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A real editor window on the offscreen platform, driven as a user drives it: opening a
// document, typing into it, and the refresh that follows. The preview is the plain-text
// pane; the HTML view is measured by bench_html_view.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "bench/markdown_corpus.h"
#include "bench/window_support.h"
#include "documents/document_session.h"
#include "documents/file_watcher.h"
#include "documents/recovery.h"
#include "documents/settings_paths.h"
#include "editing/editing_area.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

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
    // The same with what guards the user's work, as the program runs: recovery entries
    // and the watch on document files.
    const AppContext &guarded_context() const { return _guarded; }
    QString recovery_file() const { return _folder.filePath(u"window.recovery"_s); }

    QString document_path(qsizetype size)
    {
        auto path = _paths.find(size);
        if (path == _paths.end())
            path = _paths.insert(size, write_document_file(_folder.path(), size));
        return *path;
    }

    QString single_line_path(qsizetype size)
    {
        auto path = _single_line_paths.find(size);
        if (path == _single_line_paths.end())
            path = _single_line_paths.insert(size, write_single_line_file(_folder.path(), size));
        return *path;
    }

private:
    Workspace()
    {
        _context.dialogs = &_dialogs;
        _context.settings = settings_paths_in(_folder.filePath(u"home"_s));
        _recovery = RecoverySession::start(recovery_folder(_context.settings));
        _guarded = _context;
        _guarded.recovery = _recovery.get();
        _guarded.file_watcher = &_watcher;
    }

    QTemporaryDir _folder;
    DecliningDialogs _dialogs;
    AppContext _context;
    std::unique_ptr<RecoverySession> _recovery;
    FileWatcher _watcher;
    AppContext _guarded;
    QHash<qsizetype, QString> _paths;
    QHash<qsizetype, QString> _single_line_paths;
};

// Which document a window benchmark opens.
enum class Shape { Mixed, SingleLine };
// Whether the window keeps a recovery entry and watches its file.
enum class Guarding { Off, On };
// Whether the status bar's counts are shown; hidden, they are still kept but never painted.
enum class Counts { Shown, Hidden };

QString document_path(Shape shape, qsizetype size)
{
    return shape == Shape::Mixed ? Workspace::instance().document_path(size)
                                 : Workspace::instance().single_line_path(size);
}

// A window showing a benchmark document, its first refresh done and painted, the cursor
// in a line in the middle of the text.
struct OpenWindow {
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<RefreshClock> clock;

    explicit OpenWindow(const QString &path, Guarding guarding = Guarding::Off)
        : window(std::make_unique<EditorWindow>(guarding == Guarding::On ? Workspace::instance().guarded_context()
                                                                         : Workspace::instance().context(),
                                                path))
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

// One character typed in the middle of the text, then the refresh 200 ms later, and md4c's
// parser alone on the same text at the same moment.
void window_refresh_after_edit(benchmark::State &state, Shape shape)
{
    OpenWindow open(document_path(shape, state.range(0)));
    Statistics refresh;
    Statistics thread;
    Statistics painted;
    Statistics parser;
    for (auto _ : state) {
        QTest::keyClick(open.window->editing_area(), Qt::Key_X);
        const qint64 time = open.clock->wait_for_refresh();
        const qint64 paint = process_posted_events();
        state.SetIterationTime(double(time) / 1e9);
        refresh.add(milliseconds(time));
        thread.add(milliseconds(open.clock->refresh_thread_time()));
        painted.add(milliseconds(time + paint));
        state.PauseTiming();
        parser.add(milliseconds(md4c_parse_alone(open.window->editing_area()->text().toUtf8())));
        state.ResumeTiming();
    }
    state.counters["median_ms"] = refresh.median();
    state.counters["max_ms"] = refresh.max();
    state.counters["thread_median_ms"] = thread.median();
    state.counters["with_paint_median_ms"] = painted.median();
    state.counters["md4c_alone_median_ms"] = parser.median();
}

// A window opened on a document: loading and the first painting, then its first refresh,
// in which every range is new, and the painting after it. The idle 200 ms are not counted.
void open_document(benchmark::State &state, Shape shape)
{
    const QString path = document_path(shape, state.range(0));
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
// restart, and the painting of the edited line. No refresh runs meanwhile. Guarded, the
// key also restarts the recovery timer.
void keystroke(benchmark::State &state, Shape shape, Guarding guarding, Counts counts = Counts::Shown)
{
    OpenWindow open(document_path(shape, state.range(0)), guarding);
    if (counts == Counts::Hidden)
        open.window->findChild<QLabel *>(u"counts"_s)->hide();
    const int refreshes = open.clock->refreshes();
    Statistics keystroke;
    Statistics events;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(open.window->editing_area(), Qt::Key_X);
        const qint64 handled = clock.nsecsElapsed();
        QCoreApplication::processEvents();
        events.add(milliseconds(handled));
        keystroke.add(milliseconds(clock.nsecsElapsed()));
    }
    if (open.clock->refreshes() != refreshes)
        state.SkipWithError("a refresh ran between keystrokes");
    state.counters["median_ms"] = keystroke.median();
    state.counters["max_ms"] = keystroke.max();
    state.counters["without_paint_median_ms"] = events.median();
}

// Times the handling of one timer's events, from before the timer sees one to the end of
// what its timeout runs: how long it holds the event loop.
class TimerTurns final : public QObject
{
public:
    explicit TimerTurns(QTimer *timer) : _timer(timer)
    {
        timer->installEventFilter(this);
        // Connected after the owner's own slot: runs once that has returned.
        connect(timer, &QTimer::timeout, this, [this] {
            held.add(milliseconds(_clock.nsecsElapsed()));
            held_thread.add(milliseconds(thread_time() - _thread_time_at_start));
            ++turns;
        });
    }
    ~TimerTurns() override { _timer->removeEventFilter(this); }

    Statistics held;
    Statistics held_thread;
    int turns = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            _clock.start();
            _thread_time_at_start = thread_time();
        }
        return false;
    }

private:
    QTimer *_timer;
    QElapsedTimer _clock;
    qint64 _thread_time_at_start = 0;
};

// A key, the refresh, and 2 s later the recovery entry that the session's timer writes: how
// long that timer holds the window (wall and the thread's processor time), and how long
// until the entry is on disk.
void BM_recovery_entry_after_typing(benchmark::State &state)
{
    OpenWindow open(document_path(Shape::Mixed, state.range(0)), Guarding::On);
    auto *session = open.window->findChild<DocumentSession *>();
    QTest::keyClick(open.window->editing_area(), Qt::Key_X);
    QTimer *recovery_timer = nullptr;
    for (QTimer *timer : session->findChildren<QTimer *>()) {
        if (timer->isActive() && timer->isSingleShot() && timer->interval() == session->recovery_delay_ms())
            recovery_timer = timer;
    }
    if (!recovery_timer) {
        state.SkipWithError("no recovery timer runs after a key");
        return;
    }
    TimerTurns turns(recovery_timer);
    Statistics on_disk;
    for (auto _ : state) {
        QTest::keyClick(open.window->editing_area(), Qt::Key_X);
        const int turns_before = turns.turns;
        QElapsedTimer clock;
        const bool written = QTest::qWaitFor([&] {
            if (turns.turns > turns_before && !clock.isValid())
                clock.start();
            return turns.turns > turns_before && !session->recovery_pending();
        }, 10000);
        if (!written) {
            state.SkipWithError("the entry was not written");
            return;
        }
        on_disk.add(milliseconds(clock.nsecsElapsed()));
    }
    state.counters["held_median_ms"] = turns.held.median();
    state.counters["held_max_ms"] = turns.held.max();
    state.counters["held_thread_median_ms"] = turns.held_thread.median();
    state.counters["on_disk_after_median_ms"] = on_disk.median();
}

// A key and Ctrl+S, then the look at the settled change on disk that the window's own save
// causes: how long that look's timer holds the window, and how long until no look is pending.
void BM_file_check_after_save(benchmark::State &state)
{
    OpenWindow open(document_path(Shape::Mixed, state.range(0)), Guarding::On);
    auto *session = open.window->findChild<DocumentSession *>();
    QTimer *check_timer = nullptr;
    for (QTimer *timer : session->findChildren<QTimer *>()) {
        if (timer->isSingleShot() && timer != check_timer && timer->interval() == 100)
            check_timer = timer;
    }
    if (!check_timer) {
        state.SkipWithError("no file-check timer");
        return;
    }
    TimerTurns turns(check_timer);
    Statistics settled;
    for (auto _ : state) {
        QTest::keyClick(open.window->editing_area(), Qt::Key_X);
        QTest::keyClick(open.window->editing_area(), Qt::Key_S, Qt::ControlModifier);
        const int turns_before = turns.turns;
        QElapsedTimer clock;
        const bool checked = QTest::qWaitFor([&] {
            if (turns.turns > turns_before && !clock.isValid())
                clock.start();
            return turns.turns > turns_before && !session->file_check_pending();
        }, 10000);
        if (!checked) {
            state.SkipWithError("the save was not looked at");
            return;
        }
        settled.add(milliseconds(clock.nsecsElapsed()));
    }
    state.counters["held_median_ms"] = turns.held.median();
    state.counters["held_max_ms"] = turns.held.max();
    state.counters["held_thread_median_ms"] = turns.held_thread.median();
    state.counters["settled_after_median_ms"] = settled.median();
}

// The recovery entry of a window with unsaved changes, as its timer writes it: the text
// taken from the editing area, encoded, written to a new file, synced to disk and renamed
// over the entry.
void BM_recovery_entry_write(benchmark::State &state)
{
    const QString path = document_path(Shape::Mixed, state.range(0));
    OpenWindow open(path, Guarding::On);
    const QString file = Workspace::instance().recovery_file();
    Statistics text;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        RecoveryEntry entry{path, std::nullopt, QDateTime::currentDateTimeUtc(), open.window->editing_area()->text()};
        text.add(milliseconds(clock.nsecsElapsed()));
        if (write_recovery_entry(file, entry))
            state.SkipWithError("the entry could not be written");
    }
    state.counters["taking_the_text_median_ms"] = text.median();
    state.SetBytesProcessed(qint64(state.iterations()) * state.range(0));
}

void window_benchmark(benchmark::internal::Benchmark *benchmark, int iterations)
{
    benchmark->Arg(SMALL_DOCUMENT)->Arg(MEDIUM_DOCUMENT)->Arg(LARGE_DOCUMENT)->Unit(benchmark::kMillisecond);
    benchmark->Iterations(iterations);
}

// A document of one line of 1 MB: Qt lays the whole line out again after every keystroke.
void single_line_benchmark(benchmark::internal::Benchmark *benchmark, int iterations)
{
    benchmark->Arg(MEDIUM_DOCUMENT)->Unit(benchmark::kMillisecond)->Iterations(iterations);
}

} // namespace

BENCHMARK_CAPTURE(window_refresh_after_edit, mixed, Shape::Mixed)
        ->Name("BM_window_refresh_after_edit")
        ->Apply([](auto *b) { window_benchmark(b, 20); })
        ->UseManualTime();
BENCHMARK_CAPTURE(open_document, mixed, Shape::Mixed)
        ->Name("BM_open_document")
        ->Apply([](auto *b) { window_benchmark(b, 3); })
        ->UseManualTime();
BENCHMARK_CAPTURE(keystroke, mixed, Shape::Mixed, Guarding::Off)->Name("BM_keystroke")->Apply([](auto *b) {
    window_benchmark(b, 2000);
});
BENCHMARK_CAPTURE(keystroke, counts_hidden, Shape::Mixed, Guarding::Off, Counts::Hidden)
        ->Name("BM_keystroke_counts_hidden")
        ->Apply([](auto *b) { window_benchmark(b, 2000); });
BENCHMARK_CAPTURE(keystroke, guarded, Shape::Mixed, Guarding::On)->Name("BM_keystroke_guarded")->Apply([](auto *b) {
    window_benchmark(b, 2000);
});
BENCHMARK(BM_recovery_entry_after_typing)
    ->Arg(MEDIUM_DOCUMENT)
    ->Arg(LARGE_DOCUMENT)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_file_check_after_save)
    ->Arg(MEDIUM_DOCUMENT)
    ->Arg(LARGE_DOCUMENT)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_recovery_entry_write)
    ->Arg(MEDIUM_DOCUMENT)
    ->Arg(LARGE_DOCUMENT)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK_CAPTURE(window_refresh_after_edit, single_line, Shape::SingleLine)
        ->Name("BM_single_line_refresh_after_edit")
        ->Apply([](auto *b) { single_line_benchmark(b, 10); })
        ->UseManualTime();
BENCHMARK_CAPTURE(open_document, single_line, Shape::SingleLine)
        ->Name("BM_single_line_open_document")
        ->Apply([](auto *b) { single_line_benchmark(b, 3); })
        ->UseManualTime();
BENCHMARK_CAPTURE(keystroke, single_line, Shape::SingleLine, Guarding::Off)->Name("BM_single_line_keystroke")->Apply([](auto *b) {
    single_line_benchmark(b, 20);
});
