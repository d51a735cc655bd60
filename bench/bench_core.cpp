// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The widget-free steps of a refresh: rule matching, conversion and page building.
#include "bench/markdown_corpus.h"
#include "bench/window_support.h"
#include "editing/highlight_rules.h"
#include "rendering/markdown.h"
#include "rendering/preview_page.h"

#include <benchmark/benchmark.h>

namespace {

void set_document_counters(benchmark::State &state, const QString &text)
{
    state.counters["characters"] = double(text.size());
    state.SetBytesProcessed(qint64(state.iterations()) * state.range(0));
}

void BM_rule_matching(benchmark::State &state)
{
    const QString &text = benchmark_document(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(find_highlight_ranges(text));
    state.counters["ranges"] = double(find_highlight_ranges(text).size());
    set_document_counters(state, text);
}

void BM_conversion(benchmark::State &state)
{
    const QString &text = benchmark_document(state.range(0));
    MarkdownConverter converter; // warm from one conversion to the next, as in the refresh
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(converter.convert(text)->html));
    set_document_counters(state, text);
}

// md4c's parser with callbacks that do nothing: the floor under any conversion built on it.
void BM_md4c_parse_alone(benchmark::State &state)
{
    const QByteArray markdown = benchmark_document(state.range(0)).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(md4c_parse_alone(markdown));
    state.SetBytesProcessed(qint64(state.iterations()) * state.range(0));
}

void BM_page_building(benchmark::State &state)
{
    const QString &text = benchmark_document(state.range(0));
    const QByteArray body = render_markdown(text).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(build_preview_page(body));
    state.counters["page_bytes"] = double(build_preview_page(body).size());
    set_document_counters(state, text);
}

void document_sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(SMALL_DOCUMENT)->Arg(MEDIUM_DOCUMENT)->Arg(LARGE_DOCUMENT)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_rule_matching)->Apply(document_sizes);
BENCHMARK(BM_conversion)->Apply(document_sizes);
BENCHMARK(BM_md4c_parse_alone)->Apply(document_sizes);
BENCHMARK(BM_page_building)->Apply(document_sizes);
