// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/spelling_words.h"

using namespace Qt::StringLiterals;

namespace {

// Finds the words of a Markdown line that a spelling check should judge, and follows code blocks
// from line to line. next_line_state() takes the lines in order, each with the state returned for
// the one before, and tells which are code. spelling_words() does not look at that state, so its
// caller has to leave code lines out. It scans a line once from left to right, jumps over markup,
// and cuts the remaining words into runs of one script. Nothing is remembered between calls.
enum class CharScript : std::uint8_t { Hangul, Latin, Mark, Other };

bool is_hangul(char16_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3)    // syllables
        || (c >= 0x1100 && c <= 0x11FF)    // conjoining jamo
        || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

CharScript script_of(QChar c)
{
    if (is_hangul(c.unicode()))
        return CharScript::Hangul;
    // Tested before the script: a combining accent has the script Inherited, not Latin, and as
    // Other it would drop the whole word.
    if (c.isMark())
        return CharScript::Mark;
    // Compatibility jamo (ㅋㅋ, ㅠㅠ) are letters of no word; other scripts have no dictionary.
    return c.script() == QChar::Script_Latin ? CharScript::Latin : CharScript::Other;
}

bool is_word_char(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool is_apostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

qsizetype indentation_columns(QStringView line, qsizetype *first_visible)
{
    qsizetype columns = 0;
    qsizetype i = 0;
    // A tab goes on to the next multiple of four: after one space it leads from column 1 to 4,
    // after four spaces from 4 to 8.
    for (; i < line.size() && (line[i] == u' ' || line[i] == u'\t'); ++i)
        columns = line[i] == u'\t' ? columns + 4 - columns % 4 : columns + 1;
    *first_visible = i;
    return columns;
}

bool is_blank(QStringView line)
{
    for (QChar c : line) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

qsizetype run_length(QStringView text, qsizetype from, QChar mark)
{
    qsizetype end = from;
    while (end < text.size() && text[end] == mark)
        ++end;
    return end - from;
}

// The end of the line's code span that opens at `at` with a run of `length` backticks, or -1.
qsizetype code_span_end(QStringView line, qsizetype at, qsizetype length)
{
    for (qsizetype i = at + length; i < line.size();) {
        if (line[i] != u'`') {
            ++i;
            continue;
        }
        // Runs are compared and skipped whole, so that part of a longer run never closes a span.
        // In "``a`b``" the single backtick is passed over and the span ends at 7.
        const qsizetype run = run_length(line, i, u'`');
        if (run == length)
            return i + run;
        i += run;
    }
    return -1;
}

// The position after the parenthesis that closes the one at `open`, or the line's end.
qsizetype closing_parenthesis_end(QStringView line, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < line.size(); ++i) {
        // Nested parentheses are counted, so "(a(b)c)" ends at its last character, not after "b)".
        if (line[i] == u'(')
            ++depth;
        else if (line[i] == u')' && --depth == 0)
            return i + 1;
    }
    return line.size();
}

qsizetype entity_end(QStringView line, qsizetype amp)
{
    qsizetype i = amp + 1;
    // At most 32 ASCII letters, digits or # signs may stand before the semicolon. The name is not
    // looked up: "&amp;" gives 5, while "&;" and "& " give -1.
    while (i < line.size() && i - amp <= 32
           && ((line[i] >= u'a' && line[i] <= u'z') || (line[i] >= u'A' && line[i] <= u'Z')
               || (line[i] >= u'0' && line[i] <= u'9') || line[i] == u'#'))
        ++i;
    return i > amp + 1 && i < line.size() && line[i] == u';' ? i + 1 : -1;
}

qsizetype next_space(QStringView line, qsizetype from)
{
    while (from < line.size() && !line[from].isSpace())
        ++from;
    return from;
}

bool is_link_definition(QStringView line)
{
    qsizetype i = 0;
    if (indentation_columns(line, &i) > 3 || i >= line.size() || line[i] != u'[')
        return false;
    const qsizetype close = line.indexOf(u']', i + 1);
    // An empty label ("[]:") does not make a definition.
    return close > i + 1 && close + 1 < line.size() && line[close + 1] == u':';
}

// A URL or an e-mail address around the word [start, end).
bool is_address(QStringView line, qsizetype start, qsizetype end)
{
    const QStringView after = line.sliced(end);
    return after.startsWith(u"://") || after.startsWith(u'@') || (start > 0 && line[start - 1] == u'@')
        || (after.startsWith(u'.') && line.sliced(start, end - start).compare(u"www", Qt::CaseInsensitive) == 0);
}

// A word joined to another by a plus sign names a key of a combination ("Ctrl+Shift+N").
bool is_key_name(QStringView line, qsizetype start, qsizetype end)
{
    // In "Ctrl+Shift+N" the first word is found by the plus after it and the last by the plus
    // before it. "C++" is no combination, since no word character follows its first plus.
    return (end + 1 < line.size() && line[end] == u'+' && is_word_char(line[end + 1]))
        || (start >= 2 && line[start - 1] == u'+' && is_word_char(line[start - 2]));
}

// The word that starts at `start`: letters, digits and marks, joined by apostrophes between
// letters and by underscores. `checkable` is false for a word with digits or underscores.
qsizetype word_end(QStringView line, qsizetype start, bool *checkable)
{
    *checkable = true;
    // `start` must be at a word character: the apostrophe test reads line[i - 1].
    qsizetype i = start;
    while (i < line.size()) {
        const QChar c = line[i];
        const bool joins_next = i + 1 < line.size() && is_word_char(line[i + 1]);
        // The scan goes on after a digit, so that the caller skips the whole word and not just its
        // first part.
        if (c.isNumber()) {
            *checkable = false;
        } else if (c == u'_' && joins_next) {
            *checkable = false;
        } else if (is_apostrophe(c) && joins_next && line[i - 1].isLetter() && line[i + 1].isLetter()) {
        } else if (!is_word_char(c)) {
            break;
        }
        ++i;
    }
    return i;
}

// Splits a word into its runs of one script: a Hangul run right after a Latin one is the
// ending of a foreign word, and a word with letters of another script is left alone.
void add_script_runs(QStringView line, qsizetype start, qsizetype end, QList<SpellingWord> &words)
{
    // The runs are gathered apart from `words`, because a letter of another script found late must
    // also discard the runs before it.
    QList<SpellingWord> runs;
    for (qsizetype i = start; i < end; ++i) {
        const CharScript script = is_apostrophe(line[i]) ? CharScript::Mark : script_of(line[i]);
        if (script == CharScript::Other)
            return;
        // Marks and apostrophes lengthen the run they follow, which keeps "don't" as one Latin run
        // [0, 5).
        if (script == CharScript::Mark) {
            if (!runs.isEmpty())
                runs.last().end = i + 1;
            continue;
        }
        const WordScript word_script = script == CharScript::Hangul ? WordScript::Hangul : WordScript::Latin;
        if (!runs.isEmpty() && runs.last().script == word_script)
            runs.last().end = i + 1;
        else
            runs.append({i, i + 1, word_script});
    }
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const SpellingWord &run = runs[r];
        // "API를" gives the runs [0, 3) and [3, 4), and the second is dropped as an ending.
        const bool ending = run.script == WordScript::Hangul && r > 0 && runs[r - 1].script == WordScript::Latin;
        if (!ending && run.end - run.start >= 2)
            words.append(run);
    }
}

} // namespace

LineState next_line_state(const LineState &before, QStringView line, bool *is_code)
{
    // Stays true for the lines that open and close a fence, so their words are not checked either.
    bool code = true;
    LineState after = before;
    qsizetype first = 0;
    const qsizetype indent = indentation_columns(line, &first);
    if (before.kind == LineState::Fence) {
        const qsizetype run = first < line.size() ? run_length(line, first, before.fence_mark) : 0;
        // A fence closes only on its own mark, at least as long as the opening run and with
        // nothing but blanks after it. After "```", a line "````" closes the block and "```cpp"
        // does not.
        if (indent <= 3 && run >= before.fence_length && is_blank(line.sliced(first + run)))
            after = {};
    } else if (const QChar mark = first < line.size() ? line[first] : QChar();
               indent <= 3 && (mark == u'`' || mark == u'~') && run_length(line, first, mark) >= 3
               && (mark == u'~' || !line.sliced(first + run_length(line, first, mark)).contains(u'`'))) {
        // Mark and length are kept for the test of the closing line. A backtick run with another
        // backtick later in the line is inline code, so it opens nothing.
        after = {LineState::Fence, mark.unicode(), run_length(line, first, mark)};
    } else if (is_blank(line)) {
        code = before.kind == LineState::IndentedCode;
        // A blank line leads to AfterBlank even inside indented code; the next line indented by
        // four columns is then code again.
        after = {};
    } else if (indent >= 4 && before.kind != LineState::AfterText) {
        // Right after text, an indented line continues the paragraph and falls through to prose.
        after = {LineState::IndentedCode, 0, 0};
    } else {
        code = false;
        after = {LineState::AfterText, 0, 0};
    }
    if (is_code)
        *is_code = code;
    return after;
}

QList<SpellingWord> spelling_words(QStringView line)
{
    QList<SpellingWord> words;
    if (is_link_definition(line))
        return words;
    // Each branch must move `i` forward, or the loop would not end.
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line[i];
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        if (c == u'`') {
            const qsizetype run = run_length(line, i, c);
            const qsizetype end = code_span_end(line, i, run);
            // An unclosed run of backticks is passed over by itself, and the words after it are
            // still checked.
            i = end < 0 ? i + run : end;
        } else if (c == u'<' && (next.isLetter() || next == u'/' || next == u'!' || next == u'?')) {
            const qsizetype close = line.indexOf(u'>', i + 1);
            i = close < 0 ? i + 1 : close + 1;
        } else if (c == u']' && next == u'(') {
            // Only the destination is skipped. The link's text was already scanned as prose, since
            // a plain "[" falls to the last branch.
            i = closing_parenthesis_end(line, i + 1);
        } else if ((c == u']' && next == u'[') || (c == u'[' && next == u'^')) {
            const qsizetype close = line.indexOf(u']', i + 2);
            i = close < 0 ? line.size() : close + 1;
        } else if (c == u'&') {
            const qsizetype end = entity_end(line, i);
            i = end < 0 ? i + 1 : end;
        } else if (is_word_char(c) && !c.isMark()) {
            bool checkable = true;
            const qsizetype end = word_end(line, i, &checkable);
            // Tested before `checkable`, so that a word with digits can also start an address:
            // "user1@host" is skipped up to the next space.
            if (is_address(line, i, end)) {
                i = next_space(line, i);
                continue;
            }
            if (checkable && !is_key_name(line, i, end))
                add_script_runs(line, i, end, words);
            i = end;
        } else {
            ++i;
        }
    }
    return words;
}
