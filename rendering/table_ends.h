// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_renderer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A line, or a backslash, put into the text that md4c reads; `at` is its offset in the writer's
// text.
struct InsertedLine {
    std::size_t at;
    std::size_t size;
};

// The text that md4c reads in place of a document's, and what is put into it.
struct TablesEnded {
    std::string text;
    std::vector<InsertedLine> inserted; // in the order of the text
};

// md4c 0.4.8 keeps a table open across the lines that follow a row directly and begin another
// block (an ATX heading, a fence, an HTML block, indented code) or are no row (a lone '|');
// GitHub ends the table there. This puts an empty line, with the containers' marks, before each
// such line, so that md4c ends the table where GitHub does. Where the header row has more or
// fewer cells than the delimiter row under it, GitHub reads no table but text, and this puts a
// backslash before the delimiter row, which holds only punctuation and so reads the same escaped.
// Every other character stays where it was, the `inserted` pieces aside. Nothing when the text's
// tables are all GitHub's and end where GitHub ends them.
std::optional<TablesEnded> end_tables_as_github_does(MdParseFunction parse, std::string_view markdown);
