// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/span_list.h"
#include "editing/spelling_words.h"

#include <QObject>
#include <QSet>
#include <QTextCharFormat>
#include <QTextCursor>

#include <vector>

class EditingArea;
class QMenu;
class QTextBlock;
class QTimer;
class SpellingService;
class StyleLayer;

// The style of misspelt words: a red wavy underline. It ranks below the highlighting styles,
// so that their colours and underlines show over it.
extern const QString SPELLING_STYLE;
QTextCharFormat spelling_mark_format();

// Marks the misspelt words of an editing area as ranges of SPELLING_STYLE, which the
// window's style layer defines. Like every style it never touches the text, its undo
// history or its modified state. Only the blocks on screen are checked, a few milliseconds
// at a time on the event loop, each again only once its text changed, the code blocks
// above it changed, or the dictionaries did. A word is judged once it is finished: never
// while the input method composes, never the word being typed at the cursor. The editing
// area's context menu offers, on a marked word, the dictionaries' suggestions, "사전에 추가"
// and "무시" before its own entries.
class SpellingLayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpellingLayer)

public:
    // `service` may be none: nothing is then marked.
    SpellingLayer(EditingArea *editor, StyleLayer *styles, SpellingService *service);
    ~SpellingLayer() override;

    void set_enabled(bool enabled);
    bool enabled() const { return _enabled; }
    // Nothing on screen is left to check.
    bool idle() const;

    // The marked words that hold characters of [start, end), in order.
    QList<StyleSpan> marks_within(qsizetype start, qsizetype end) const;

    // The context menu for a click at `position` of the text: the editing area's own, with
    // the spelling entries before them when the position is in a marked word.
    QMenu *context_menu(int position);

Q_SIGNALS:
    // A suggestion replaced a word.
    void text_replaced();
    // Adding a word to the dictionary failed, for this reason.
    void failed(const QString &description);
    // Every block on screen has been checked.
    void checked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a check within `delay_ms`, or sooner when one is due already.
    void schedule(int delay_ms);
    // Runs a check once the edits pause, however soon one was due.
    void schedule_after_edit();
    void check_slice();
    void check_block(const QTextBlock &block, const LineState &before);
    bool up_to_date(const QTextBlock &block, const LineState &before) const;
    // The code-block state before each block, worked out from the last one known; false
    // when time ran out first.
    bool state_before(const QTextBlock &block, LineState *state, qint64 deadline_ns);
    QTextBlock last_visible_block() const;
    void on_contents_change(int position, int removed, int added);
    // Gives the lines that a change of `added` characters at `position` covers whole their
    // marks back where the words still stand.
    void keep_marks(int position, int added);
    void on_cursor_moved();
    // The answers changed: marks that are no longer wrong go now, and every block is
    // checked again once it is on screen.
    void recheck();
    void replace_word(int start, int end, const QString &replacement);
    // Tells screen readers that the marks changed.
    void tell_marks_changed() const;
    void add_spelling_entries(QMenu *menu, int start, int end);

    EditingArea *_editor;
    StyleLayer *_styles;
    SpellingService *_service;
    bool _enabled;
    QTimer *_job;
    quint64 _generation = 1;
    QSet<QString> _ignored;
    std::vector<LineState> _state_after; // by block number, known for the first _known_states
    int _known_states = 0;
    int _typed_end = -1; // where the last edit ended, when it was typing
    QTextCursor _unfinished; // the word left unjudged at the cursor, selected
};
