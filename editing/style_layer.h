#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QTextCharFormat>

#include <memory>
#include <vector>

class QTextDocument;
class StylePainter;

// A character range of one style, in document positions, half-open.
struct StyleSpan {
    qsizetype start;
    qsizetype end;
    friend bool operator==(const StyleSpan &, const StyleSpan &) = default;
};

// The new ranges of one style, sorted and not overlapping.
struct StyleRanges {
    QString tag;
    QList<StyleSpan> spans;
};

// Named styles laid over character ranges of a document. Ranges of different styles
// overlap freely; where they do, each display attribute (font, foreground, background,
// underline) comes from the highest-ranked covering style that sets it, a style's rank
// being the order in which it was first defined. Ranges keep to their characters while
// the text is edited: text inserted strictly inside a range joins it, text inserted at
// its edge does not, and deleted text takes its share of a range with it.
// Styles are painted as highlighter formats: they never touch the text, its undo
// history or its modified state.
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
    void add_range(const QString &tag, qsizetype start, qsizetype end);
    void clear_style(const QString &tag);
    QList<StyleSpan> ranges(const QString &tag) const;

    // The format of every character in [start, end) of one block, merged by rank:
    // (offset, length, format) runs. Used by the painter.
    struct FormatRun {
        qsizetype start;
        qsizetype length;
        QTextCharFormat format;
    };
    QList<FormatRun> format_runs(qsizetype start, qsizetype end) const;

private:
    struct Style {
        QString tag;
        QTextCharFormat format;
        std::vector<StyleSpan> spans;
    };

    void on_contents_change(int position, int removed, int added);
    void set_spans(Style &style, std::vector<StyleSpan> spans, std::vector<StyleSpan> &dirty);
    void repaint(std::vector<StyleSpan> dirty);
    const QTextCharFormat &merged_format(quint64 ranks) const;

    QTextDocument *_document;
    std::vector<Style> _styles; // in rank order
    QHash<QString, int> _rank_of;
    mutable QHash<quint64, QTextCharFormat> _merged; // by set of covering ranks
    StylePainter *_painter;
};
