// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/block_lines.h"

#include <algorithm>
#include <utility>

namespace {

// The lines of a text, with the few questions about them that placing blocks needs.
class Lines final {
public:
    explicit Lines(std::string_view text)
        : text(text)
    {
        starts.push_back(0);
        if (text.find('\r') == std::string_view::npos) {
            for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
                starts.push_back(at + 1);
            return;
        }
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            if (text[at] == '\r' || text[at] == '\n')
                starts.push_back(at + 1);
        }
    }

    int count() const { return int(starts.size()); }

    int line_of(std::size_t offset) const
    {
        return int(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }

    bool blank(int line) const
    {
        return content(line).find_first_not_of(" \t") == std::string_view::npos;
    }

    // "# Title" and "#" are ATX headings; "#5" is text that a setext underline may make a heading.
    bool atx_heading(int line) const
    {
        std::string_view rest = content(line);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), std::min<std::size_t>(rest.size(), 3)));
        const std::size_t marks = std::min(rest.find_first_not_of('#'), rest.size());
        return marks >= 1 && marks <= 6 && (marks == rest.size() || rest[marks] == ' ' || rest[marks] == '\t');
    }

    // A fence closes only with three of its characters or more; a fence left open ends with its
    // container, before a line that is none.
    bool may_close_fence(int line, char fence) const
    {
        return content(line).find(std::string(3, fence)) != std::string_view::npos;
    }

    // The nearest line before `line` (after it) that is not blank, or -1.
    int previous_filled(int line) const
    {
        while (--line >= 0 && blank(line)) {}
        return line;
    }

    int next_filled(int line) const
    {
        while (++line < count() && blank(line)) {}
        return line < count() ? line : -1;
    }

private:
    std::string_view content(int line) const
    {
        const std::size_t end = line + 1 < count() ? starts[line + 1] : text.size();
        std::string_view content = text.substr(starts[line], end - starts[line]);
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
            content.remove_suffix(1);
        return content;
    }

    std::string_view text;
    std::vector<std::size_t> starts;
};

// Offsets in the text md4c read, back to offsets in the writer's text.
class WriterOffsets final {
public:
    explicit WriterOffsets(const std::vector<InsertedLine> &inserted)
    {
        std::size_t before = 0;
        for (const InsertedLine &line : inserted) {
            read_at.push_back(line.at + before);
            before += line.size;
            inserted_up_to.push_back(before);
        }
    }

    std::size_t operator()(std::size_t offset) const
    {
        const auto after = std::upper_bound(read_at.begin(), read_at.end(), offset);
        return after == read_at.begin() ? offset : offset - inserted_up_to[after - read_at.begin() - 1];
    }

private:
    std::vector<std::size_t> read_at; // where each inserted line begins in the text md4c read
    std::vector<std::size_t> inserted_up_to; // the bytes inserted up to and with that line
};

struct LineRange {
    int first = -1;
    int last = -1;

    bool known() const { return first >= 0; }
};

// The lines of a block that has text: those of its text, and those that its leaf blocks hold
// around it with no text in them.
LineRange text_lines(const BlockText &seen, const Lines &lines, const WriterOffsets &writer_offset)
{
    LineRange range{lines.line_of(writer_offset(seen.first)), lines.line_of(writer_offset(seen.last))};
    if (seen.opens_with_fence)
        range.first = std::max(lines.previous_filled(range.first), 0);
    range.first = std::max(range.first - seen.lines_before_first, 0);
    switch (seen.closing) {
    case BlockText::Closing::AtText:
        break;
    case BlockText::Closing::Fence:
        if (const int fence = lines.next_filled(range.last); fence >= 0 && lines.may_close_fence(fence, seen.fence))
            range.last = fence;
        break;
    case BlockText::Closing::Heading:
        if (!lines.atx_heading(range.last))
            range.last = std::min(range.last + 1, lines.count() - 1);
        break;
    case BlockText::Closing::TableRows:
        range.last = std::min(range.last + seen.lines_after_last, lines.count() - 1);
        break;
    }
    return range;
}

// Blocks in the order of the text: where a rule above went too far (a fence left open inside a
// container), the block after it keeps the line of its text.
void keep_in_order(std::vector<LineRange> &ranges)
{
    LineRange *previous = nullptr;
    for (LineRange &range : ranges) {
        if (!range.known())
            continue;
        if (previous && previous->last >= range.first) {
            previous->last = std::max(previous->first, range.first - 1);
            range.first = previous->last + 1;
            range.last = std::max(range.last, range.first);
        }
        previous = &range;
    }
}

// The filled lines of [begin, end) between two blocks with text (or an end of the text). The
// blocks without text there (rules, empty headings, items or fences) take them in order, the
// last one all that remain. With none, the lines right above the next block go with it (an
// empty first line of a quote or an item) and the others with the block before.
void fill_gap(const Lines &lines, int begin, int end, LineRange *before, LineRange *after,
              std::vector<LineRange *> textless)
{
    std::vector<int> filled;
    for (int line = begin; line < end; ++line) {
        if (!lines.blank(line))
            filled.push_back(line);
    }
    if (!textless.empty()) {
        // With no line left to them (a rule above took too many), they share the last line before.
        if (filled.empty() && before && before->last > before->first)
            filled.push_back(before->last--);
        const int fallback = before ? before->last : std::clamp(begin, 0, lines.count() - 1);
        for (std::size_t i = 0; i < textless.size(); ++i) {
            const int line = filled.empty() ? fallback : filled[std::min(i, filled.size() - 1)];
            *textless[i] = {line, line};
        }
        if (!filled.empty())
            textless.back()->last = std::max(textless.back()->first, filled.back());
        return;
    }
    int first_of_after = end;
    if (after) {
        while (first_of_after > begin && !lines.blank(first_of_after - 1))
            --first_of_after;
        after->first = first_of_after;
    }
    const auto rest_end = std::lower_bound(filled.begin(), filled.end(), first_of_after);
    if (rest_end == filled.begin())
        return;
    if (before)
        before->last = *(rest_end - 1);
    else if (after)
        after->first = filled.front();
}

} // namespace

void place_blocks_in_lines(std::string_view text, const std::vector<InsertedLine> &inserted,
                           const std::vector<BlockText> &seen, QList<BodyBlock> &blocks)
{
    const Lines lines(text);
    const WriterOffsets writer_offset(inserted);
    const std::size_t count = std::min(seen.size(), std::size_t(blocks.size()));
    std::vector<LineRange> ranges(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (seen[i].first != BlockText::NONE)
            ranges[i] = text_lines(seen[i], lines, writer_offset);
    }
    keep_in_order(ranges);
    LineRange *before = nullptr;
    std::vector<LineRange *> textless;
    for (std::size_t i = 0; i <= count; ++i) {
        LineRange *after = i < count ? &ranges[i] : nullptr;
        if (after && !after->known()) {
            textless.push_back(after);
            continue;
        }
        fill_gap(lines, before ? before->last + 1 : 0, after ? after->first : lines.count(), before, after,
                 std::exchange(textless, {}));
        before = after;
    }
    for (std::size_t i = 0; i < count; ++i) {
        blocks[qsizetype(i)].first_line = ranges[i].first;
        blocks[qsizetype(i)].last_line = ranges[i].last;
    }
}
