// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/style_layer.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Past this many blocks between two dirty ranges, the next one is looked up instead of
// walked to.
constexpr int BLOCK_WALK_LIMIT = 32;

// Changed blocks closer than this many characters are marked dirty together: each marking
// costs the document layout a lookup and a repaint request, while a block marked needlessly
// costs it nothing until it is shown.
constexpr qsizetype DIRTY_RUN_GAP = 4096;

// Qt lays a line out with one insertion into its list of text items for each edge of a
// format, which costs the square of the line's length in a line full of markup: 4 s for
// every keystroke in a line of 1 MB, where laying it out without formats takes a quarter of
// a second. A line longer than LONG_BLOCK characters is therefore styled only while it holds
// at most MOST_RANGES_IN_A_LONG_BLOCK ranges (a find result among a few others), which
// keeps its layout within a small multiple of Qt's own.
constexpr qsizetype LONG_BLOCK = 10'000;
constexpr qsizetype MOST_RANGES_IN_A_LONG_BLOCK = 16;

// The user state of a block whose layout holds formats of the styles. A block without them
// needs no layout of its own until the editor shows it: made for every block painted, the
// layouts took 20 MiB at 5 MB. Qt keeps the state beside the layout, so a block made by a
// split or an undo starts with neither.
constexpr int HOLDS_FORMATS = 1;

// A layer that follows a view paints at least this many blocks on either side of those that
// must be painted, so that scrolling a page or two, or a jump nearby, finds them painted; the
// painted region moves only when what shows leaves it. Painting them costs a few ms.
constexpr int BLOCKS_PAINTED_AROUND = 256;

constexpr StyleSpan EVERY_BLOCK{0, std::numeric_limits<qsizetype>::max()};

// A function object rather than a function, so that the algorithms inline the comparison.
constexpr auto by_start = [](const StyleSpan &a, const StyleSpan &b) { return a.start < b.start; };

} // namespace

StyleLayer::StyleLayer(QTextDocument *document)
    : QObject(document)
    , _document(document)
{
    // A document reports its changes only once it has a layout.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, &StyleLayer::on_contents_change);
}

StyleLayer::~StyleLayer() = default;

void StyleLayer::define_style(const QString &tag, const QTextCharFormat &format)
{
    if (const auto rank = _rank_of.constFind(tag); rank != _rank_of.cend()) {
        Style &style = _styles[*rank];
        style.format = format;
        _merged.clear();
        repaint(style.spans.spans());
        return;
    }
    Q_ASSERT(_styles.size() < 64);
    _rank_of.insert(tag, int(_styles.size()));
    _styles.push_back({tag, format, {}});
    _merged.clear();
}

bool StyleLayer::has_style(const QString &tag) const
{
    return _rank_of.contains(tag);
}

void StyleLayer::replace_ranges(const QList<StyleRanges> &styles)
{
    std::vector<StyleSpan> dirty;
    for (const StyleRanges &ranges : styles) {
        const auto rank = _rank_of.constFind(ranges.tag);
        if (rank == _rank_of.cend())
            continue;
        // Each style's dirty spans come sorted: merged in, they keep the whole list sorted
        // at a fraction of the cost of sorting it (tens of thousands for a new document).
        const auto style_dirty = qsizetype(dirty.size());
        set_spans(_styles[*rank], {ranges.spans.cbegin(), ranges.spans.cend()}, dirty);
        std::inplace_merge(dirty.begin(), dirty.begin() + style_dirty, dirty.end(), by_start);
    }
    repaint(std::move(dirty));
}

void StyleLayer::replace_ranges_within(const QString &tag, qsizetype start, qsizetype end,
                                       const QList<StyleSpan> &spans)
{
    const auto rank = _rank_of.constFind(tag);
    if (rank == _rank_of.cend())
        return;
    SpanList &list = _styles[*rank].spans;
    const qsizetype first = list.first_ending_after(start);
    qsizetype last = list.first_ending_after(end);
    if (last < list.size() && list.at(last).start < end)
        ++last;
    std::vector<StyleSpan> old;
    old.reserve(std::size_t(last - first));
    for (qsizetype i = first; i < last; ++i)
        old.push_back(list.at(i));
    if (std::equal(old.cbegin(), old.cend(), spans.cbegin(), spans.cend()))
        return;
    const std::span<const StyleSpan> replacing(spans.constData(), std::size_t(spans.size()));
    std::vector<StyleSpan> dirty;
    add_changed(old, replacing, dirty);
    list.replace(first, last, replacing);
    repaint(dirty);
}

void StyleLayer::add_range(const QString &tag, qsizetype start, qsizetype end)
{
    const auto rank = _rank_of.constFind(tag);
    const qsizetype limit = _document->characterCount() - 1; // without the final paragraph end
    start = std::clamp<qsizetype>(start, 0, limit);
    end = std::clamp<qsizetype>(end, 0, limit);
    if (rank == _rank_of.cend() || start >= end)
        return;
    // Ranges of one style are sets of characters: overlapping or touching ones merge.
    std::vector<StyleSpan> spans;
    StyleSpan added{start, end};
    for (const StyleSpan &span : _styles[*rank].spans.spans()) {
        if (span.end < added.start || span.start > added.end)
            spans.push_back(span);
        else
            added = {std::min(span.start, added.start), std::max(span.end, added.end)};
    }
    spans.insert(std::lower_bound(spans.begin(), spans.end(), added, by_start), added);
    std::vector<StyleSpan> dirty;
    set_spans(_styles[*rank], std::move(spans), dirty);
    repaint(std::move(dirty));
}

void StyleLayer::clear_style(const QString &tag)
{
    replace_ranges({{tag, {}}});
}

QList<StyleSpan> StyleLayer::ranges(const QString &tag) const
{
    const auto rank = _rank_of.constFind(tag);
    if (rank == _rank_of.cend())
        return {};
    const SpanList &spans = _styles[*rank].spans;
    QList<StyleSpan> list;
    list.reserve(spans.size());
    for (qsizetype i = 0; i < spans.size(); ++i)
        list.append(spans.at(i));
    return list;
}

QList<StyleSpan> StyleLayer::ranges_reaching(const QString &tag, qsizetype start, qsizetype end) const
{
    QList<StyleSpan> reaching;
    const auto rank = _rank_of.constFind(tag);
    if (rank == _rank_of.cend())
        return reaching;
    const SpanList &spans = _styles[*rank].spans;
    for (qsizetype index = spans.first_ending_after(start); index < spans.size() && spans.at(index).start < end; ++index)
        reaching.append(spans.at(index));
    return reaching;
}

std::optional<StyleSpan> StyleLayer::range_across(const QString &tag, qsizetype position) const
{
    const auto rank = _rank_of.constFind(tag);
    if (rank == _rank_of.cend())
        return std::nullopt;
    const SpanList &spans = _styles[*rank].spans;
    const qsizetype index = spans.first_ending_after(position);
    if (index == spans.size() || spans.at(index).start >= position)
        return std::nullopt;
    return spans.at(index);
}

void StyleLayer::follow_view(QPlainTextEdit *view)
{
    Q_ASSERT(view->document() == _document);
    _view = view;
    connect(view, &QPlainTextEdit::updateRequest, this, &StyleLayer::place_shown);
    connect(view, &QPlainTextEdit::cursorPositionChanged, this, &StyleLayer::place_shown);
    view->viewport()->installEventFilter(this);
    _cursor_seen = QTextCursor();
    move_region(_shown, {0, 0});
    place_shown();
}

bool StyleLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        place_shown();
    return QObject::eventFilter(watched, event);
}

// Runs before the view paints: when it scrolls, when the text changes, when it grows and when
// its cursor moves.
void StyleLayer::place_shown()
{
    if (!_view)
        return;
    const int top = std::max(0, _document->findBlockByLineNumber(_view->verticalScrollBar()->value()).blockNumber());
    const QTextCursor view_cursor = _view->textCursor();
    const QTextBlock cursor_block = view_cursor.block();
    const int cursor = cursor_block.blockNumber();
    const qreal line = std::max<qreal>(1, QFontMetricsF(_view->font()).lineSpacing());
    const int page = int(_view->viewport()->height() / line) + 1; // no block is lower than a line
    const int around = std::max(BLOCKS_PAINTED_AROUND, 2 * page);
    // A cursor that jumped into blocks not painted had the view measure them without their
    // styles as it went to it; once they are painted, the view places it again. Edits elsewhere
    // move the cursor seen last as they move the view's.
    const bool jumped = view_cursor.position() != _cursor_seen.position()
        && !shows(cursor_block.position(), cursor_block.length());
    int first = top;
    int last = top + page;
    if (std::abs(cursor - top) <= around) {
        first = std::min(first, cursor);
        last = std::max(last, cursor);
    }
    // The view sets the range of its scroll bar from the heights of its last page.
    const int blocks = _document->blockCount();
    if (const StyleSpan tail = blocks_between(blocks - page, blocks - 1); tail != _tail)
        move_region(_tail, tail);
    // Neither too little nor, after text was added inside it, much too much.
    const StyleSpan needed = blocks_between(first, last);
    const StyleSpan most = blocks_between(first - 2 * around, last + 2 * around);
    if (needed.start < _shown.start || needed.end > _shown.end || _shown.start < most.start || _shown.end > most.end)
        move_region(_shown, blocks_between(first - around, last + around));
    if (!shows(cursor_block.position(), cursor_block.length()))
        return;
    _cursor_seen = view_cursor;
    if (jumped && _view->isVisible())
        _view->ensureCursorVisible();
}

// The characters of blocks [first, last], clamped to the document's blocks.
StyleSpan StyleLayer::blocks_between(int first, int last) const
{
    const int blocks = _document->blockCount();
    const QTextBlock first_block = _document->findBlockByNumber(std::clamp(first, 0, blocks - 1));
    const QTextBlock last_block = _document->findBlockByNumber(std::clamp(last, 0, blocks - 1));
    return {first_block.position(), last_block.position() + last_block.length()};
}

// The blocks that leave the painted regions lose their formats, those that come into them get
// theirs.
void StyleLayer::move_region(StyleSpan &region, StyleSpan shown)
{
    const StyleSpan old = std::exchange(region, shown);
    std::vector<StyleSpan> dirty;
    if (old.end <= shown.start || shown.end <= old.start) {
        dirty = {old, shown};
    } else {
        if (old.start != shown.start)
            dirty.push_back({std::min(old.start, shown.start), std::max(old.start, shown.start)});
        if (old.end != shown.end)
            dirty.push_back({std::min(old.end, shown.end), std::max(old.end, shown.end)});
    }
    std::sort(dirty.begin(), dirty.end(), by_start);
    repaint_within(dirty, EVERY_BLOCK);
}

// The ranges move with the edit; then the edited blocks are painted again, from the one
// where the edit begins through the one where its added text ends (and the next one when
// text was removed, which may have joined two blocks).
void StyleLayer::on_contents_change(int position, int removed, int added)
{
    follow_edit(position, removed, added);
    for (Style &style : _styles)
        style.spans.apply_edit(position, removed, added);
    const QTextBlock first = _document->findBlock(position);
    const QTextBlock last = _document->findBlock(position + added + (removed > 0 ? 1 : 0));
    const qsizetype end = last.isValid() ? last.position() + last.length() : _document->characterCount();
    // Blocks made by the edit start without formats: outside the painted region only the
    // edited blocks at its ends may hold any.
    clear_unless_shown(first);
    clear_unless_shown(last);
    repaint({{position, end}});
}

// The painted regions move with the edit as ranges do (see SpanList). The edited blocks at
// the ends of the edit are the only ones that held formats before it and may lie outside the
// regions after it.
void StyleLayer::follow_edit(int position, int removed, int added)
{
    if (_shown == EVERY_BLOCK)
        return;
    const qsizetype removed_end = position + removed;
    const auto after_removal = [=](qsizetype x) {
        return x <= position ? x : x <= removed_end ? position : x - removed;
    };
    for (StyleSpan *region : {&_shown, &_tail}) {
        qsizetype start = after_removal(region->start);
        qsizetype end = after_removal(region->end);
        if (start >= position)
            start += added;
        if (end > position)
            end += added;
        *region = {start, std::max(start, end)};
    }
}

void StyleLayer::clear_unless_shown(const QTextBlock &block)
{
    if (!block.isValid() || block.userState() != HOLDS_FORMATS || shows(block.position(), block.length()))
        return;
    QTextBlock(block).setUserState(-1);
    block.layout()->setFormats({});
    _document->markContentsDirty(block.position(), block.length());
}

void StyleLayer::set_spans(Style &style, std::vector<StyleSpan> spans, std::vector<StyleSpan> &dirty)
{
    add_changed(style.spans.spans(), spans, dirty);
    style.spans = SpanList(std::move(spans));
}

// Only spans that are not in both lists change what is painted.
void StyleLayer::add_changed(std::span<const StyleSpan> old, std::span<const StyleSpan> spans,
                             std::vector<StyleSpan> &dirty)
{
    auto a = old.begin();
    auto b = spans.begin();
    while (a != old.end() || b != spans.end()) {
        if (a != old.end() && b != spans.end() && *a == *b) {
            ++a;
            ++b;
        } else if (b == spans.end() || (a != old.end() && a->start <= b->start)) {
            dirty.push_back(*a++);
        } else {
            dirty.push_back(*b++);
        }
    }
}

// Paints every block that a dirty range touches, in document order, so that the search for
// each style's first covering range goes forward from block to block. Blocks whose formats
// changed are then marked dirty in runs, for the document layout to lay them out again when
// it shows them.
void StyleLayer::repaint(const std::vector<StyleSpan> &dirty)
{
    const bool tail = _tail.start < _tail.end;
    if (tail && (_tail.start > _shown.end || _shown.start > _tail.end)) {
        repaint_within(dirty, _shown);
        repaint_within(dirty, _tail);
        return;
    }
    repaint_within(dirty, tail ? StyleSpan{std::min(_shown.start, _tail.start), std::max(_shown.end, _tail.end)} : _shown);
}

void StyleLayer::repaint_within(const std::vector<StyleSpan> &dirty, StyleSpan within)
{
    Q_ASSERT(std::is_sorted(dirty.cbegin(), dirty.cend(), by_start));
    std::vector<qsizetype> next_span(_styles.size(), -1);
    QTextBlock block;
    qsizetype block_position = 0;
    qsizetype run_start = -1;
    qsizetype run_end = -1;
    const auto flush_run = [&] {
        if (run_start >= 0)
            _document->markContentsDirty(int(run_start), int(run_end - run_start));
        run_start = -1;
    };
    qsizetype painted_end = 0; // everything before it is painted
    for (const StyleSpan &dirty_span : dirty) {
        const StyleSpan span{std::max(dirty_span.start, within.start), std::min(dirty_span.end, within.end)};
        const qsizetype start = std::max(span.start, painted_end);
        if (start >= span.end)
            continue;
        for (int walked = 0; block.isValid() && block_position + block.length() <= start; ++walked) {
            if (walked == BLOCK_WALK_LIMIT) {
                block = QTextBlock();
                break;
            }
            block_position += block.length();
            block = block.next();
        }
        if (!block.isValid() || block_position > start) {
            block = _document->findBlock(int(start));
            block_position = block.position();
            std::fill(next_span.begin(), next_span.end(), -1);
        }
        for (; block.isValid() && block_position < span.end; block = block.next()) {
            if (paint_block(block, block_position, next_span)) {
                if (run_start >= 0 && block_position - run_end > DIRTY_RUN_GAP)
                    flush_run();
                if (run_start < 0)
                    run_start = block_position;
                run_end = block_position + block.length();
            }
            block_position += block.length();
        }
        // Past the last block, nothing is left to paint.
        painted_end = block.isValid() ? block_position : std::numeric_limits<qsizetype>::max();
    }
    flush_run();
}

// Sets the block's formats, as a syntax highlighter does, and tells whether they changed.
// While an input method composes text in the block, its own formats of the composed text
// stay, and the styles' formats step around it.
bool StyleLayer::paint_block(const QTextBlock &block, qsizetype position, std::vector<qsizetype> &next_span)
{
    ++_painted_blocks;
    const qsizetype end = position + block.length() - 1;
    QList<QTextLayout::FormatRange> formats;
    if (shows(position, block.length())
        && (block.length() <= LONG_BLOCK || ranges_within(position, end) <= MOST_RANGES_IN_A_LONG_BLOCK))
        formats = format_ranges(position, end, next_span);
    if (formats.isEmpty() && block.userState() != HOLDS_FORMATS)
        return false;
    QTextLayout *layout = block.layout();
    const int preedit_start = layout->preeditAreaPosition();
    const int preedit_length = int(layout->preeditAreaText().size());
    if (preedit_length != 0) {
        QList<QTextLayout::FormatRange> composed = layout->formats();
        composed.removeIf([=](const QTextLayout::FormatRange &range) {
            return range.start < preedit_start || range.start + range.length > preedit_start + preedit_length;
        });
        for (QTextLayout::FormatRange &range : formats) {
            if (range.start >= preedit_start)
                range.start += preedit_length;
            else if (range.start + range.length >= preedit_start)
                range.length += preedit_length;
        }
        formats = composed + formats;
    }
    QTextBlock(block).setUserState(formats.isEmpty() ? -1 : HOLDS_FORMATS);
    if (formats == layout->formats())
        return false;
    layout->setFormats(formats);
    return true;
}

// How many ranges of all styles reach into [start, end): a few binary searches.
qsizetype StyleLayer::ranges_within(qsizetype start, qsizetype end) const
{
    qsizetype count = 0;
    for (const Style &style : _styles) {
        const SpanList &spans = style.spans;
        qsizetype after_end = spans.first_ending_after(end);
        if (after_end < spans.size() && spans.at(after_end).start < end)
            ++after_end;
        count += after_end - spans.first_ending_after(start);
    }
    return count;
}

// The merged formats of [start, end) of one block, relative to `start`. `next_span` holds
// for each style the index from which its ranges may still reach `start`, or -1.
QList<QTextLayout::FormatRange> StyleLayer::format_ranges(qsizetype start, qsizetype end,
                                                          std::vector<qsizetype> &next_span) const
{
    std::vector<Edge> &edges = _edges;
    edges.clear();
    for (int rank = 0; rank < int(_styles.size()); ++rank) {
        const SpanList &spans = _styles[rank].spans;
        qsizetype &first = next_span[rank];
        if (first < 0)
            first = spans.first_ending_after(start);
        while (first < spans.size() && spans.at(first).end <= start)
            ++first;
        for (qsizetype i = first; i < spans.size(); ++i) {
            const StyleSpan span = spans.at(i);
            if (span.start >= end)
                break;
            edges.push_back({std::max(span.start, start), rank, +1});
            edges.push_back({std::min(span.end, end), rank, -1});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.at < b.at; });

    QList<QTextLayout::FormatRange> formats;
    if (!edges.empty())
        formats.reserve(qsizetype(edges.size()) - 1); // at most one run between two edges
    int cover[64] = {};
    quint64 ranks = 0;
    quint64 last_ranks = 0;
    for (std::size_t i = 0; i < edges.size();) {
        const qsizetype at = edges[i].at;
        for (; i < edges.size() && edges[i].at == at; ++i) {
            const Edge &edge = edges[i];
            cover[edge.rank] += edge.step;
            if (cover[edge.rank] > 0)
                ranks |= quint64(1) << edge.rank;
            else
                ranks &= ~(quint64(1) << edge.rank);
        }
        if (ranks == 0 || i == edges.size()) {
            last_ranks = 0;
            continue;
        }
        const int length = int(edges[i].at - at);
        // A run that continues the previous one with the same styles extends it.
        if (ranks == last_ranks && formats.last().start + formats.last().length == int(at - start))
            formats.last().length += length;
        else
            formats.append({int(at - start), length, merged_format(ranks)});
        last_ranks = ranks;
    }
    return formats;
}

// Each attribute from the highest-ranked style that sets it: formats merged from the
// lowest rank up, later ones taking precedence property by property.
const QTextCharFormat &StyleLayer::merged_format(quint64 ranks) const
{
    auto merged = _merged.find(ranks);
    if (merged == _merged.end()) {
        QTextCharFormat format;
        for (int rank = 0; rank < int(_styles.size()); ++rank) {
            if (ranks & (quint64(1) << rank))
                format.merge(_styles[rank].format);
        }
        merged = _merged.insert(ranks, format);
    }
    return *merged;
}
