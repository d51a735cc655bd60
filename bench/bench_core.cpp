// The widget-free steps of a refresh: rule matching, conversion and page building.
#include "bench/markdown_corpus.h"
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
    for (auto _ : state)
        benchmark::DoNotOptimize(convert_markdown(text));
    set_document_counters(state, text);
}

void BM_page_building(benchmark::State &state)
{
    const QString &text = benchmark_document(state.range(0));
    const QString body = render_markdown(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(build_preview_page(body));
    state.counters["page_characters"] = double(build_preview_page(body).size());
    set_document_counters(state, text);
}

void document_sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(SMALL_DOCUMENT)->Arg(MEDIUM_DOCUMENT)->Arg(LARGE_DOCUMENT)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_rule_matching)->Apply(document_sizes);
BENCHMARK(BM_conversion)->Apply(document_sizes);
BENCHMARK(BM_page_building)->Apply(document_sizes);
