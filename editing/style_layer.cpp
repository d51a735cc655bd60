#include "editing/style_layer.h"

#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

// Paints the layer's merged formats block by block.
class StylePainter final : public QSyntaxHighlighter
{
public:
    StylePainter(QTextDocument *document, const StyleLayer &layer)
        : QSyntaxHighlighter(document)
        , _layer(layer)
    {
    }

    using QSyntaxHighlighter::rehighlightBlock;

protected:
    void highlightBlock(const QString &text) override
    {
        const qsizetype start = currentBlock().position();
        for (const StyleLayer::FormatRun &run : _layer.format_runs(start, start + text.size()))
            setFormat(int(run.start - start), int(run.length), run.format);
    }

private:
    const StyleLayer &_layer;
};

StyleLayer::StyleLayer(QTextDocument *document)
    : QObject(document)
    , _document(document)
{
    // Connected before the painter exists, so that ranges have moved with an edit by the
    // time the painter repaints the edited blocks. A document reports its changes only
    // once it has a layout.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, &StyleLayer::on_contents_change);
    _painter = new StylePainter(document, *this);
    _painter->setParent(this);
}

StyleLayer::~StyleLayer() = default;

void StyleLayer::define_style(const QString &tag, const QTextCharFormat &format)
{
    if (const auto rank = _rank_of.constFind(tag); rank != _rank_of.cend()) {
        Style &style = _styles[*rank];
        style.format = format;
        _merged.clear();
        repaint(style.spans);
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
        set_spans(_styles[*rank], {ranges.spans.cbegin(), ranges.spans.cend()}, dirty);
    }
    repaint(std::move(dirty));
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
    for (const StyleSpan &span : _styles[*rank].spans) {
        if (span.end < added.start || span.start > added.end)
            spans.push_back(span);
        else
            added = {std::min(span.start, added.start), std::max(span.end, added.end)};
    }
    spans.insert(std::lower_bound(spans.begin(), spans.end(), added,
                                  [](const StyleSpan &a, const StyleSpan &b) { return a.start < b.start; }),
                 added);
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
    const std::vector<StyleSpan> &spans = _styles[*rank].spans;
    return {spans.cbegin(), spans.cend()};
}

// Moves every range after an edit: the removed characters first, then the added ones,
// which join only a range that covers the characters on both sides of them.
void StyleLayer::on_contents_change(int position, int removed, int added)
{
    const auto after_removal = [=](qsizetype x) -> qsizetype {
        if (x <= position)
            return x;
        return x <= position + removed ? position : x - removed;
    };
    for (Style &style : _styles) {
        std::vector<StyleSpan> &spans = style.spans;
        auto first = std::partition_point(spans.begin(), spans.end(),
                                          [=](const StyleSpan &span) { return span.end <= position; });
        for (auto span = first; span != spans.end(); ++span) {
            span->start = after_removal(span->start);
            span->end = after_removal(span->end);
            if (span->start >= position)
                span->start += added;
            if (span->end > position)
                span->end += added;
        }
        spans.erase(std::remove_if(first, spans.end(), [](const StyleSpan &span) { return span.start >= span.end; }),
                    spans.end());
    }
}

void StyleLayer::set_spans(Style &style, std::vector<StyleSpan> spans, std::vector<StyleSpan> &dirty)
{
    // Only spans that are not in both lists change what is painted.
    const std::vector<StyleSpan> &old = style.spans;
    auto a = old.cbegin();
    auto b = spans.cbegin();
    while (a != old.cend() || b != spans.cend()) {
        if (a != old.cend() && b != spans.cend() && *a == *b) {
            ++a;
            ++b;
        } else if (b == spans.cend() || (a != old.cend() && a->start <= b->start)) {
            dirty.push_back(*a++);
        } else {
            dirty.push_back(*b++);
        }
    }
    style.spans = std::move(spans);
}

void StyleLayer::repaint(std::vector<StyleSpan> dirty)
{
    std::sort(dirty.begin(), dirty.end(), [](const StyleSpan &a, const StyleSpan &b) { return a.start < b.start; });
    int last_painted = -1;
    for (const StyleSpan &span : dirty) {
        for (QTextBlock block = _document->findBlock(int(span.start)); block.isValid() && block.position() < span.end;
             block = block.next()) {
            if (block.blockNumber() > last_painted) {
                _painter->rehighlightBlock(block);
                last_painted = block.blockNumber();
            }
        }
    }
}

QList<StyleLayer::FormatRun> StyleLayer::format_runs(qsizetype start, qsizetype end) const
{
    struct Edge {
        qsizetype at;
        int rank;
        int step;
    };
    std::vector<Edge> edges;
    for (int rank = 0; rank < int(_styles.size()); ++rank) {
        const std::vector<StyleSpan> &spans = _styles[rank].spans;
        auto span = std::partition_point(spans.cbegin(), spans.cend(), [=](const StyleSpan &s) { return s.end <= start; });
        for (; span != spans.cend() && span->start < end; ++span) {
            edges.push_back({std::max(span->start, start), rank, +1});
            edges.push_back({std::min(span->end, end), rank, -1});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.at < b.at; });

    QList<FormatRun> runs;
    int cover[64] = {};
    quint64 ranks = 0;
    for (size_t i = 0; i < edges.size();) {
        const qsizetype at = edges[i].at;
        for (; i < edges.size() && edges[i].at == at; ++i) {
            const Edge &edge = edges[i];
            cover[edge.rank] += edge.step;
            if (cover[edge.rank] > 0)
                ranks |= quint64(1) << edge.rank;
            else
                ranks &= ~(quint64(1) << edge.rank);
        }
        if (ranks != 0 && i < edges.size())
            runs.append({at, edges[i].at - at, merged_format(ranks)});
    }
    return runs;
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
