// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/changed_blocks.h"
#include "rendering/page_patch.h"

#include <QRandomGenerator>
#include <QUtf8StringView>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// Replaces up to `most_removed` bytes at a random place of `text` with one of `pieces`. Gives
// false, and leaves `text` as it was, where that would cut a character in two.
inline bool edit_at_random(std::string &text, QRandomGenerator &random, const std::vector<std::string> &pieces,
                           quint32 most_removed)
{
    const std::size_t at = random.bounded(quint32(text.size() + 1));
    const std::size_t length = std::min<std::size_t>(random.bounded(most_removed + 1), text.size() - at);
    std::string edited = text;
    edited.replace(at, length, pieces[random.bounded(quint32(pieces.size()))]);
    if (!QUtf8StringView(edited).isValidUtf8())
        return false;
    text = std::move(edited);
    return true;
}

// The lines of a text, split at LF, without their line breaks.
inline std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// The lines that an edit from `before` to `after` left as they were: those they share at the
// start and, of the rest, at the end.
inline UnchangedLines unchanged_lines(std::string_view before, std::string_view after)
{
    const std::vector<std::string_view> old_lines = lines_of(before);
    const std::vector<std::string_view> new_lines = lines_of(after);
    const std::size_t shorter = std::min(old_lines.size(), new_lines.size());
    std::size_t head = 0;
    while (head < shorter && old_lines[head] == new_lines[head])
        ++head;
    std::size_t tail = 0;
    while (head + tail < shorter && old_lines[old_lines.size() - 1 - tail] == new_lines[new_lines.size() - 1 - tail])
        ++tail;
    return {int(head), int(tail)};
}

// Reads lines of `text` as the editing area gives them to the conversion.
inline LineReader line_reader(const std::string &text)
{
    return [&text](int first, int last) {
        const std::vector<std::string_view> lines = lines_of(text);
        std::string slice;
        for (int line = first; line <= last; ++line) {
            slice += lines[std::size_t(line)];
            if (std::size_t(line) + 1 < lines.size())
                slice += '\n';
        }
        return slice;
    };
}

inline QByteArrayView block_html(const HtmlBody &body, qsizetype block)
{
    const qsizetype start = block > 0 ? body.blocks[block - 1].end : 0;
    return QByteArrayView(body.html).sliced(start, body.blocks[block].end - start);
}

inline bool same_block(const HtmlBody &old, qsizetype old_block, const HtmlBody &now, qsizetype block, int shift)
{
    const BodyBlock &a = old.blocks[old_block];
    const BodyBlock &b = now.blocks[block];
    return a.first_line + shift == b.first_line && a.last_line + shift == b.last_line && a.raw_html == b.raw_html
           && block_html(old, old_block) == block_html(now, block);
}

// Whether the change `now` reports from `old` holds: every block outside it as it was, its
// lines moved.
inline bool change_holds(const HtmlBody &old, const HtmlBody &now)
{
    if (!now.change)
        return false;
    const BlockChange &change = *now.change;
    if (change.first + change.removed > old.blocks.size() || change.first + change.added > now.blocks.size()
        || old.blocks.size() - change.removed != now.blocks.size() - change.added)
        return false;
    for (qsizetype block = 0; block < change.first; ++block) {
        if (!same_block(old, block, now, block, 0))
            return false;
    }
    for (qsizetype block = change.first + change.added; block < now.blocks.size(); ++block) {
        if (!same_block(old, block - change.added + change.removed, now, block, change.line_shift))
            return false;
    }
    return true;
}

// Each block's HTML of a page, in order.
inline QList<QByteArray> blocks_of(const PreviewPage &page)
{
    QList<QByteArray> blocks;
    for (qsizetype i = 0, start = 0; i < page.blocks.size(); start = page.blocks[i++].end)
        blocks.append(page.body.sliced(start, page.blocks[i].end - start));
    return blocks;
}

// Whether a view that holds the old page holds the new one after the patch, as
// block_patch_script changes it: the run's elements give way to the HTML of the new run.
inline bool patch_brings(const PreviewPage &old_page, const BlockPatch &patch, const PreviewPage &new_page)
{
    QList<QByteArray> view = blocks_of(old_page);
    const QList<QByteArray> wanted = blocks_of(new_page);
    if (patch.run.first + patch.run.removed > view.size() || patch.run.first + patch.run.added > wanted.size())
        return false;
    const QList<QByteArray> added = wanted.mid(patch.run.first, patch.run.added);
    if (patch.html != added.join())
        return false;
    view.remove(patch.run.first, patch.run.removed);
    for (qsizetype i = 0; i < added.size(); ++i)
        view.insert(patch.run.first + i, added[i]);
    return view == wanted;
}
