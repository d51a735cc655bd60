// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/edited_lines.h"
#include "rendering/html_body.h"
#include "rendering/html_renderer.h"

#include <functional>
#include <string>
#include <string_view>

// Lines `first` through `last` (counted from 0) of the text as it is now, in UTF-8, each with
// its line break, the text's last line without one.
using LineReader = std::function<std::string(int first, int last)>;

// A conversion of a whole text, made apart from the fragment that takes it in (on another
// thread, say): all it reads is the text it is given.
struct WholeConversion {
    HtmlBody body;
    int lines = 0;
    bool needs_whole_text = false;
    bool converted = false; // false when the parser failed
};

WholeConversion convert_whole_text(MdParseFunction parse, std::string_view markdown);

// Keeps a text's HTML body fragment up to date by converting only what an edit changed.
// md4c cannot resume a parse, but its top-level blocks start afresh: the whole lines from the
// top-level block before the changed lines through the one after them convert to the same
// blocks as in the whole text when that slice's first and last blocks come out byte for byte
// (and line for line) as they were, for then the parse enters and leaves the slice in the state
// it has in the whole text. Otherwise the slice widens, doubling its blocks on either side.
// What a link reference definition defines reaches the whole text, and md4c counts a lone CR as
// a line break where the editing area does not: a text with a line that may hold either
// (a "]:" or a CR) is always converted whole.
class ChangedBlocks final
{
public:
    // Converts the whole text, in UTF-8; false when the parser fails.
    bool convert_whole(MdParseFunction parse, std::string_view markdown);
    // Takes in a whole conversion of the text as it was when `conversion` read it; the edits
    // since then are converted from there. False when the parser failed.
    bool take_whole(WholeConversion conversion);

    // Brings the fragment to the text as it is now, of `lines` lines, from the last text
    // converted; false, with nothing changed, when a whole conversion is needed instead: no text
    // was converted yet, the slice would grow too large, or the text has a line that needs the
    // whole text.
    bool convert_changes(MdParseFunction parse, int lines, UnchangedLines unchanged, const LineReader &read);

    const HtmlBody &body() const { return _body; }
    bool converted() const { return _converted; }

private:
    struct Slice {
        qsizetype first; // the first block replaced, -1 when the slice starts the text
        qsizetype last;  // the last block replaced, blocks().size() when it ends the text
    };

    enum class SliceResult { Converted, Widen, Whole };

    SliceResult convert_slice(MdParseFunction parse, Slice slice, int lines, const LineReader &read);
    bool has_separate_edges(Slice slice) const;
    bool keeps_edge(const HtmlBody &converted, qsizetype at, qsizetype block, int start_line, int shift) const;
    void splice(Slice slice, const HtmlBody &converted, int start_line, int shift);
    qsizetype block_start(qsizetype block) const;

    HtmlBody _body;
    // The memory of the fragment before, which pages may still share.
    QByteArray _spare;
    int _lines = 0; // of the text last converted
    // The text may hold a link reference definition or a CR: every conversion is whole.
    bool _needs_whole_text = false;
    bool _converted = false;
};

// Whether a UTF-8 text may hold a link reference definition (every one has "]:") or a CR.
bool needs_whole_text(std::string_view text);

// Whether `body` is what a conversion of the whole text gives, byte for byte and line for line.
bool is_whole_conversion(MdParseFunction parse, std::string_view markdown, const HtmlBody &body);

// The number of lines of a UTF-8 text as the editing area counts them: one more than its LFs.
int line_count(std::string_view text);
