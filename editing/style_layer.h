// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/span_list.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>

#include <limits>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

// The new ranges of one style, sorted and not overlapping.
struct StyleRanges {
    QString tag;
    QList<StyleSpan> spans;
};

// Named styles laid over character ranges of a document. Ranges of different styles
// overlap freely; where they do, each display attribute (font, foreground, background,
// underline) comes from the highest-ranked covering style that sets it, a style's rank
// being the order in which it was first defined. Ranges keep to their characters while
// the text is edited (see SpanList).
// Styles are painted as the additional formats of the blocks' layouts, as a syntax
// highlighter paints them: they never touch the text, its undo history or its modified
// state. Only blocks whose formats change are painted again, each once per change, and
// painting lays out no block: the editor lays out the blocks it shows. Long lines with
// more ranges than Qt can lay out in good time are shown without styles.
// A layer that follows a view paints only the blocks around those it shows and around its
// cursor, before they show: a block's formats live in a layout of its own, which takes about
// 470 bytes even when the editor never lays the block out (50 MiB at 10 MB).
class StyleLayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyleLayer)

public:
    explicit StyleLayer(QTextDocument *document);
    ~StyleLayer() override;

    // Defines a style, or changes the format of one already defined (its rank stays).
    void define_style(const QString &tag, const QTextCharFormat &format);
    bool has_style(const QString &tag) const;

    // Replaces all ranges of each given style at once and repaints only the blocks
    // whose formats changed.
    void replace_ranges(const QList<StyleRanges> &styles);
    // Replaces the ranges of one style that reach into [start, end) by `spans`, which lie
    // within it, sorted; the style's other ranges stay.
    void replace_ranges_within(const QString &tag, qsizetype start, qsizetype end, const QList<StyleSpan> &spans);
    void add_range(const QString &tag, qsizetype start, qsizetype end);
    void clear_style(const QString &tag);
    QList<StyleSpan> ranges(const QString &tag) const;
    // The ranges of a style that hold characters of [start, end), in order.
    QList<StyleSpan> ranges_reaching(const QString &tag, qsizetype start, qsizetype end) const;
    // The range of a style that holds characters on both sides of `position`, if any.
    std::optional<StyleSpan> range_across(const QString &tag, qsizetype position) const;
    // From now on only the blocks near what `view` shows, or near its cursor, hold formats.
    void follow_view(QPlainTextEdit *view);
    // The characters of the blocks that hold their formats (all of them without a view).
    QList<StyleSpan> painted_regions() const { return {_shown, _tail}; }
    // How many times a block was painted: the measure of the layer's work.
    qsizetype painted_blocks() const { return _painted_blocks; }

private:
    struct Style {
        QString tag;
        QTextCharFormat format;
        SpanList spans;
    };
    // Where a style's range begins (+1) or ends (-1) in the block being painted.
    struct Edge {
        qsizetype at;
        int rank;
        int step;
    };

    bool eventFilter(QObject *watched, QEvent *event) override;
    void on_contents_change(int position, int removed, int added);
    void follow_edit(int position, int removed, int added);
    void clear_unless_shown(const QTextBlock &block);
    void place_shown();
    StyleSpan blocks_between(int first, int last) const;
    void move_region(StyleSpan &region, StyleSpan shown);
    bool shows(qsizetype position, qsizetype length) const
    {
        return (position < _shown.end && position + length > _shown.start)
            || (position < _tail.end && position + length > _tail.start);
    }
    void set_spans(Style &style, std::vector<StyleSpan> spans, std::vector<StyleSpan> &dirty);
    // Adds the spans of either sorted list that are not in the other, in order.
    static void add_changed(std::span<const StyleSpan> old, std::span<const StyleSpan> spans,
                            std::vector<StyleSpan> &dirty);
    // `dirty` is sorted by start.
    // Paints the dirty blocks in the painted regions; the others hold no formats.
    void repaint(const std::vector<StyleSpan> &dirty);
    // Paints the dirty blocks that have characters in `within`, and clears those outside the
    // painted regions.
    void repaint_within(const std::vector<StyleSpan> &dirty, StyleSpan within);
    bool paint_block(const QTextBlock &block, qsizetype position, std::vector<qsizetype> &next_span);
    qsizetype ranges_within(qsizetype start, qsizetype end) const;
    QList<QTextLayout::FormatRange> format_ranges(qsizetype start, qsizetype end,
                                                  std::vector<qsizetype> &next_span) const;
    const QTextCharFormat &merged_format(quint64 ranks) const;

    QTextDocument *_document;
    QPointer<QPlainTextEdit> _view;
    // Blocks with characters in these regions hold their formats; no other block holds any.
    StyleSpan _shown{0, std::numeric_limits<qsizetype>::max()};
    StyleSpan _tail{0, 0}; // the view's last page, from whose heights it sets its scroll bar
    QTextCursor _cursor_seen; // the view's cursor when last seen among painted blocks
    std::vector<Style> _styles; // in rank order
    QHash<QString, int> _rank_of;
    mutable QHash<quint64, QTextCharFormat> _merged; // by set of covering ranks
    // Kept from block to block, which spares allocations for each of thousands of blocks.
    mutable std::vector<Edge> _edges;
    qsizetype _painted_blocks = 0;
};
