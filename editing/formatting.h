// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

// The formatting commands as pure edits of the text. Positions and lengths are UTF-16 offsets
// into the text, as the editing area counts them; lines are separated by LF.

// The text of the editing area and its cursor: the selection runs between anchor and position,
// the insertion cursor stands at position, and anchor == position means no selection.
struct EditingState {
    QString text;
    qsizetype anchor;
    qsizetype position;
};

// One command's edit, applied as one undo step: replace [start, end) of the text by
// replacement, then set the cursor to anchor and position, offsets into the new text.
struct TextEdit {
    qsizetype start;
    qsizetype end;
    QString replacement;
    qsizetype anchor;
    qsizetype position;
};

inline constexpr QStringView BOLD_MARKER = u"**";
inline constexpr QStringView BOLD_PLACEHOLDER = u"굵은 글씨";
inline constexpr QStringView ITALIC_MARKER = u"*";
inline constexpr QStringView ITALIC_PLACEHOLDER = u"기울임";
inline constexpr QStringView INLINE_CODE_MARKER = u"`";
inline constexpr QStringView INLINE_CODE_PLACEHOLDER = u"코드";

inline constexpr QStringView HEADING1_PREFIX = u"# ";
inline constexpr QStringView HEADING2_PREFIX = u"## ";
inline constexpr QStringView HEADING3_PREFIX = u"### ";
inline constexpr QStringView BULLET_PREFIX = u"- ";
inline constexpr QStringView QUOTE_PREFIX = u"> ";
inline constexpr QStringView FIRST_NUMBER_PREFIX = u"1. ";

inline constexpr QStringView HORIZONTAL_RULE = u"\n---\n";
inline constexpr QStringView CODE_FENCE = u"```";
inline constexpr QStringView CODE_PLACEHOLDER = u"코드를 여기에";
inline constexpr QStringView TABLE_TEMPLATE = u"\n"
                                              u"| 제목1 | 제목2 | 제목3 |\n"
                                              u"|---|---|---|\n"
                                              u"| 값1 | 값2 | 값3 |\n"
                                              u"| 값4 | 값5 | 값6 |\n";
inline constexpr QStringView LINK_DEFAULT_TEXT = u"링크";
inline constexpr QStringView LINK_DEFAULT_URL = u"#";

// The selected characters, with LF between lines (the link dialog starts with them).
QString selected_text(const EditingState &state);

// Puts left and right around the selection, leaving no selection and the cursor after right;
// without a selection inserts left, placeholder and right and selects the placeholder.
TextEdit wrap_selection(const EditingState &state, QStringView left, QStringView right,
                        QStringView placeholder);

// Toggles prefix on every line from the selection's first line to the line of its end
// position (the cursor's line without a selection); blank lines stay as they are.
// No selection remains and the cursor ends after the last rewritten line.
TextEdit prefix_lines(const EditingState &state, QStringView prefix);

// Numbers the non-blank lines of the selected lines from 1, whatever numbers they carry;
// without a selection toggles "1. " on the cursor's line.
TextEdit number_lines(const EditingState &state);

// How an inserted block lets the text after it go on: a table takes the line right under it in
// as a row, so only a blank line ends it.
enum class BlockEnd { Line, BlankLine };

// Inserts block (whose first and last line breaks are those of the command: "\n---\n") at the
// insertion cursor as a block of its own: at the start of an empty line as it is; elsewhere the
// cursor's line is ended first, with a blank line between when what stands before the block is
// not blank. The cursor ends on a line of its own under the block, below a blank line for
// BlockEnd::BlankLine, and the rest of its old line moves to the line after that. The selected
// text stays, and the anchor keeps its place in the text: the selection still runs from the
// anchor to the cursor, so it takes the block in when the block went in at the selection's end.
TextEdit insert_block(const EditingState &state, QStringView block, BlockEnd end = BlockEnd::Line);

// Puts the selection between code fences, on lines of their own with the cursor after the
// closing fence's line break; without a selection inserts a block holding CODE_PLACEHOLDER.
// No selection remains.
TextEdit insert_codeblock(const EditingState &state);

// Inserts TABLE_TEMPLATE as a block that ends at a blank line.
TextEdit insert_table(const EditingState &state);

// Whether a link's address is only the start of a web address, as the link dialog offers it
// ("https://", or "http://"): such a link goes nowhere.
bool names_no_address(QStringView url);

// Writes [display_text](url) in place of the selection, or at the cursor without one, taking
// both texts as they stand (LINK_DEFAULT_TEXT and LINK_DEFAULT_URL stand in for empty ones).
// The cursor ends after the link.
TextEdit insert_link(const EditingState &state, QStringView display_text, QStringView url);
