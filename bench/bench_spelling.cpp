// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The spelling check in a real window with the system's Korean and English dictionaries:
// what a typed word costs the user-interface thread once it is judged, what each page of
// scrolling costs, and the same keys with the check switched off. Times are the thread's
// processor time, which the machine's stolen time does not inflate.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "bench/markdown_corpus.h"
#include "bench/window_support.h"
#include "editing/editing_area.h"
#include "editing/spelling_layer.h"
#include "editing/spelling_service.h"

#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

double thread_cpu_ms()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

class SpellingWorkspace final
{
public:
    static SpellingWorkspace &instance()
    {
        static SpellingWorkspace workspace;
        return workspace;
    }

    const AppContext &context() const { return _context; }
    bool has_dictionaries() const { return _spelling->installed(); }
    QString document_path(qsizetype size) { return write_document_file(_folder.path(), size); }

private:
    SpellingWorkspace()
    {
        _context.dialogs = &_dialogs;
        _context.settings = settings_paths_in(_folder.filePath(u"home"_s));
        _spelling = std::make_unique<SpellingService>(find_dictionaries(system_dictionary_folders(), {}),
                                                      _context.settings);
        QTest::qWaitFor([this] { return _spelling->ready() || !_spelling->installed(); }, 10'000);
        _context.spelling = _spelling.get();
    }

    QTemporaryDir _folder;
    DecliningDialogs _dialogs;
    AppContext _context;
    std::unique_ptr<SpellingService> _spelling;
};

// A window on a benchmark document, the screen around the middle of the text checked.
struct CheckedWindow {
    std::unique_ptr<EditorWindow> window;

    CheckedWindow(qsizetype size, bool spelling)
        : window(std::make_unique<EditorWindow>(SpellingWorkspace::instance().context(),
                                                SpellingWorkspace::instance().document_path(size)))
    {
        window->spelling_layer()->set_enabled(spelling);
        EditingArea *editor = window->editing_area();
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(int(editor->text().indexOf(u"\n\n"_s, editor->document()->characterCount() / 2)));
        editor->setTextCursor(cursor);
        editor->ensureCursorVisible();
        wait_until_checked();
    }

    void wait_until_checked() const
    {
        SpellingLayer *layer = window->spelling_layer();
        QTest::qWaitFor([layer] { return layer->idle(); }, 60'000);
        process_posted_events();
    }
};

// A word and a space typed in the middle of the text, and the 170 ms after it in
// which the check judges it (and marks it when misspelt): the processor time of the keys, the check and the painting, per
// key, beside the same without the check. The words come closer than the refresh's 200 ms,
// so no refresh runs.
void typed_word(benchmark::State &state, bool spelling, const QString &word)
{
    if (!SpellingWorkspace::instance().has_dictionaries()) {
        state.SkipWithError("hunspell-ko and hunspell-en-us are not installed");
        return;
    }
    CheckedWindow open(state.range(0), spelling);
    EditingArea *editor = open.window->editing_area();
    Statistics per_key;
    for (auto _ : state) {
        const double cpu = thread_cpu_ms();
        for (QChar c : word)
            QTest::keyClick(editor, c.toLatin1());
        QTest::qWait(170);
        open.wait_until_checked();
        const double spent = thread_cpu_ms() - cpu;
        state.SetIterationTime(spent / 1e3);
        per_key.add(spent / double(word.size()));
    }
    state.counters["cpu_per_key_median_ms"] = per_key.median();
    state.counters["cpu_per_key_max_ms"] = per_key.max();
}

// A page down, until the blocks it brings on screen are checked and painted.
void BM_spelling_page_down(benchmark::State &state)
{
    if (!SpellingWorkspace::instance().has_dictionaries()) {
        state.SkipWithError("hunspell-ko and hunspell-en-us are not installed");
        return;
    }
    CheckedWindow open(state.range(0), true);
    Statistics page;
    for (auto _ : state) {
        const double cpu = thread_cpu_ms();
        QTest::keyClick(open.window->editing_area(), Qt::Key_PageDown);
        open.wait_until_checked();
        const double spent = thread_cpu_ms() - cpu;
        state.SetIterationTime(spent / 1e3);
        page.add(spent);
    }
    state.counters["cpu_median_ms"] = page.median();
    state.counters["cpu_max_ms"] = page.max();
}

void sizes(benchmark::internal::Benchmark *benchmark, int iterations)
{
    benchmark->Arg(MEDIUM_DOCUMENT)->Arg(LARGE_DOCUMENT)->Unit(benchmark::kMillisecond);
    benchmark->Iterations(iterations)->UseManualTime();
}

} // namespace

BENCHMARK_CAPTURE(typed_word, misspelt, true, u"teh "_s)->Name("BM_spelling_misspelt_word")->Apply([](auto *b) {
    sizes(b, 30);
});
BENCHMARK_CAPTURE(typed_word, right, true, u"the "_s)->Name("BM_spelling_right_word")->Apply([](auto *b) {
    sizes(b, 30);
});
BENCHMARK_CAPTURE(typed_word, switched_off, false, u"teh "_s)->Name("BM_spelling_switched_off")->Apply([](auto *b) {
    sizes(b, 30);
});
BENCHMARK(BM_spelling_page_down)->Apply([](auto *b) { sizes(b, 30); });
