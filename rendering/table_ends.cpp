// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/table_ends.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

constexpr int CODE_INDENT = 4;
// Ending one table can turn the lines after it into another table, and each pass checks the
// ends put in by the pass before; a text needs more passes only when its tables hide in each
// other's code blocks.
constexpr int MAX_PASSES = 8;

// Block names that begin an HTML block (CommonMark's kind 6).
constexpr std::array<std::string_view, 62> BLOCK_TAGS = {
    "address", "article", "aside", "base", "basefont", "blockquote", "body", "caption", "center",
    "col", "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset",
    "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5",
    "h6", "head", "header", "hr", "html", "iframe", "legend", "li", "link", "main", "menu",
    "menuitem", "nav", "noframes", "ol", "optgroup", "option", "p", "param", "section", "source",
    "summary", "table", "tbody", "td", "tfoot", "th", "thead", "title", "tr", "track", "ul",
};

// Where md4c's tables stand in a text: the lines of each one's header and of its last row, and
// the number of its columns.
struct TableLines {
    std::size_t header;
    std::size_t last;
    unsigned columns;
};

// An empty line with the marks of the line it stands before, put in before `at` (an offset
// into the writer's text).
struct TableEnd {
    std::size_t at;
    std::string line;
};

bool is_alpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_alnum(char c)
{
    return is_alpha(c) || (c >= '0' && c <= '9');
}

bool is_space(char c)
{
    return c == ' ' || c == '\t';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view lower_case_prefix)
{
    if (text.size() < lower_case_prefix.size())
        return false;
    for (std::size_t i = 0; i < lower_case_prefix.size(); ++i) {
        if (lower(text[i]) != lower_case_prefix[i])
            return false;
    }
    return true;
}

// The end of the line that begins at `begin`: its line break, which is CR LF, CR or LF to md4c.
std::size_t line_end(std::string_view text, std::size_t begin)
{
    return std::min(text.find_first_of("\r\n", begin), text.size());
}

// Where the line after the one ending at `end` begins.
std::size_t next_line(std::string_view text, std::size_t end)
{
    return text.substr(end).starts_with("\r\n") ? end + 2 : end + 1;
}

std::vector<std::size_t> line_starts(std::string_view text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t end = line_end(text, 0); end < text.size(); end = line_end(text, starts.back()))
        starts.push_back(next_line(text, end));
    return starts;
}

std::string_view line_at(std::string_view text, const std::vector<std::size_t> &starts, std::size_t line)
{
    return text.substr(starts[line], line_end(text, starts[line]) - starts[line]);
}

// The lines of md4c's tables, from the text of their cells: each row is one line, and the
// header's is followed by the delimiter row. A table none of whose cells holds text is left out.
class TableFinder final {
public:
    static std::vector<TableLines> find(MdParseFunction parse, std::string_view text,
                                        const std::vector<std::size_t> &starts)
    {
        TableFinder finder(text, starts);
        MD_PARSER parser{};
        parser.flags = MD_DIALECT_GITHUB;
        parser.enter_block = [](MD_BLOCKTYPE type, void *detail, void *self) {
            static_cast<TableFinder *>(self)->enter_block(type, detail);
            return 0;
        };
        parser.leave_block = [](MD_BLOCKTYPE type, void *, void *self) {
            static_cast<TableFinder *>(self)->leave_block(type);
            return 0;
        };
        parser.enter_span = [](MD_SPANTYPE, void *, void *) { return 0; };
        parser.leave_span = [](MD_SPANTYPE, void *, void *) { return 0; };
        parser.text = [](MD_TEXTTYPE, const MD_CHAR *piece, MD_SIZE, void *self) {
            static_cast<TableFinder *>(self)->text(piece);
            return 0;
        };
        if (parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &finder) != 0)
            return {};
        return finder.tables;
    }

private:
    TableFinder(std::string_view text, const std::vector<std::size_t> &starts)
        : source(text)
        , starts(starts)
    {
    }

    void enter_block(MD_BLOCKTYPE type, const void *detail)
    {
        if (type == MD_BLOCK_TABLE) {
            row = -1;
            known_row.reset();
            columns = static_cast<const MD_BLOCK_TABLE_DETAIL *>(detail)->col_count;
        } else if (type == MD_BLOCK_TR) {
            ++row;
        }
    }

    void leave_block(MD_BLOCKTYPE type)
    {
        if (type != MD_BLOCK_TABLE || !known_row)
            return;
        const auto [known, line] = *known_row;
        const std::size_t header = known == 0 ? line : line - known - 1;
        // The delimiter row is the last when the header has no rows under it.
        const std::size_t last = header + 1 + std::max(row, 0);
        if (known <= line && last < starts.size())
            tables.push_back({header, last, columns});
        row = -1;
    }

    void text(const MD_CHAR *piece)
    {
        if (row < 0 || known_row || piece < source.data() || piece >= source.data() + source.size())
            return;
        const std::size_t offset = piece - source.data();
        const std::size_t line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
        known_row = {{static_cast<std::size_t>(row), line}};
    }

    std::string_view source;
    const std::vector<std::size_t> &starts;
    std::vector<TableLines> tables;
    int row = -1; // of the open table, counting the header as 0; -1 outside tables
    unsigned columns = 0; // of the open table
    std::optional<std::pair<std::size_t, std::size_t>> known_row; // a row and its line
};

// A line taken apart: the marks of its block quotes, its indentation in columns after them,
// and its content.
struct LineParts {
    std::string_view marks;
    int indent = 0;
    std::string_view content;
};

LineParts parts_of(std::string_view line)
{
    const std::size_t content_at = std::min(line.find_first_not_of(" \t>"), line.size());
    const std::size_t last_mark = line.substr(0, content_at).rfind('>');
    LineParts parts;
    parts.marks = last_mark == std::string_view::npos ? std::string_view() : line.substr(0, last_mark + 1);
    int column = 0;
    for (std::size_t i = 0; i < content_at; ++i) {
        column = line[i] == '\t' ? column + CODE_INDENT - column % CODE_INDENT : column + 1;
        if (i == last_mark)
            parts.indent = -column;
    }
    parts.indent += column;
    // One space after a quote's mark belongs to the mark.
    if (!parts.marks.empty() && parts.indent > 0)
        --parts.indent;
    parts.content = line.substr(content_at);
    return parts;
}

bool is_atx_heading(std::string_view content)
{
    const std::size_t hashes = std::min(content.find_first_not_of('#'), content.size());
    return hashes >= 1 && hashes <= 6 && (hashes == content.size() || is_space(content[hashes]));
}

bool is_fence(std::string_view content)
{
    if (content.empty() || (content[0] != '`' && content[0] != '~'))
        return false;
    const std::size_t run = std::min(content.find_first_not_of(content[0]), content.size());
    return run >= 3 && (content[0] == '~' || content.find('`', run) == std::string_view::npos);
}

// A tag name ends at white space, '>', "/>" or the end of the line.
bool tag_name_ends(std::string_view rest)
{
    return rest.empty() || is_space(rest[0]) || rest[0] == '>' || rest.starts_with("/>");
}

// A complete open or closing tag, as CommonMark defines them, followed by nothing but white space.
bool is_lone_complete_tag(std::string_view content)
{
    std::size_t at = 1;
    const bool closing = content.size() > at && content[at] == '/';
    at += closing ? 1 : 0;
    if (at >= content.size() || !is_alpha(content[at]))
        return false;
    while (at < content.size() && (is_alnum(content[at]) || content[at] == '-'))
        ++at;
    const auto skip_space = [&] {
        const std::size_t start = at;
        while (at < content.size() && (is_space(content[at])))
            ++at;
        return at > start;
    };
    while (!closing) {
        const bool spaced = skip_space();
        if (!spaced || at >= content.size()
            || !(is_alpha(content[at]) || content[at] == '_' || content[at] == ':'))
            break;
        while (at < content.size() && (is_alnum(content[at]) || std::strchr("_.:-", content[at])))
            ++at;
        const std::size_t before_value = at;
        skip_space();
        if (at < content.size() && content[at] == '=') {
            ++at;
            skip_space();
            if (at >= content.size())
                return false;
            if (content[at] == '"' || content[at] == '\'') {
                const std::size_t close = content.find(content[at], at + 1);
                if (close == std::string_view::npos)
                    return false;
                at = close + 1;
            } else {
                const std::size_t value_start = at;
                while (at < content.size() && !is_space(content[at]) && !std::strchr("\"'=<>`", content[at]))
                    ++at;
                if (at == value_start)
                    return false;
            }
        } else {
            at = before_value;
        }
    }
    skip_space();
    if (!closing && content.substr(at).starts_with('/'))
        ++at;
    if (at >= content.size() || content[at] != '>')
        return false;
    ++at;
    skip_space();
    return at == content.size();
}

bool is_html_block_start(std::string_view content)
{
    if (!content.starts_with('<'))
        return false;
    for (const std::string_view raw : {"script", "pre", "style", "textarea"}) {
        if (starts_with_ignoring_case(content.substr(1), raw) && tag_name_ends(content.substr(1 + raw.size())))
            return true;
    }
    if (content.starts_with("<!--") || content.starts_with("<?") || content.starts_with("<![CDATA[")
        || (content.size() > 2 && content[1] == '!' && is_alpha(content[2])))
        return true;
    const std::string_view name = content.substr(content.starts_with("</") ? 2 : 1);
    for (const std::string_view block : BLOCK_TAGS) {
        if (starts_with_ignoring_case(name, block) && tag_name_ends(name.substr(block.size())))
            return true;
    }
    return is_lone_complete_tag(content);
}

// Whether GitHub ends a table before this line, which md4c reads as the table's next row.
// `container_indent` is the indentation of the table's own lines.
bool ends_table(const LineParts &line, int container_indent)
{
    if (line.indent - container_indent >= CODE_INDENT)
        return true; // indented code
    const std::size_t last = line.content.find_last_not_of(" \t");
    if (line.content.substr(0, last + 1) == "|")
        return true; // no row: GitHub reads a lone '|' as text
    return is_atx_heading(line.content) || is_fence(line.content) || is_html_block_start(line.content);
}

// The first line of each table before which GitHub ends it, as an insertion into the text.
std::vector<TableEnd> missing_ends(std::string_view text, const std::vector<std::size_t> &starts,
                                   const std::vector<TableLines> &tables)
{
    std::vector<TableEnd> ends;
    for (const TableLines &table : tables) {
        int container_indent = parts_of(line_at(text, starts, table.header)).indent;
        for (std::size_t line = table.header + 1; line <= table.last; ++line) {
            const LineParts parts = parts_of(line_at(text, starts, line));
            if (line > table.header + 1 && ends_table(parts, container_indent)) {
                ends.push_back({starts[line], std::string(parts.marks) + '\n'});
                break;
            }
            container_indent = std::min(container_indent, parts.indent);
        }
    }
    return ends;
}

// The text with the ends put in.
std::string with_ends(std::string_view markdown, const std::vector<TableEnd> &ends)
{
    std::string text;
    text.reserve(markdown.size() + ends.size() * 8);
    std::size_t copied = 0;
    for (const TableEnd &end : ends) {
        text.append(markdown.substr(copied, end.at - copied));
        text.append(end.line);
        copied = end.at;
    }
    text.append(markdown.substr(copied));
    return text;
}

// Whether a line may be one before which GitHub ends a table that md4c keeps open: more lines
// than ends_table takes, told without knowing the table.
bool may_end_a_table(std::string_view line)
{
    const std::size_t content_at = std::min(line.find_first_not_of(" \t>"), line.size());
    const std::string_view prefix = line.substr(0, content_at);
    const std::string_view content = line.substr(content_at);
    return prefix.find("    ") != std::string_view::npos || prefix.find('\t') != std::string_view::npos
           || content.starts_with('#') || content.starts_with('`') || content.starts_with('~')
           || content.starts_with('<') || content.find_first_not_of("| \t") == std::string_view::npos;
}

bool is_escaped(std::string_view text, std::size_t at)
{
    std::size_t backslashes = 0;
    while (backslashes < at && text[at - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// The cells of a row as GitHub counts them: split at each '|' that no backslash escapes (also
// inside code), a '|' at either end of the row opening or closing it.
std::size_t cell_count(std::string_view row)
{
    const std::size_t first = row.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return 1;
    row = row.substr(first, row.find_last_not_of(" \t") + 1 - first);
    if (row.starts_with('|'))
        row.remove_prefix(1);
    if (row.ends_with('|') && !is_escaped(row, row.size() - 1))
        row.remove_suffix(1);
    std::size_t cells = 1;
    for (std::size_t at = row.find('|'); at != std::string_view::npos; at = row.find('|', at + 1))
        cells += is_escaped(row, at) ? 0 : 1;
    return cells;
}

// A line of '|', '-', ':' and spaces with a '|' and a '-', after the marks of its quotes.
bool may_be_delimiter_row(std::string_view line)
{
    return line.find('|') != std::string_view::npos && line.find('-') != std::string_view::npos
           && line.find_first_not_of(" \t|:->") == std::string_view::npos;
}

// The content of a table's header line: after the marks of its quotes and, when the table's
// lines are indented under it, the marker of the list item that the header line begins.
std::string_view header_row(std::string_view header_line, std::string_view delimiter_line)
{
    const LineParts header = parts_of(header_line);
    std::string_view row = header.content;
    std::size_t marker = 0;
    if (row.starts_with('-') || row.starts_with('+') || row.starts_with('*')) {
        marker = 1;
    } else {
        while (marker < row.size() && marker < 9 && row[marker] >= '0' && row[marker] <= '9')
            ++marker;
        marker = marker > 0 && marker < row.size() && (row[marker] == '.' || row[marker] == ')') ? marker + 1 : 0;
    }
    if (marker == 0 || marker >= row.size() || !is_space(row[marker]))
        return row;
    const std::size_t content = std::min(row.find_first_not_of(" \t", marker), row.size());
    if (parts_of(delimiter_line).indent < header.indent + int(content))
        return row;
    return row.substr(content);
}

// Where md4c makes a table of a header row whose cells are not as many as the delimiter row's,
// GitHub reads the lines as text. A backslash before the delimiter row (which holds nothing but
// punctuation, and so shows the same escaped) keeps md4c from reading a table there.
std::vector<TableEnd> escapes_of_rows_read_as_text(MdParseFunction parse, std::string_view text)
{
    const std::vector<std::size_t> starts = line_starts(text);
    std::vector<TableEnd> escapes;
    for (const TableLines &table : TableFinder::find(parse, text, starts)) {
        const std::string_view delimiter_line = line_at(text, starts, table.header + 1);
        const std::string_view delimiter_row = parts_of(delimiter_line).content;
        const std::size_t header_cells = cell_count(header_row(line_at(text, starts, table.header), delimiter_line));
        if (header_cells != cell_count(delimiter_row))
            escapes.push_back({starts[table.header + 1] + (delimiter_row.data() - delimiter_line.data()), "\\"});
    }
    return escapes;
}

// A cheap first look, which spares the parses for almost every text: md4c's tables stand under
// a delimiter row of '|', '-', ':' and spaces with a '|' in it or in the line before, and run
// to the next blank line; only a text with such a line under one may need an end, and only one
// whose delimiter row has other cells than the line above may need an escape.
struct FirstLook {
    bool may_need_an_end = false;
    bool may_need_an_escape = false;
};

FirstLook first_look(std::string_view markdown)
{
    FirstLook look;
    bool under_delimiter_row = false;
    std::string_view previous;
    bool previous_has_bar = false;
    for (std::size_t begin = 0; begin <= markdown.size();) {
        const std::size_t end = line_end(markdown, begin);
        const std::string_view line = markdown.substr(begin, end - begin);
        const bool has_bar = line.find('|') != std::string_view::npos;
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            under_delimiter_row = false;
        } else if (under_delimiter_row && may_end_a_table(line)) {
            look.may_need_an_end = true;
        } else if (line.find('-') != std::string_view::npos
                   && line.find_first_not_of(" \t|:->") == std::string_view::npos && (has_bar || previous_has_bar)) {
            under_delimiter_row = true;
            if (may_be_delimiter_row(line)
                && cell_count(parts_of(line).content) != cell_count(header_row(previous, line)))
                look.may_need_an_escape = true;
        }
        if (look.may_need_an_end && look.may_need_an_escape)
            break;
        previous = line;
        previous_has_bar = has_bar;
        begin = next_line(markdown, end);
    }
    return look;
}

// The ends that `markdown`'s tables need, at offsets into it.
std::vector<TableEnd> table_ends(MdParseFunction parse, std::string_view markdown)
{
    std::vector<TableEnd> ends;
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        const std::string text = with_ends(markdown, ends);
        const std::vector<std::size_t> starts = line_starts(text);
        const std::vector<TableLines> tables = TableFinder::find(parse, text, starts);
        // An end put in by an earlier pass holds when the line before it still is a table's last
        // row; where one does not, it and all after it are dropped and looked for again.
        std::vector<std::size_t> lines_after_tables;
        for (const TableLines &table : tables)
            lines_after_tables.push_back(table.last + 1);
        std::size_t shift = 0;
        auto wrong = ends.begin();
        for (; wrong != ends.end(); ++wrong) {
            const std::size_t line = std::lower_bound(starts.begin(), starts.end(), wrong->at + shift) - starts.begin();
            if (!std::binary_search(lines_after_tables.begin(), lines_after_tables.end(), line))
                break;
            shift += wrong->line.size();
        }
        if (wrong != ends.end()) {
            ends.erase(wrong, ends.end());
            continue;
        }
        std::vector<TableEnd> found = missing_ends(text, starts, tables);
        if (found.empty())
            break;
        // Back to offsets in the writer's text; both lists are in the order of the text.
        std::size_t earlier = 0;
        std::size_t inserted_before = 0;
        for (TableEnd &end : found) {
            while (earlier < ends.size() && ends[earlier].at + inserted_before < end.at)
                inserted_before += ends[earlier++].line.size();
            end.at -= inserted_before;
        }
        ends.insert(ends.end(), found.begin(), found.end());
        std::sort(ends.begin(), ends.end(), [](const TableEnd &a, const TableEnd &b) { return a.at < b.at; });
    }
    return ends;
}

} // namespace

std::optional<TablesEnded> end_tables_as_github_does(MdParseFunction parse, std::string_view markdown)
{
    const FirstLook look = first_look(markdown);
    std::vector<TableEnd> insertions;
    if (look.may_need_an_escape)
        insertions = escapes_of_rows_read_as_text(parse, markdown);
    if (look.may_need_an_end) {
        std::vector<TableEnd> ends = table_ends(parse, with_ends(markdown, insertions));
        // Back to offsets in the writer's text; both lists are in the order of the text.
        std::size_t earlier = 0;
        std::size_t inserted_before = 0;
        for (TableEnd &end : ends) {
            while (earlier < insertions.size() && insertions[earlier].at + inserted_before < end.at)
                inserted_before += insertions[earlier++].line.size();
            end.at -= inserted_before;
        }
        insertions.insert(insertions.end(), ends.begin(), ends.end());
        std::stable_sort(insertions.begin(), insertions.end(),
                         [](const TableEnd &a, const TableEnd &b) { return a.at < b.at; });
    }
    if (insertions.empty())
        return std::nullopt;
    TablesEnded result{with_ends(markdown, insertions), {}};
    for (const TableEnd &insertion : insertions)
        result.inserted.push_back({insertion.at, insertion.line.size()});
    return result;
}
