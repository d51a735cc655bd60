// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The YAML front matter that Jekyll, Hexo and Hugo posts begin with: a first line "---", lines
// of keys and values, and a closing "---" or "...". GitHub shows it as a table of its keys and
// values, never as a rule and a heading.
struct FrontMatter {
    struct Entry {
        std::string key;
        std::string value; // an inline value without its quotes, or the lines under the key
    };
    std::size_t end = 0;       // offset of the closing line's break, or the text's end
    std::vector<Entry> entries; // in the order of the text
};

// The front matter at the very start of `markdown`, or nothing: when its first line is no
// "---", when no closing line follows, or when a line between is none of a key ("title: 제주"
// or "tags:"), a value's indented or listed line under a key, a comment or a blank line.
std::optional<FrontMatter> find_front_matter(std::string_view markdown);

// The HTML of the front matter: a table with the keys as its header and the values under them.
void append_front_matter_table(std::string &out, const FrontMatter &front_matter);
