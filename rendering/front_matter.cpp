// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/front_matter.h"

#include <algorithm>

namespace {

constexpr std::size_t NOWHERE = std::string_view::npos;

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// A text of nothing but spaces and tabs gives an empty view, so callers test for a blank line with
// empty(). The result points into `text` and lives no longer than it.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == NOWHERE)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// One line of a text, from `begin` to its break (CR LF, CR or LF).
struct Line {
    std::string_view text;
    std::size_t next; // where the line after it begins, or NOWHERE after the last
};

Line line_at(std::string_view markdown, std::size_t begin)
{
    // Without a further break the search gives npos, which the minimum turns into the text's end.
    const std::size_t end = std::min(markdown.find_first_of("\r\n", begin), markdown.size());
    // A text that ends in a break still has an empty last line: for "a\n", `next` is 2, the text's
    // size, and only the call for that line gives NOWHERE.
    std::size_t next = end == markdown.size() ? NOWHERE : end + 1;
    // CR LF counts as one break: in "a\r\nb", `end` is 1 and `next` is 3.
    if (next != NOWHERE && markdown[end] == '\r' && end + 1 < markdown.size() && markdown[end + 1] == '\n')
        ++next;
    return {markdown.substr(begin, end - begin), next};
}

// The key of a line "key: value" or "key:", the colon followed by white space or nothing.
std::optional<std::pair<std::string_view, std::string_view>> key_and_value(std::string_view line)
{
    if (line.empty() || line[0] == '-' || line[0] == '#' || is_blank(line[0]))
        return std::nullopt;
    // A colon with other text right after it belongs to the key, so "a:b: c" gives the key "a:b"
    // and the value "c".
    for (std::size_t colon = line.find(':'); colon != NOWHERE; colon = line.find(':', colon + 1)) {
        if (colon + 1 < line.size() && !is_blank(line[colon + 1]))
            continue;
        const std::string_view key = trimmed(line.substr(0, colon));
        if (key.empty())
            return std::nullopt;
        return std::pair{key, trimmed(line.substr(colon + 1))};
    }
    return std::nullopt;
}

// A value as it reads: without the quotes around it.
std::string_view unquoted(std::string_view value)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

void append_escaped(std::string &out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

std::optional<FrontMatter> find_front_matter(std::string_view markdown)
{
    Line line = line_at(markdown, 0);
    // Trimming allows blanks after the dashes, and starts_with refuses blanks before them.
    if (trimmed(line.text) != "---" || !line.text.starts_with("---") || line.next == NOWHERE)
        return std::nullopt;
    FrontMatter front_matter;
    for (std::size_t begin = line.next; begin != NOWHERE; begin = line.next) {
        line = line_at(markdown, begin);
        const std::string_view text = line.text;
        if (trimmed(text) == "---" || trimmed(text) == "...") {
            // `text` is not empty here, since its trimmed form is a marker. An indented marker
            // rejects the whole front matter rather than joining a value.
            if (front_matter.entries.empty() || is_blank(text[0]))
                return std::nullopt;
            // The closing line's break stays outside: in "---\na: 1\n---\n" that line begins at 9
            // and `end` is 12.
            front_matter.end = begin + text.size();
            return front_matter;
        }
        // Only a '#' in the first column makes a comment; an indented one goes on to become part
        // of the value above.
        if (trimmed(text).empty() || text.starts_with('#'))
            continue;
        if (const auto entry = key_and_value(text)) {
            front_matter.entries.push_back({std::string(entry->first), std::string(unquoted(entry->second))});
            continue;
        }
        // A line of the last key's value: indented, or an item of its list.
        const bool under_key = is_blank(text[0]) || text.starts_with("- ") || text == "-";
        if (!under_key || front_matter.entries.empty())
            return std::nullopt;
        std::string &value = front_matter.entries.back().value;
        // "tags:" followed by "- a" and "  - b" gives "- a\n- b", with no break before the first
        // line.
        if (!value.empty())
            value += '\n';
        value += trimmed(text);
    }
    return std::nullopt;
}

void append_front_matter_table(std::string &out, const FrontMatter &front_matter)
{
    out += "<table>\n<thead>\n<tr>\n";
    for (const FrontMatter::Entry &entry : front_matter.entries) {
        out += "<th>";
        append_escaped(out, entry.key);
        out += "</th>\n";
    }
    out += "</tr>\n</thead>\n<tbody>\n<tr>\n";
    for (const FrontMatter::Entry &entry : front_matter.entries) {
        out += "<td>";
        std::string_view value = entry.value;
        // Each round cuts off the line it wrote, so the search starts at 0 again. The break
        // becomes a tag here because escaping would leave it a plain line feed.
        for (std::size_t at = value.find('\n'); at != NOWHERE; at = value.find('\n')) {
            append_escaped(out, value.substr(0, at));
            out += "<br />\n";
            value.remove_prefix(at + 1);
        }
        append_escaped(out, value);
        out += "</td>\n";
    }
    out += "</tr>\n</tbody>\n</table>\n";
}
