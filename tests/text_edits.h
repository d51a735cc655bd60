// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/changed_blocks.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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
