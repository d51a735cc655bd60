// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/edited_lines.h"
#include "editing/highlight_rules.h"
#include "editing/style_layer.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QTextDocument;
class QTimer;

// Lays the ranges of the highlighting rules over a document through its style layer. After the
// first pass, each pass finds the ranges of the lines edited since the one before, widened to
// lines whose ranges reach no farther, and leaves the others where the style layer moved them;
// that gives every range a pass over the whole text gives, without taking the whole text.
// Where an edit changes how the fence lines pair beyond the lines it touched, the pass goes
// over the whole text. The ranges of a whole pass over a long text are laid from the top in
// slices, one per turn of the event loop, so that the writer can type meanwhile; an edit before
// the last slice means a whole pass again. A child of the style layer.
class HighlightPass final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HighlightPass)

public:
    HighlightPass(QTextDocument *document, StyleLayer *styles, QList<HighlightRule> rules);
    ~HighlightPass() override;

    // Brings the ranges of every rule up to date with the text, or, for a long text that needs a
    // whole pass, its top, the rest following from the event loop.
    void apply();
    // Slices of a whole pass are still to be laid.
    bool colouring() const { return _slices != nullptr; }

private:
    // Lines [first, end) of the text.
    struct Lines {
        int first;
        int end;
    };

    bool colour_changed_lines(UnchangedLines unchanged, int lines);
    void widen(Lines &region, int lines, int shift) const;
    void colour(Lines region, int lines, const QString &text);
    void colour_whole();
    QList<StyleRanges> ranges_of(const QString &text) const;
    QString text_of(Lines region, int lines) const;
    qsizetype position_of(int line, int lines) const;
    bool ends_list_ranges_at(int line) const;
    bool matches_whole_pass() const;

    // A whole pass whose ranges are laid over the text a slice at a time.
    struct Slices;
    void lay_whole(QList<StyleRanges> ranges);
    void lay_next_slice();
    qsizetype slice_end(qsizetype start) const;
    void stop_laying();

    QTextDocument *_document;
    StyleLayer *_styles;
    QList<HighlightRule> _rules;
    EditedLines *_edits;
    bool _coloured = false;
    int _lines = 0;                // of the text at the last pass
    std::vector<int> _fence_lines; // at the last pass, in order
    std::unique_ptr<Slices> _slices;
    QTimer *_next_slice;
};
