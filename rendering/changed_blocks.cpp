// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/changed_blocks.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Up to this many blocks a slice widens until it is the whole text; a larger text is converted
// whole once its slice would hold more than a quarter of its blocks. Widening by doubling then
// costs at most half a whole conversion more than converting the whole text at once (a fence
// opened and not yet closed, say), and a few hundred blocks convert in well under a millisecond.
constexpr qsizetype FEW_BLOCKS = 256;

QByteArrayView block_html(const HtmlBody &body, qsizetype block)
{
    const qsizetype start = block > 0 ? body.blocks[block - 1].end : 0;
    return QByteArrayView(body.html).sliced(start, body.blocks[block].end - start);
}

// Whether HTML holds characters outside its tags other than white space.
bool has_text(QByteArrayView html)
{
    bool in_tag = false;
    for (const char c : html) {
        if (c == '<')
            in_tag = true;
        else if (c == '>')
            in_tag = false;
        else if (!in_tag && c != ' ' && c != '\n' && c != '\t')
            return true;
    }
    return false;
}

} // namespace

int line_count(std::string_view text)
{
    return int(std::count(text.begin(), text.end(), '\n')) + 1;
}

bool needs_whole_text(std::string_view text)
{
    return text.find('\r') != std::string_view::npos || text.find("]:") != std::string_view::npos;
}

bool is_whole_conversion(MdParseFunction parse, std::string_view markdown, const HtmlBody &body)
{
    HtmlBody whole;
    return render_html(parse, markdown, whole) && whole.html == body.html && whole.blocks == body.blocks;
}

WholeConversion convert_whole_text(MdParseFunction parse, std::string_view markdown)
{
    WholeConversion conversion;
    conversion.converted = render_html(parse, markdown, conversion.body);
    // The renderer writes into room for twice the text; kept between refreshes, the body holds
    // only what it needs.
    conversion.body.html.squeeze();
    conversion.lines = line_count(markdown);
    conversion.needs_whole_text = needs_whole_text(markdown);
    return conversion;
}

bool ChangedBlocks::convert_whole(MdParseFunction parse, std::string_view markdown)
{
    return take_whole(convert_whole_text(parse, markdown));
}

bool ChangedBlocks::take_whole(WholeConversion conversion)
{
    _spare = QByteArray(); // sized for another text
    const quint64 version = _body.version + 1;
    _body = std::move(conversion.body);
    _body.version = version;
    _body.change.reset();
    _lines = conversion.lines;
    _needs_whole_text = conversion.needs_whole_text;
    _converted = conversion.converted;
    return _converted;
}

bool ChangedBlocks::convert_changes(MdParseFunction parse, int lines, UnchangedLines unchanged,
                                    const LineReader &read)
{
    if (!_converted)
        return false;
    const int head = std::min({unchanged.head, _lines, lines});
    const int tail = std::min({unchanged.tail, _lines - head, lines - head});
    if (head == _lines && head == lines) {
        ++_body.version;
        _body.change = BlockChange(); // no edit since
        return true;
    }
    // The blocks of a text with a CR count lines as md4c does, not as the editing area.
    if (_needs_whole_text)
        return false;
    const int changed_end = _lines - tail; // in the lines of the text last converted
    const QList<BodyBlock> &blocks = _body.blocks;
    // The last block wholly before the changed lines and the first wholly after them.
    const qsizetype before = std::partition_point(blocks.cbegin(), blocks.cend(),
                                                  [&](const BodyBlock &block) { return block.last_line < head; })
                             - blocks.cbegin() - 1;
    const qsizetype after = std::partition_point(blocks.cbegin(), blocks.cend(),
                                                 [&](const BodyBlock &block) { return block.first_line < changed_end; })
                            - blocks.cbegin();
    const qsizetype most_blocks = std::max(blocks.size() / 4, FEW_BLOCKS);
    for (qsizetype reach = 0;; reach = 2 * reach + 1) {
        const Slice slice{std::max<qsizetype>(before - reach, -1), std::min(after + reach, blocks.size())};
        if ((slice.first < 0 && slice.last == blocks.size()) || slice.last - slice.first > most_blocks)
            return false;
        if (!has_separate_edges(slice))
            continue;
        switch (convert_slice(parse, slice, lines, read)) {
        case SliceResult::Converted:
            _lines = lines;
            return true;
        case SliceResult::Whole:
            return false;
        case SliceResult::Widen:
            break;
        }
    }
}

// The lines of a block are where its text lies; those of a block without text (an empty quote
// or item, a rule) are guessed from the lines around it, and so is the first line of a block
// beside one. A slice's edge blocks hold text and have a line between them and the blocks
// beside them outside the slice: else a slice may end inside a block that only looks like the
// one before (an empty quote line above a quote's text, given to an empty quote before it).
bool ChangedBlocks::has_separate_edges(Slice slice) const
{
    const QList<BodyBlock> &blocks = _body.blocks;
    const bool first_separate = slice.first < 0
                                || (has_text(block_html(_body, slice.first))
                                    && (slice.first == 0
                                        || blocks[slice.first - 1].last_line + 1 < blocks[slice.first].first_line));
    const bool last_separate = slice.last == blocks.size()
                               || (has_text(block_html(_body, slice.last))
                                   && (slice.last + 1 == blocks.size()
                                       || blocks[slice.last].last_line + 1 < blocks[slice.last + 1].first_line));
    return first_separate && last_separate;
}

ChangedBlocks::SliceResult ChangedBlocks::convert_slice(MdParseFunction parse, Slice slice, int lines,
                                                        const LineReader &read)
{
    const QList<BodyBlock> &blocks = _body.blocks;
    const int shift = lines - _lines;
    const bool from_start = slice.first < 0;
    const bool to_end = slice.last == blocks.size();
    const int start_line = from_start ? 0 : blocks[slice.first].first_line;
    const int end_line = to_end ? lines - 1 : blocks[slice.last].last_line + shift;
    const std::string markdown = read(start_line, end_line);
    if (needs_whole_text(markdown))
        return SliceResult::Whole;
    HtmlBody converted;
    if (!render_html(parse, markdown, converted))
        return SliceResult::Whole;
    const qsizetype edges = qsizetype(!from_start) + qsizetype(!to_end);
    if (converted.blocks.size() < edges
        || (!from_start && !keeps_edge(converted, 0, slice.first, start_line, 0))
        || (!to_end && !keeps_edge(converted, converted.blocks.size() - 1, slice.last, start_line, shift)))
        return SliceResult::Widen;
    splice(slice, converted, start_line, shift);
    return SliceResult::Converted;
}

// Whether block `at` of the slice's conversion is `block` of the last one as it was, its lines
// moved by `shift`.
bool ChangedBlocks::keeps_edge(const HtmlBody &converted, qsizetype at, qsizetype block, int start_line,
                               int shift) const
{
    const BodyBlock &old = _body.blocks[block];
    const BodyBlock &now = converted.blocks[at];
    return now.first_line + start_line == old.first_line + shift && now.last_line + start_line == old.last_line + shift
           && now.raw_html == old.raw_html && block_html(converted, at) == block_html(_body, block);
}

qsizetype ChangedBlocks::block_start(qsizetype block) const
{
    return block > 0 ? _body.blocks[block - 1].end : 0;
}

// The slice's blocks take the place of those it replaced; the blocks after it move by the
// difference in bytes and by `shift` lines. The fragment and its blocks are built anew, each in
// one pass: the pages shown share the old ones, which changing them in place would copy first.
// The fragment is built into the memory of the one before the last where no page holds that
// any more: fresh memory costs the system's page faults (8 ms for 12 MB, where the copy takes
// 1.5 ms).
void ChangedBlocks::splice(Slice slice, const HtmlBody &converted, int start_line, int shift)
{
    const QList<BodyBlock> &old = _body.blocks;
    const qsizetype first = slice.first < 0 ? 0 : slice.first;
    const qsizetype kept_after = slice.last == old.size() ? old.size() : slice.last + 1;
    const qsizetype start = block_start(first);
    const qsizetype end = kept_after == old.size() ? _body.html.size() : old[kept_after - 1].end;
    const qsizetype growth = converted.html.size() - (end - start);

    QByteArray html = _spare.isDetached() ? std::exchange(_spare, {}) : QByteArray();
    html.resize(0); // keeps its memory
    // With room for what typing adds before the memory is used again.
    const qsizetype size = _body.html.size() + growth;
    if (html.capacity() < size)
        html.reserve(size + size / 256);
    html.append(QByteArrayView(_body.html).first(start))
        .append(converted.html)
        .append(QByteArrayView(_body.html).sliced(end));

    QList<BodyBlock> blocks;
    blocks.reserve(old.size() - (kept_after - first) + converted.blocks.size());
    std::copy(old.cbegin(), old.cbegin() + first, std::back_inserter(blocks));
    for (BodyBlock block : converted.blocks) {
        block.end += start;
        block.first_line += start_line;
        block.last_line += start_line;
        blocks.append(block);
    }
    for (qsizetype i = kept_after; i < old.size(); ++i) {
        BodyBlock block = old[i];
        block.end += growth;
        block.first_line += shift;
        block.last_line += shift;
        blocks.append(block);
    }

    _body.change = BlockChange{first, kept_after - first, converted.blocks.size(), shift};
    _spare = std::exchange(_body.html, std::move(html));
    _body.blocks = std::move(blocks);
    ++_body.version;
}
