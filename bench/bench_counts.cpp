// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The status bar's counts: one keystroke's update of the counts kept line by line, against
// counting the whole text afresh, which the counts never do on a key. The outline: its
// headings taken from a refresh's blocks, and a pane of ten thousand headings refreshed,
// painted and following the editing area's scrolling.
#include "app/outline_pane.h"
#include "bench/markdown_corpus.h"
#include "editing/text_counts.h"
#include "rendering/outline_headings.h"
#include "rendering/markdown.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// A document laid out as the editing area lays out its own, holding a benchmark document.
class PlainDocument final
{
public:
    explicit PlainDocument(qsizetype size)
    {
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        document.setPlainText(benchmark_document(size));
    }

    QTextDocument document;
};

// A character typed in the middle of the document, with and without the counts following it.
void counts_per_keystroke(benchmark::State &state, bool counted)
{
    PlainDocument plain(state.range(0));
    QTextDocument &document = plain.document;
    std::optional<DocumentCounts> counts;
    if (counted)
        counts.emplace(&document);
    QTextCursor cursor(&document);
    cursor.setPosition(document.characterCount() / 2);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x")); // the counts follow from the notification
        if (counts)
            benchmark::DoNotOptimize(counts->total());
    }
    state.counters["lines"] = document.blockCount();
}

void BM_counts_of_the_whole_text(benchmark::State &state)
{
    const QString &text = benchmark_document(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(count_text(text));
    state.SetBytesProcessed(qint64(state.iterations()) * state.range(0));
}

// Every line of a document counted, as when a document is opened.
void BM_counts_of_a_document_opened(benchmark::State &state)
{
    PlainDocument plain(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentCounts(&plain.document).total());
}

// Everything selected: the lines between the selection's ends are summed, not read.
void BM_counts_of_a_selection_of_everything(benchmark::State &state)
{
    PlainDocument plain(state.range(0));
    QTextDocument &document = plain.document;
    const DocumentCounts counts(&document);
    for (auto _ : state)
        benchmark::DoNotOptimize(counts.of_range(1, document.characterCount() - 2));
}

// The outline's headings, taken at each refresh from the converted blocks.
void BM_outline_headings(benchmark::State &state)
{
    MarkdownConverter converter;
    const HtmlBody body = *converter.convert(benchmark_document(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(outline_headings(body));
    state.counters["headings"] = double(outline_headings(body).size());
}

QList<OutlineHeading> numbered_headings(int count, int first_number)
{
    QList<OutlineHeading> headings;
    for (int i = 0; i < count; ++i)
        headings.append({1 + i % 3, QStringLiteral("제목 %1").arg(first_number + i), 10 * i});
    return headings;
}

// A refresh whose headings changed: the list is rebuilt and the pane painted.
void BM_outline_pane_refresh(benchmark::State &state)
{
    OutlinePane pane;
    pane.resize(200, 700);
    pane.show();
    int round = 0;
    for (auto _ : state) {
        pane.show_headings(numbered_headings(int(state.range(0)), ++round));
        pane.repaint();
    }
}

// The editing area scrolled a line: the current heading is marked anew and the pane painted.
void BM_outline_pane_scrolled(benchmark::State &state)
{
    OutlinePane pane;
    pane.resize(200, 700);
    pane.show_headings(numbered_headings(int(state.range(0)), 0));
    pane.show();
    int line = 0;
    for (auto _ : state) {
        pane.mark_line(line += 7);
        pane.repaint();
    }
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(MEDIUM_DOCUMENT)->Arg(LARGE_DOCUMENT)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE(counts_per_keystroke, counted, true)->Name("BM_keystroke_in_a_document_counted")->Apply(sizes);
BENCHMARK_CAPTURE(counts_per_keystroke, uncounted, false)->Name("BM_keystroke_in_a_document_uncounted")->Apply(sizes);
BENCHMARK(BM_counts_of_the_whole_text)->Apply(sizes);
BENCHMARK(BM_counts_of_a_document_opened)->Apply(sizes);
BENCHMARK(BM_counts_of_a_selection_of_everything)->Apply(sizes);
BENCHMARK(BM_outline_headings)->Apply(sizes);
BENCHMARK(BM_outline_pane_refresh)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_outline_pane_scrolled)->Arg(10'000)->Unit(benchmark::kMicrosecond);
