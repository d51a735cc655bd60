// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QLabel>
#include <QList>

class DocumentCounts;
class QPlainTextEdit;

// The status bar's counts: the insertion cursor's line and column, then the counts of the
// whole text or, while there is one, of the selection. It follows every edit and cursor move
// at once, from the counts kept line by line. It paints its text from glyphs shaped once (the
// words, each digit), as its text changes at every key.
class CountsLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CountsLabel)

public:
    CountsLabel(QPlainTextEdit *editor, QWidget *parent);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The glyphs of a piece of the text, laid out on their own after `start` of other text.
    struct ShapedPiece {
        QList<QGlyphRun> runs;
        qreal start = 0;
        qreal width = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };

    void schedule_update();
    void show_counts();
    void fit_text(int width);
    const ShapedPiece &shaped(const QString &piece);

    QPlainTextEdit *_editor;
    DocumentCounts *_counts;
    bool _update_posted = false;
    qsizetype _longest = 0; // the longest text shown, which the label's width fits
    QHash<QString, ShapedPiece> _shaped; // in the label's font
};
