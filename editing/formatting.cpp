// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/formatting.h"

#include "editing/unicode_classes.h"

#include <QStringList>

#include <algorithm>

namespace {

qsizetype selection_start(const EditingState &state)
{
    return std::min(state.anchor, state.position);
}

qsizetype selection_end(const EditingState &state)
{
    return std::max(state.anchor, state.position);
}

bool has_selection(const EditingState &state)
{
    return state.anchor != state.position;
}

qsizetype line_start(QStringView text, qsizetype offset)
{
    // lastIndexOf counts a negative start from the end, so the first line needs no search.
    return offset == 0 ? 0 : text.lastIndexOf(u'\n', offset - 1) + 1;
}

qsizetype line_end(QStringView text, qsizetype offset)
{
    const qsizetype found = text.indexOf(u'\n', offset);
    return found < 0 ? text.size() : found;
}

bool is_blank(QStringView line)
{
    for (qsizetype i = 0; i < line.size();) {
        const CodePoint c = code_point_at(line, i);
        if (!is_white_space(c.value))
            return false;
        i += c.size;
    }
    return true;
}

// What goes in before a block at `offset` so that the block starts a line under a blank line
// (or at the text's start): a rule right under a line of text would make it a heading, and a
// table there would not start.
QString block_lead(QStringView text, qsizetype offset)
{
    const qsizetype start = line_start(text, offset);
    const QStringView before = text.sliced(start, offset - start);
    if (!before.isEmpty())
        return is_blank(before) ? QStringLiteral("\n") : QStringLiteral("\n\n");
    if (start == 0)
        return {};
    const qsizetype above = line_start(text, start - 1);
    return is_blank(text.sliced(above, start - 1 - above)) ? QString() : QStringLiteral("\n");
}

// The block without the line breaks that the command puts around it.
QStringView block_lines(QStringView block)
{
    if (block.startsWith(u'\n'))
        block = block.sliced(1);
    if (block.endsWith(u'\n'))
        block.chop(1);
    return block;
}

TextEdit replace_and_move_after(qsizetype start, qsizetype end, const QString &replacement)
{
    const qsizetype after = start + replacement.size();
    return {start, end, replacement, after, after};
}

// From the start of the selection's first line to the end of the line that holds the selection's
// end position, never taking the final line break in.
struct LineRange {
    qsizetype start;
    qsizetype end;
};

LineRange selected_lines(const EditingState &state)
{
    return {line_start(state.text, selection_start(state)),
            line_end(state.text, selection_end(state))};
}

template <typename RewriteLine>
TextEdit rewrite_lines(const EditingState &state, RewriteLine rewrite_line)
{
    const LineRange range = selected_lines(state);
    const QStringView lines = QStringView(state.text).sliced(range.start, range.end - range.start);
    QStringList rewritten;
    for (const QStringView line : lines.split(u'\n'))
        rewritten.append(rewrite_line(line));
    return replace_and_move_after(range.start, range.end, rewritten.join(u'\n'));
}

} // namespace

QString selected_text(const EditingState &state)
{
    return state.text.sliced(selection_start(state), selection_end(state) - selection_start(state));
}

TextEdit wrap_selection(const EditingState &state, QStringView left, QStringView right,
                        QStringView placeholder)
{
    if (has_selection(state)) {
        return replace_and_move_after(selection_start(state), selection_end(state),
                                      left % selected_text(state) % right);
    }
    const qsizetype placeholder_start = state.position + left.size();
    return {state.position, state.position, left % placeholder % right, placeholder_start,
            placeholder_start + placeholder.size()};
}

TextEdit prefix_lines(const EditingState &state, QStringView prefix)
{
    return rewrite_lines(state, [prefix](QStringView line) -> QString {
        if (line.startsWith(prefix))
            return line.sliced(prefix.size()).toString();
        if (is_blank(line))
            return line.toString();
        return prefix % line;
    });
}

TextEdit number_lines(const EditingState &state)
{
    if (!has_selection(state))
        return prefix_lines(state, FIRST_NUMBER_PREFIX);
    qsizetype number = 1;
    return rewrite_lines(state, [&number](QStringView line) -> QString {
        if (is_blank(line))
            return line.toString();
        return QString::number(number++) % u". " % line;
    });
}

TextEdit insert_block(const EditingState &state, QStringView block, BlockEnd end)
{
    const QStringView text = state.text;
    const qsizetype cursor = state.position;
    const bool on_empty_line = line_start(text, cursor) == cursor && line_end(text, cursor) == cursor;
    QString inserted = on_empty_line ? block.toString() : block_lead(text, cursor) % block_lines(block) % u'\n';
    if (end == BlockEnd::BlankLine)
        inserted += u'\n';
    const qsizetype position = cursor + inserted.size();
    if (line_end(text, cursor) > cursor)
        inserted += u'\n';
    // The block goes in at the cursor, and the selected text stays. A selection after the
    // cursor stays selected; one before it would grow over the block, so it is dropped:
    // the next key typed must not replace the block and the selected text together.
    const qsizetype anchor = state.anchor > cursor ? state.anchor + inserted.size() : position;
    return {cursor, cursor, inserted, anchor, position};
}

TextEdit insert_codeblock(const EditingState &state)
{
    if (!has_selection(state)) {
        return insert_block(state, QString(u'\n' % CODE_FENCE % u'\n' % CODE_PLACEHOLDER % u'\n'
                                           % CODE_FENCE % u'\n'));
    }
    // A fence in the middle of a line is no fence: the block would not start, and the closing
    // one would open a block running to the end of the text.
    const qsizetype start = selection_start(state);
    return replace_and_move_after(start, selection_end(state),
                                  block_lead(state.text, start) % CODE_FENCE % u'\n' % selected_text(state)
                                          % u'\n' % CODE_FENCE % u'\n');
}

TextEdit insert_table(const EditingState &state)
{
    return insert_block(state, TABLE_TEMPLATE, BlockEnd::BlankLine);
}

bool names_no_address(QStringView url)
{
    return url == u"https://" || url == u"http://";
}

TextEdit insert_link(const EditingState &state, QStringView display_text, QStringView url)
{
    const QStringView text = display_text.isEmpty() ? LINK_DEFAULT_TEXT : display_text;
    const QStringView target = url.isEmpty() ? LINK_DEFAULT_URL : url;
    return replace_and_move_after(selection_start(state), selection_end(state),
                                  u'[' % text % u"](" % target % u')');
}
