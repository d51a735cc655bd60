// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The formatting commands over any text and cursor. Input: one byte choosing the command,
// the anchor and the cursor position as two 32-bit numbers (taken modulo the text's length
// plus one), then the text and the command's two texts (see texts_of).
#include "fuzz/fuzz_support.h"

#include "editing/formatting.h"

namespace {

// The edit's start and end are offsets in the old text: replacing 1 to 2 of "abc" by "XY" gives
// "aXYc". Its anchor and position count in this result instead.
QString applied(const QString &text, const TextEdit &edit)
{
    return text.first(edit.start) + edit.replacement + text.sliced(edit.end);
}

// The start and end of the text count as line boundaries, so offset 0 of an empty text is an empty
// line.
bool is_empty_line_at(const QString &text, qsizetype offset)
{
    return (offset == 0 || text[offset - 1] == u'\n') && (offset == text.size() || text[offset] == u'\n');
}

// An aligned edit stops before the line break that closes its last line. In "ab\ncd", 0 to 2 is
// aligned, but 0 to 3 is not, since "c" follows it.
bool is_line_aligned(const QString &text, const TextEdit &edit)
{
    return (edit.start == 0 || text[edit.start - 1] == u'\n') && (edit.end == text.size() || text[edit.end] == u'\n');
}

TextEdit run_command(quint8 command, const EditingState &state, const QString &first, const QString &second)
{
    // The same remainder selects the checks after the edit, so a case added or moved here must be
    // matched there.
    switch (command % 8) {
    case 0:
        // The first text serves as both markers and the second as the placeholder; the default
        // case passes the bold constants in the same places.
        return wrap_selection(state, first, first, second);
    case 1: // the commands' prefixes hold no line break
        // The break is taken out of a copy. Left in, it would add a line for each prefix and break
        // the check that the number of lines stays the same.
        return prefix_lines(state, QString(first).remove(u'\n'));
    case 2:
        return number_lines(state);
    case 3:
        return insert_block(state, first);
    case 4:
        return insert_codeblock(state);
    case 5:
        return insert_table(state);
    case 6:
        return insert_link(state, first, second);
    default:
        return wrap_selection(state, BOLD_MARKER, BOLD_MARKER, BOLD_PLACEHOLDER);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArrayView input = input_of(data, size);
    if (input.isEmpty())
        return 0;
    const auto command = static_cast<quint8>(input.front());
    input = input.sliced(1);
    const quint32 anchor = take_number(input);
    const quint32 position = take_number(input);
    const QList<QString> texts = texts_of(input, 3);
    const QString &text = texts[0];
    // Anchor and position are reduced separately, so the anchor may lie after the position and
    // backward selections occur too. With four characters, 7 becomes 7 % 5 = 2.
    const EditingState state{text, qsizetype(anchor % (text.size() + 1)), qsizetype(position % (text.size() + 1))};

    const TextEdit edit = run_command(command, state, texts[1], texts[2]);
    // This has to hold before the edit is applied, because applying it slices the text at these
    // offsets.
    require(0 <= edit.start && edit.start <= edit.end && edit.end <= text.size(), "the edit lies inside the text");
    const QString result = applied(text, edit);
    // The bound is the new text's size, as an insertion can move the cursor past the old end.
    require(0 <= edit.anchor && edit.anchor <= result.size() && 0 <= edit.position && edit.position <= result.size(),
            "the cursor lies inside the new text");

    const qsizetype selection_start = std::min(state.anchor, state.position);
    const qsizetype selection_end = std::max(state.anchor, state.position);
    switch (command % 8) {
    case 1:
    case 2:
        require(is_line_aligned(text, edit), "line commands rewrite whole lines");
        // Breaks are compared, not lines: two whole lines "a\nb" hold one break, and so must their
        // replacement.
        require(edit.replacement.count(u'\n') == text.sliced(edit.start, edit.end - edit.start).count(u'\n'),
                "line commands keep the number of lines");
        break;
    case 3:
        // Start and end are equal, so a selected text is not removed; the block goes in at the
        // moving end of the selection.
        require(edit.start == state.position && edit.end == state.position, "a block goes in at the cursor");
        require(state.position <= edit.position && edit.position <= state.position + edit.replacement.size(),
                "the cursor ends in what was inserted");
        break;
    case 4:
    case 5:
        // A code block is held to these checks only without a selection, a table with or without
        // one.
        if (command % 8 == 5 || state.anchor == state.position) {
            require(edit.start == state.position && edit.end == state.position, "a block goes in at the cursor");
            require(is_empty_line_at(result, edit.position), "the cursor ends on a line of its own");
        }
        // The offset before the cursor must be an empty line as well, which means two line breaks
        // stand directly before the cursor.
        if (command % 8 == 5)
            require(is_empty_line_at(result, edit.position - 1), "a blank line ends the table");
        break;
    case 0:
    case 6:
    case 7:
        // Without a selection, only the general bounds above apply to the edit.
        if (state.anchor != state.position)
            require(edit.start == selection_start && edit.end == selection_end, "markers replace the selection");
        break;
    }
    return 0;
}
