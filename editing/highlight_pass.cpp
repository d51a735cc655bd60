// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/highlight_pass.h"

#include "editing/editing_text.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A whole pass over a text up to this long is laid at once (in a few milliseconds); over a
// longer one, from a first slice of about FIRST_SLICE_CHARACTERS, then in slices of about
// SLICE_CHARACTERS, one per turn of the event loop. A slice costs the style layer its own ranges
// and the painting of the blocks it reaches near the view.
constexpr qsizetype LAID_AT_ONCE_CHARACTERS = 256 * 1024;
constexpr qsizetype FIRST_SLICE_CHARACTERS = 64 * 1024;
constexpr qsizetype SLICE_CHARACTERS = 128 * 1024;

// The fence lines of `text`, the first of its lines being `first_line`.
std::vector<int> fence_lines(QStringView text, int first_line)
{
    std::vector<int> lines;
    int line = first_line;
    for (qsizetype start = 0; start <= text.size(); ++line) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (is_fence_line(text.sliced(start, end - start)))
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

HighlightPass::HighlightPass(QTextDocument *document, StyleLayer *styles, QList<HighlightRule> rules)
    : QObject(styles)
    , _document(document)
    , _styles(styles)
    , _rules(std::move(rules))
    , _edits(new EditedLines(document))
    , _next_slice(new QTimer(this))
{
    _next_slice->setSingleShot(true);
    _next_slice->setInterval(0);
    connect(_next_slice, &QTimer::timeout, this, &HighlightPass::lay_next_slice);
    // The ranges being laid are those of the text before the edit.
    connect(document, &QTextDocument::contentsChange, this, [this] {
        if (!colouring())
            return;
        stop_laying();
        _coloured = false;
    });
}

struct HighlightPass::Slices {
    QList<StyleRanges> ranges;
    std::vector<qsizetype> next_span; // for each style, its first range not yet laid
    qsizetype start = 0;              // of the next slice
};

HighlightPass::~HighlightPass() = default;

void HighlightPass::apply()
{
    const UnchangedLines unchanged = _edits->take();
    if (colouring())
        return; // and no edit since it began, which would have stopped it
    const int lines = _document->blockCount();
    const bool changed = _coloured && colour_changed_lines(unchanged, lines);
    // Debug builds hold every pass over the changed lines against one over the whole text.
    Q_ASSERT(!changed || matches_whole_pass());
    if (!changed)
        colour_whole();
    _coloured = true;
    _lines = lines;
}

bool HighlightPass::colour_changed_lines(UnchangedLines unchanged, int lines)
{
    const int head = std::min({unchanged.head, lines, _lines});
    const int tail = std::min({unchanged.tail, lines - head, _lines - head});
    if (head == lines && head == _lines)
        return true; // no edit since
    const int shift = lines - _lines;
    Lines region{head, lines - tail};
    widen(region, lines, shift);
    const QString text = text_of(region, lines);
    const std::vector<int> fences = fence_lines(text, region.first);
    // A fence left open in the region pairs with the next fence line after it.
    if (fences.size() % 2 != 0 && region.end < lines)
        return false;
    colour(region, lines, text);
    std::vector<int> updated(_fence_lines.cbegin(), std::lower_bound(_fence_lines.cbegin(), _fence_lines.cend(), region.first));
    updated.insert(updated.end(), fences.cbegin(), fences.cend());
    for (auto line = std::lower_bound(_fence_lines.cbegin(), _fence_lines.cend(), region.end - shift);
         line != _fence_lines.cend(); ++line)
        updated.push_back(*line + shift);
    _fence_lines = std::move(updated);
    return true;
}

// Widens the region until no range reaches into it from the lines around it, in the text before
// the edits or after: the lines before it are as they were, so that what holds for them in the
// text now held before; the fence lines and the list ranges of the last pass tell what reached
// past the region's end before the edits. `shift` is how many lines the edits added.
void HighlightPass::widen(Lines &region, int lines, int shift) const
{
    for (bool widened = true; widened;) {
        widened = false;
        for (; region.first > 0 && !ends_list_ranges_at(region.first - 1); widened = true)
            --region.first;
        const auto fence_after_start = std::lower_bound(_fence_lines.cbegin(), _fence_lines.cend(), region.first);
        if ((fence_after_start - _fence_lines.cbegin()) % 2 != 0) {
            region.first = *(fence_after_start - 1); // a fence opened before the region
            widened = true;
        }
        for (; region.end < lines && !ends_list_ranges_at(region.end - 1); widened = true)
            ++region.end;
        if (region.end == lines)
            continue;
        const auto fence_after_end = std::lower_bound(_fence_lines.cbegin(), _fence_lines.cend(), region.end - shift);
        if ((fence_after_end - _fence_lines.cbegin()) % 2 != 0) {
            region.end = fence_after_end == _fence_lines.cend() ? lines : *fence_after_end + shift + 1;
            widened = true;
        } else if (const auto list = _styles->range_across(u"list"_s, position_of(region.end, lines))) {
            region.end = _document->findBlock(int(list->end - 1)).blockNumber() + 1;
            widened = true;
        }
    }
}

void HighlightPass::colour(Lines region, int lines, const QString &text)
{
    const qsizetype start = position_of(region.first, lines);
    const qsizetype end = position_of(region.end, lines);
    QList<HighlightRange> matches;
    for (const HighlightRule &rule : std::as_const(_rules)) {
        matches.clear();
        rule.find_matches(text, matches);
        QList<StyleSpan> spans;
        spans.reserve(matches.size());
        for (const HighlightRange &match : std::as_const(matches))
            spans.append({match.start + start, match.end + start});
        _styles->replace_ranges_within(rule.tag, start, end, spans);
    }
}

void HighlightPass::colour_whole()
{
    const QString text = from_editing_text(_document->toRawText());
    QList<StyleRanges> ranges = ranges_of(text);
    _fence_lines = fence_lines(text, 0);
    if (text.size() > LAID_AT_ONCE_CHARACTERS)
        lay_whole(std::move(ranges));
    else
        _styles->replace_ranges(ranges);
}

// The first slice at once: the top of the text, where a document opens, is coloured with the
// refresh.
void HighlightPass::lay_whole(QList<StyleRanges> ranges)
{
    const auto styles = std::size_t(ranges.size());
    _slices = std::make_unique<Slices>(Slices{std::move(ranges), std::vector<qsizetype>(styles, 0), 0});
    lay_next_slice();
}

void HighlightPass::lay_next_slice()
{
    const qsizetype start = _slices->start;
    const qsizetype end = slice_end(start);
    for (qsizetype style = 0; style < _slices->ranges.size(); ++style) {
        const StyleRanges &ranges = _slices->ranges[style];
        qsizetype &first = _slices->next_span[std::size_t(style)];
        qsizetype last = first;
        while (last < ranges.spans.size() && ranges.spans[last].start < end)
            ++last;
        _styles->replace_ranges_within(ranges.tag, start, end, ranges.spans.sliced(first, last - first));
        first = last;
    }
    _slices->start = end;
    if (end < _document->characterCount()) {
        _next_slice->start();
        return;
    }
    stop_laying();
    // Debug builds hold the ranges laid in slices against a whole pass laid at once.
    Q_ASSERT(matches_whole_pass());
}

// Where a slice from `start` ends: never inside a range, so that the ranges it lays lie within
// it; the last one takes in the end of the text.
qsizetype HighlightPass::slice_end(qsizetype start) const
{
    const qsizetype text_end = _document->characterCount();
    qsizetype end = start + (start == 0 ? FIRST_SLICE_CHARACTERS : SLICE_CHARACTERS);
    for (bool moved = true; moved && end < text_end;) {
        moved = false;
        for (qsizetype style = 0; style < _slices->ranges.size(); ++style) {
            const QList<StyleSpan> &spans = _slices->ranges[style].spans;
            qsizetype span = _slices->next_span[std::size_t(style)];
            while (span < spans.size() && spans[span].end <= end)
                ++span;
            if (span < spans.size() && spans[span].start < end) {
                end = spans[span].end;
                moved = true;
            }
        }
    }
    return std::min(end, text_end);
}

void HighlightPass::stop_laying()
{
    _next_slice->stop();
    _slices.reset();
}

QList<StyleRanges> HighlightPass::ranges_of(const QString &text) const
{
    QList<StyleRanges> styles;
    styles.reserve(_rules.size());
    QList<HighlightRange> matches;
    for (const HighlightRule &rule : _rules) {
        matches.clear();
        rule.find_matches(text, matches);
        StyleRanges ranges{rule.tag, {}};
        ranges.spans.reserve(matches.size());
        for (const HighlightRange &match : std::as_const(matches))
            ranges.spans.append({match.start, match.end});
        styles.append(std::move(ranges));
    }
    return styles;
}

// The lines with their line breaks, the text's last line without one.
QString HighlightPass::text_of(Lines region, int lines) const
{
    QString text;
    QTextBlock block = _document->findBlockByNumber(region.first);
    for (int line = region.first; line < region.end; ++line, block = block.next()) {
        text += block.text();
        if (line + 1 < lines)
            text += u'\n';
    }
    return from_editing_text(std::move(text));
}

qsizetype HighlightPass::position_of(int line, int lines) const
{
    return line < lines ? _document->findBlockByNumber(line).position() : _document->characterCount() - 1;
}

bool HighlightPass::ends_list_ranges_at(int line) const
{
    return ends_list_ranges(from_editing_text(_document->findBlockByNumber(line).text()));
}

bool HighlightPass::matches_whole_pass() const
{
    const QList<StyleRanges> whole = ranges_of(from_editing_text(_document->toRawText()));
    return std::all_of(whole.cbegin(), whole.cend(),
                       [this](const StyleRanges &ranges) { return _styles->ranges(ranges.tag) == ranges.spans; });
}
