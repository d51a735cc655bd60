// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Replacing the highlighting ranges of a shown editing area, as the refresh does.
#include "bench/markdown_corpus.h"
#include "editing/editing_area.h"
#include "editing/highlight_rules.h"
#include "editing/style_layer.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A shown editing area holding a benchmark document, with one style per rule; a layer that
// follows the view paints only the blocks near what it shows.
enum class Painting { EveryBlock, NearTheView };

class StyledEditor final
{
public:
    explicit StyledEditor(qsizetype size, Painting painting = Painting::EveryBlock)
    {
        _editor.resize(640, 800);
        _editor.setPlainText(benchmark_document(size));
        _editor.show();
        _layer = std::make_unique<StyleLayer>(_editor.document());
        QTextCharFormat format;
        format.setForeground(Qt::darkBlue);
        for (const HighlightRule &rule : highlight_rules())
            _layer->define_style(rule.tag, format);
        if (painting == Painting::NearTheView)
            _layer->follow_view(&_editor);
        QCoreApplication::processEvents(); // lays out the visible blocks
    }

    StyleLayer &layer() { return *_layer; }

    // The ranges of the document's current text, rule by rule.
    QList<StyleRanges> current_ranges() const
    {
        const QString text = _editor.text();
        QList<StyleRanges> styles;
        QList<HighlightRange> matches;
        for (const HighlightRule &rule : highlight_rules()) {
            matches.clear();
            rule.find_matches(text, matches);
            StyleRanges ranges{rule.tag, {}};
            for (const HighlightRange &match : std::as_const(matches))
                ranges.spans.append({match.start, match.end});
            styles.append(std::move(ranges));
        }
        return styles;
    }

    static QList<StyleRanges> no_ranges()
    {
        QList<StyleRanges> styles;
        for (const HighlightRule &rule : highlight_rules())
            styles.append({rule.tag, {}});
        return styles;
    }

    // Types one character in the middle of the document; the ranges move with it. Gives the
    // line typed in.
    QTextBlock type_in_the_middle()
    {
        QTextCursor cursor(_editor.document());
        cursor.setPosition(_editor.document()->characterCount() / 2);
        cursor.insertText(u"x"_s);
        return cursor.block();
    }

private:
    EditingArea _editor;
    std::unique_ptr<StyleLayer> _layer;
};

// After a one-character edit: nearly every range equals one that moved with the edit.
void BM_replace_ranges_after_edit(benchmark::State &state)
{
    StyledEditor editor(state.range(0));
    editor.layer().replace_ranges(editor.current_ranges());
    for (auto _ : state) {
        state.PauseTiming();
        editor.type_in_the_middle();
        const QList<StyleRanges> ranges = editor.current_ranges();
        state.ResumeTiming();
        editor.layer().replace_ranges(ranges);
    }
}

// After a one-character edit, each rule's ranges of the edited line replaced, as a refresh
// colours the lines an edit changed.
void BM_replace_ranges_within_after_edit(benchmark::State &state)
{
    StyledEditor editor(state.range(0));
    editor.layer().replace_ranges(editor.current_ranges());
    for (auto _ : state) {
        state.PauseTiming();
        const QTextBlock line = editor.type_in_the_middle();
        const qsizetype start = line.position();
        const qsizetype end = start + line.length();
        QList<StyleRanges> ranges = editor.current_ranges();
        for (StyleRanges &style : ranges)
            style.spans.removeIf([=](const StyleSpan &span) { return span.end <= start || span.start >= end; });
        state.ResumeTiming();
        for (const StyleRanges &style : std::as_const(ranges))
            editor.layer().replace_ranges_within(style.tag, start, end, style.spans);
    }
}

// A document just loaded: every range is new.
void replace_ranges_all_new(benchmark::State &state, Painting painting)
{
    StyledEditor editor(state.range(0), painting);
    const QList<StyleRanges> ranges = editor.current_ranges();
    for (auto _ : state) {
        state.PauseTiming();
        editor.layer().replace_ranges(StyledEditor::no_ranges());
        state.ResumeTiming();
        editor.layer().replace_ranges(ranges);
    }
}

// The untimed preparation of each iteration outweighs the timed part: a fixed count keeps
// the run short.
void document_sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(SMALL_DOCUMENT)->Arg(MEDIUM_DOCUMENT)->Arg(LARGE_DOCUMENT)->Unit(benchmark::kMillisecond);
    benchmark->Iterations(30);
}

} // namespace

BENCHMARK(BM_replace_ranges_after_edit)->Apply(document_sizes);
BENCHMARK(BM_replace_ranges_within_after_edit)->Apply(document_sizes);
BENCHMARK_CAPTURE(replace_ranges_all_new, every_block, Painting::EveryBlock)
        ->Name("BM_replace_ranges_all_new")
        ->Apply(document_sizes);
BENCHMARK_CAPTURE(replace_ranges_all_new, near_the_view, Painting::NearTheView)
        ->Name("BM_replace_ranges_all_new_near_the_view")
        ->Apply(document_sizes);
