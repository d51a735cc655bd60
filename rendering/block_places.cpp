// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/block_places.h"

#include <algorithm>

namespace {

// The lines that a place's block or space spans, from `begin` up to `end`.
struct Span {
    double begin;
    double end;
};

Span span_of(const QList<BodyBlock> &blocks, qsizetype block, bool after, int line_count)
{
    if (block < 0)
        return {0, double(blocks.isEmpty() ? line_count : blocks.first().first_line)};
    if (!after)
        return {double(blocks[block].first_line), double(blocks[block].last_line + 1)};
    const int next = block + 1 < blocks.size() ? blocks[block + 1].first_line : line_count;
    return {double(blocks[block].last_line + 1), double(std::max(next, blocks[block].last_line + 1))};
}

} // namespace

BlockPlace place_of_line(const QList<BodyBlock> &blocks, double line, int line_count)
{
    if (line <= 0)
        return {}; // the top of the text is the top of the page, above its first block
    const auto below = std::upper_bound(blocks.cbegin(), blocks.cend(), line,
                                        [](double line, const BodyBlock &block) { return line < block.first_line; });
    const qsizetype block = below - blocks.cbegin() - 1;
    const bool after = block < 0 || line >= blocks[block].last_line + 1;
    const Span span = span_of(blocks, block, after, line_count);
    const double fraction = span.end > span.begin ? (line - span.begin) / (span.end - span.begin) : 0;
    return {block, after, std::clamp(fraction, 0.0, 1.0), int(span.end - span.begin)};
}

double line_of_place(const QList<BodyBlock> &blocks, const BlockPlace &place, int line_count)
{
    if (place.block >= blocks.size())
        return line_count;
    const Span span = span_of(blocks, std::max<qsizetype>(place.block, -1), place.after || place.block < 0, line_count);
    return span.begin + std::clamp(place.fraction, 0.0, 1.0) * (span.end - span.begin);
}
