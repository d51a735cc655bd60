// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/counts_label.h"

#include "editing/text_counts.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Digits and their commas are pieces of one character each; the words between them are
// whole pieces. So a text of new numbers is made of pieces shaped before.
bool stands_alone(QChar c)
{
    return c.isDigit() || c == u',';
}

QStringList pieces_of(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!stands_alone(text[i]))
            continue;
        if (i > start)
            pieces.append(text.mid(start, i - start));
        pieces.append(text.mid(i, 1));
        start = i + 1;
    }
    if (start < text.size())
        pieces.append(text.mid(start));
    return pieces;
}

} // namespace

CountsLabel::CountsLabel(QPlainTextEdit *editor, QWidget *parent)
    : QLabel(parent)
    , _editor(editor)
    , _counts(new DocumentCounts(editor->document()))
{
    setObjectName(u"counts"_s);
    setAccessibleName(u"문서 통계"_s);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(8, 4, 8, 4);
    setTextFormat(Qt::PlainText);
    connect(_counts, &DocumentCounts::changed, this, &CountsLabel::schedule_update);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &CountsLabel::schedule_update);
    connect(editor, &QPlainTextEdit::selectionChanged, this, &CountsLabel::schedule_update);
    show_counts();
}

// The several notifications of one edit make one update. It is posted, not timed: posted
// calls run before the window's repaint, which Qt posts at a lower priority, so the label is
// painted in the same pass as the edited line instead of in a second pass of its own.
void CountsLabel::schedule_update()
{
    if (std::exchange(_update_posted, true))
        return;
    QMetaObject::invokeMethod(this, &CountsLabel::show_counts, Qt::QueuedConnection);
}

void CountsLabel::show_counts()
{
    _update_posted = false;
    const QTextCursor cursor = _editor->textCursor();
    const QTextBlock block = cursor.block();
    const int column = character_column(block.text(), cursor.positionInBlock());
    const bool selection = cursor.hasSelection();
    const TextCounts counts =
        selection ? _counts->of_range(cursor.selectionStart(), cursor.selectionEnd()) : _counts->total();
    const QString text = counts_text(block.blockNumber() + 1, column, counts, selection);
    if (text == this->text())
        return;
    setText(text);
    // A label with a name of its own tells its text as its description.
    setAccessibleDescription(text);
    // Fixed in size, the label repaints without laying the status bar out again at every key.
    // It only grows, so that the counts stand still while their digits change: a text no
    // longer than the longest so far has fitted before (digits are all of one width).
    if (text.size() > _longest)
        fit_text(std::max(sizeHint().width(), minimumWidth()));
}

void CountsLabel::fit_text(int width)
{
    _longest = text().size();
    setFixedSize(width, sizeHint().height());
}

void CountsLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // In another font the text is shaped anew, and the label fits it anew.
    if (event->type() == QEvent::FontChange) {
        _shaped.clear();
        fit_text(sizeHint().width());
    }
}

// As the label would paint it (no frame, right and centred, in the text colour), but from
// pieces shaped once instead of shaping the whole text at every paint.
void CountsLabel::paintEvent(QPaintEvent *)
{
    QList<const ShapedPiece *> line;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    for (const QString &piece : pieces_of(text())) {
        const ShapedPiece &shaped_piece = shaped(piece);
        line.append(&shaped_piece);
        width += shaped_piece.width;
        ascent = std::max(ascent, shaped_piece.ascent);
        descent = std::max(descent, shaped_piece.descent);
    }
    const QRectF area = contentsRect();
    const qreal baseline = area.top() + (area.height() - ascent - descent) / 2 + ascent;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    qreal x = area.right() - width;
    for (const ShapedPiece *piece : line) {
        for (const QGlyphRun &run : piece->runs)
            painter.drawGlyphRun(QPointF(x - piece->start, baseline - piece->ascent), run);
        x += piece->width;
    }
}

// Each piece is laid out after a Hangul syllable, as every piece of the text stands after Hangul
// (or a digit after Hangul): digits, spaces and signs take the script of the text before them,
// and with it the face they are drawn in.
const CountsLabel::ShapedPiece &CountsLabel::shaped(const QString &piece)
{
    if (const auto found = _shaped.constFind(piece); found != _shaped.cend())
        return *found;
    const QString before = u"가"_s;
    QTextLayout layout(before + piece, font(), this);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal start = line.cursorToX(int(before.size()));
    const qreal end = line.cursorToX(int(before.size() + piece.size()));
    return *_shaped.insert(piece, {layout.glyphRuns(int(before.size()), int(piece.size())), start, end - start,
                                   line.ascent(), line.descent()});
}
