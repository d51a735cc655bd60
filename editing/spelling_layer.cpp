// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/spelling_layer.h"

#include "editing/editing_area.h"
#include "editing/spelling_service.h"
#include "editing/style_layer.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

// The key under which the style layer keeps the spelling marks; reading, replacing and clearing
// them must all use it.
const QString SPELLING_STYLE = u"spelling"_s;

namespace {

// Processor time a check may take before it lets the event loop run.
constexpr qint64 SLICE_NS = 3'000'000;
// Words are judged once the keys pause this long: while they follow each other faster, a
// key costs nothing more than it does without the check.
constexpr int AFTER_EDIT_MS = 150;
// Longer lines are not checked: their words would cost more than a slice.
constexpr int LONGEST_CHECKED_LINE = 10'000;
constexpr int MOST_SUGGESTIONS = 5;
// An edit of at most this many characters, removed and added, is typing.
constexpr int MOST_TYPED_CHARACTERS = 3;

// A word marked in a block, where it starts in the block's text.
struct RecordedMark {
    // Counted from the block's start, so that it stays right when text above the block grows or
    // shrinks.
    int start;
    QString word;
};

// What a block was checked with, and the marks it was given.
struct SpellingRecord final : QTextBlockUserData {
    SpellingRecord(int revision, quint64 generation, LineState before, QList<RecordedMark> marks)
        : revision(revision), generation(generation), before(before), marks(std::move(marks)) {}
    // up_to_date compares these three: the revision changes with the block's text, the generation
    // with what counts as misspelt, and `before` with the lines above.
    int revision;
    quint64 generation;
    LineState before;
    QList<RecordedMark> marks;
};

// The script is not stored with a mark, so it is found again from the word's text; Latin stands in
// when no word is recognised.
WordScript script_of_word(const QString &word)
{
    return spelling_words(word).value(0, {0, 0, WordScript::Latin}).script;
}

} // namespace

QTextCharFormat spelling_mark_format()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(u"#e0201b"_s));
    return format;
}

SpellingLayer::SpellingLayer(EditingArea *editor, StyleLayer *styles, SpellingService *service)
    : QObject(editor)
    , _editor(editor)
    , _styles(styles)
    , _service(service)
    , _enabled(service && service->installed())
    , _job(new QTimer(this))
{
    // Single shot, because check_slice starts the timer again itself while work is left.
    _job->setSingleShot(true);
    connect(_job, &QTimer::timeout, this, &SpellingLayer::check_slice);
    connect(editor->document(), &QTextDocument::contentsChange, this, &SpellingLayer::on_contents_change);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &SpellingLayer::on_cursor_moved);
    connect(editor, &EditingArea::committed, this, &SpellingLayer::schedule_after_edit);
    // Scrolled (or resized, below): other blocks are on screen.
    connect(editor, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int dy) {
        if (dy != 0)
            schedule(0);
    });
    if (service)
        connect(service, &SpellingService::changed, this, &SpellingLayer::recheck);
    // Context menu events are taken from the editor as well as from its viewport; resizes matter
    // only for the viewport.
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
    schedule(0);
}

SpellingLayer::~SpellingLayer() = default;

void SpellingLayer::set_enabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    // Switching off clears the marks but leaves the blocks' records. With the old generation they
    // would still pass as up to date after switching on again, and unchanged blocks would stay
    // unmarked.
    ++_generation;
    if (enabled)
        schedule(0);
    else
        _styles->clear_style(SPELLING_STYLE);
    tell_marks_changed();
}

QList<StyleSpan> SpellingLayer::marks_within(qsizetype start, qsizetype end) const
{
    return _styles->ranges_reaching(SPELLING_STYLE, start, end);
}

void SpellingLayer::tell_marks_changed() const
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(_editor, QAccessible::TextAttributeChanged);
    QAccessible::updateAccessibility(&event);
}

// Also true while the layer is off or the service is not ready, since no timer is started then.
bool SpellingLayer::idle() const
{
    return !_job->isActive();
}

void SpellingLayer::schedule(int delay_ms)
{
    if (!_enabled || !_service || !_service->ready())
        return;
    // A pending check is only ever brought forward: with 100 ms left, schedule(0) restarts the
    // timer and a longer delay changes nothing.
    if (!_job->isActive() || _job->remainingTime() > delay_ms)
        _job->start(delay_ms);
}

// Unlike schedule, this puts a pending check off: with keys at 0, 100 and 200 ms, the check runs
// at about 350 ms.
void SpellingLayer::schedule_after_edit()
{
    if (_enabled && _service && _service->ready())
        _job->start(AFTER_EDIT_MS);
}

// Typing one letter at 10 sets _typed_end to 11, where the cursor then stands, and check_block
// spares the word there. Replacing three letters by three others counts six, so _typed_end becomes
// -1, which no cursor position equals.
void SpellingLayer::on_contents_change(int position, int removed, int added)
{
    const int block_number = _editor->document()->findBlock(position).blockNumber();
    // _known_states is how many entries of _state_after, from the first, can be relied on. With 20
    // known, an edit in block 7 leaves 7, the states after blocks 0 to 6. A position without a
    // block gives -1, raised to 0: all are worked out again.
    _known_states = std::min(_known_states, std::max(block_number, 0));
    // A key or a syllable; a pasted text, an undone command or a suggestion is no typing.
    _typed_end = removed + added <= MOST_TYPED_CHARACTERS ? position + added : -1;
    keep_marks(position, added);
    schedule_after_edit();
}

// Qt reports each change of the syllable being composed as a change of its whole line, and the
// style layer drops the ranges of a line changed whole. The words marked when the line was last
// checked that still stand where they were keep their marks: the marks do not blink while
// Korean is typed, and screen readers keep hearing of them.
void SpellingLayer::keep_marks(int position, int added)
{
    if (!_enabled)
        return;
    // Only blocks lying wholly in the change are visited. A block's length counts its separator: a
    // line of 20 characters at 100 has length 21 and is covered by a change at 100 that added 21.
    for (QTextBlock block = _editor->document()->findBlock(position);
         block.isValid() && block.position() + block.length() <= position + added; block = block.next()) {
        const auto *record = static_cast<const SpellingRecord *>(block.userData());
        // The revision is not compared, as the text has just changed; the words themselves are
        // compared below. A record of an older generation is passed over, because its words may be
        // accepted by now.
        if (block.position() < position || !record || record->generation != _generation || record->marks.isEmpty())
            continue;
        const QString text = block.text();
        QList<StyleSpan> kept;
        for (const RecordedMark &mark : record->marks) {
            // A word that moved fails this test and waits for the next check: with "wrod" at 12
            // and a letter inserted at 5, the four characters at 12 now begin one place before it.
            // Past the end of the text mid() gives a shorter piece, which does not match either.
            if (QStringView(text).mid(mark.start, mark.word.size()) == mark.word)
                kept.append({block.position() + mark.start, block.position() + mark.start + mark.word.size()});
        }
        if (kept.isEmpty())
            continue;
        _styles->replace_ranges_within(SPELLING_STYLE, block.position(), block.position() + text.size(), kept);
        tell_marks_changed();
    }
}

// The word left at the cursor is finished once the cursor is out of it.
void SpellingLayer::on_cursor_moved()
{
    if (_unfinished.isNull())
        return;
    const int cursor = _editor->textCursor().position();
    // Both ends count as inside, so the cursor right behind the last letter still holds the word
    // open.
    if (cursor >= _unfinished.selectionStart() && cursor <= _unfinished.selectionEnd())
        return;
    // Leaving the word does not change the block's text, so its record would still match and the
    // block be skipped. Without the record it is checked again, now with this word.
    _unfinished.block().setUserData(nullptr);
    _unfinished = QTextCursor();
    schedule(0);
}

// Gives the state the block starts in, extending the known states as far as needed: for block 1000
// with 300 known, blocks 300 to 999 are read. It returns false when time runs out, leaving *state
// untouched, but what was read stays known and the next call goes on from there.
bool SpellingLayer::state_before(const QTextBlock &block, LineState *state, qint64 deadline_ns)
{
    const int number = block.blockNumber();
    if (_known_states < number) {
        QElapsedTimer clock;
        clock.start();
        if (int(_state_after.size()) < number)
            _state_after.resize(std::size_t(number));
        QTextBlock walked = _editor->document()->findBlockByNumber(_known_states);
        LineState before = _known_states == 0 ? LineState() : _state_after[std::size_t(_known_states - 1)];
        for (; _known_states < number; walked = walked.next()) {
            before = next_line_state(before, walked.text());
            _state_after[std::size_t(_known_states++)] = before;
            // The clock is read once in 256 blocks only, so that reading it does not weigh on the
            // walk.
            if (_known_states % 256 == 0 && clock.nsecsElapsed() > deadline_ns)
                return false;
        }
    }
    *state = number == 0 ? LineState() : _state_after[std::size_t(number - 1)];
    return true;
}

QTextBlock SpellingLayer::last_visible_block() const
{
    const QWidget *viewport = _editor->viewport();
    return _editor->cursorForPosition(QPoint(viewport->width() - 1, viewport->height() - 1)).block();
}

bool SpellingLayer::up_to_date(const QTextBlock &block, const LineState &before) const
{
    // The cast has no check at run time: block user data in this document must be a SpellingRecord
    // and nothing else.
    const auto *record = static_cast<const SpellingRecord *>(block.userData());
    return record && record->revision == block.revision() && record->generation == _generation
        && record->before == before;
}

// Checks the blocks on screen from the top down. Out of time, it starts the timer with no delay so
// that waiting events run first; the next slice begins at the top again, but finished blocks are
// skipped through up_to_date.
void SpellingLayer::check_slice()
{
    if (!_enabled || !_service || !_service->ready())
        return;
    // The syllable being composed is not text yet: its commit brings the check back.
    if (!_editor->composition().isEmpty())
        return;
    QElapsedTimer clock;
    clock.start();
    const QTextBlock last = last_visible_block();
    for (QTextBlock block = _editor->cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
        LineState before;
        if (!state_before(block, &before, SLICE_NS - clock.nsecsElapsed())) {
            _job->start(0);
            return;
        }
        if (!up_to_date(block, before))
            check_block(block, before);
        // Tested before the clock, so a slice that finishes the last visible block ends in
        // checked() even if it ran over time.
        if (block == last)
            break;
        if (clock.nsecsElapsed() > SLICE_NS) {
            _job->start(0);
            return;
        }
    }
    Q_EMIT checked();
}

void SpellingLayer::check_block(const QTextBlock &block, const LineState &before)
{
    const QString text = block.text();
    const int position = block.position();
    bool code = false;
    const LineState after = next_line_state(before, text, &code);
    const int number = block.blockNumber();
    if (_known_states > number && _state_after[std::size_t(number)] != after)
        _known_states = number + 1; // the blocks below stand differently among code blocks now
    // A state not yet known is not written here, as _state_after may still be too short for it;
    // state_before fills it in for the next block.
    if (_known_states > number)
        _state_after[std::size_t(number)] = after;

    const int cursor = _editor->textCursor().position();
    QList<StyleSpan> marks;
    // Code and overlong lines end up with an empty list, which removes marks they had before, and
    // they get a record below like other blocks, so they are not looked at again until something
    // changes.
    if (!code && text.size() <= LONGEST_CHECKED_LINE) {
        for (const SpellingWord &word : spelling_words(text)) {
            const int start = position + int(word.start);
            const int end = position + int(word.end);
            // With "helo" at 20 to 24 just typed, cursor and _typed_end are both 24 and the word
            // is held back. With the cursor elsewhere it is judged like any other.
            if (cursor == _typed_end && cursor >= start && cursor <= end) {
                // Being typed: it keeps the mark it had, if any, until the cursor leaves it.
                for (const StyleSpan &mark : _styles->ranges(SPELLING_STYLE)) {
                    if (mark.start < end && mark.end > start)
                        marks.append(mark);
                }
                // A QTextCursor follows later edits, so on_cursor_moved compares with the word's
                // current place.
                _unfinished = QTextCursor(_editor->document());
                _unfinished.setPosition(start);
                _unfinished.setPosition(end, QTextCursor::KeepAnchor);
                continue;
            }
            const QString spelt = text.sliced(word.start, word.end - word.start);
            if (!_ignored.contains(spelt) && !_service->accepts(spelt, word.script))
                marks.append({start, end});
        }
    }
    // Unchanged marks are left alone, which spares the style layer a replacement and screen
    // readers a notice.
    if (marks != marks_within(position, position + text.size())) {
        _styles->replace_ranges_within(SPELLING_STYLE, position, position + text.size(), marks);
        tell_marks_changed();
    }
    QList<RecordedMark> recorded;
    for (const StyleSpan &mark : marks) {
        // A mark kept for the word being typed comes from the style layer, not from this text;
        // sliced() requires a range inside the text, so one that reaches out of it is not
        // recorded.
        if (mark.start >= position && mark.end <= position + text.size())
            recorded.append({int(mark.start) - position, text.sliced(mark.start - position, mark.end - mark.start)});
    }
    // The document takes ownership of the record and deletes the one before it. The block is
    // copied only because setUserData is not const; the copy refers to the same block.
    QTextBlock(block).setUserData(new SpellingRecord(block.revision(), _generation, before, std::move(recorded)));
}

// Judges the marked words of the whole document again, so that a word now accepted loses its marks
// off screen too. Words that have become wrong have no mark to start from; the new generation lets
// check_slice find them once their block is on screen.
void SpellingLayer::recheck()
{
    ++_generation;
    if (!_enabled)
        return;
    QTextDocument *document = _editor->document();
    QList<StyleSpan> kept;
    for (const StyleSpan &mark : _styles->ranges(SPELLING_STYLE)) {
        QTextCursor word(document);
        word.setPosition(int(mark.start));
        word.setPosition(int(mark.end), QTextCursor::KeepAnchor);
        const QString spelt = word.selectedText();
        if (!_ignored.contains(spelt) && !_service->accepts(spelt, script_of_word(spelt)))
            kept.append(mark);
    }
    _styles->replace_ranges({{SPELLING_STYLE, kept}});
    tell_marks_changed();
    schedule(0);
}

bool SpellingLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == _editor->viewport())
        schedule(0);
    if (event->type() != QEvent::ContextMenu || !_enabled)
        return QObject::eventFilter(watched, event);
    const auto *menu_event = static_cast<QContextMenuEvent *>(event);
    // Only a mouse click in the viewport has a position that cursorForPosition can use; a menu
    // opened by keyboard refers to the text cursor.
    const int position = watched == _editor->viewport() && menu_event->reason() == QContextMenuEvent::Mouse
        ? _editor->cursorForPosition(menu_event->pos()).position()
        : _editor->textCursor().position();
    QMenu *menu = context_menu(position);
    // popup() returns at once, so the menu has to delete itself when closed. Returning true keeps
    // the editor from opening its own menu as well.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(menu_event->globalPos());
    return true;
}

// The caller owns the menu.
QMenu *SpellingLayer::context_menu(int position)
{
    QMenu *menu = _editor->createStandardContextMenu();
    if (!_enabled)
        return menu;
    for (const StyleSpan &mark : _styles->ranges(SPELLING_STYLE)) {
        // Both ends count: for a mark from 20 to 24, a cursor at 24, right behind the word, still
        // gets its entries.
        if (mark.start <= position && position <= mark.end) {
            add_spelling_entries(menu, int(mark.start), int(mark.end));
            break;
        }
    }
    return menu;
}

void SpellingLayer::add_spelling_entries(QMenu *menu, int start, int end)
{
    QTextCursor selection(_editor->document());
    selection.setPosition(start);
    selection.setPosition(end, QTextCursor::KeepAnchor);
    const QString word = selection.selectedText();
    // Everything is inserted before this action, the first of the standard menu, and so appears in
    // the order of the calls: suggestions, separator, add, ignore, separator, standard entries. In
    // an empty menu it is null, and insertAction then appends.
    QAction *first = menu->actions().value(0);
    const QStringList suggestions = _service->suggestions(word, script_of_word(word), MOST_SUGGESTIONS);
    for (const QString &suggestion : suggestions) {
        auto *entry = new QAction(suggestion, menu);
        connect(entry, &QAction::triggered, this, [this, start, end, suggestion] { replace_word(start, end, suggestion); });
        menu->insertAction(first, entry);
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(u"추천 단어 없음"_s, menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    menu->insertSeparator(first);
    auto *add = new QAction(u"사전에 추가"_s, menu);
    connect(add, &QAction::triggered, this, [this, word] {
        _service->add_word(word, this, [this](const QString &description) { Q_EMIT failed(description); });
    });
    menu->insertAction(first, add);
    auto *ignore = new QAction(u"무시"_s, menu);
    connect(ignore, &QAction::triggered, this, [this, word] {
        // Ignoring a word changes no dictionary, so recheck() is called directly; it takes the
        // mark off each occurrence spelt this way.
        _ignored.insert(word);
        recheck();
    });
    menu->insertAction(first, ignore);
    menu->insertSeparator(first);
}

void SpellingLayer::replace_word(int start, int end, const QString &replacement)
{
    QTextCursor word(_editor->document());
    word.setPosition(start);
    word.setPosition(end, QTextCursor::KeepAnchor);
    // The edit block makes the replacement a single step for undo.
    word.beginEditBlock();
    insert_document_text(word, replacement);
    word.endEditBlock();
    Q_EMIT text_replaced();
}
