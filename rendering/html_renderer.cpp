// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/html_renderer.h"

#include "rendering/autolinks.h"
#include "rendering/block_lines.h"
#include "rendering/front_matter.h"
#include "rendering/html_entities.h"
#include "rendering/raw_html_filter.h"
#include "rendering/table_ends.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

// md4c's own autolinks differ from GitHub's; the renderer finds GitHub's in the text.
constexpr unsigned MARKDOWN_FLAGS = MD_DIALECT_GITHUB & ~unsigned(MD_FLAG_PERMISSIVEAUTOLINKS);
constexpr int PARSE_ABORTED = 1;
constexpr char32_t REPLACEMENT_CODE_POINT = 0xFFFD;
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// The bytes a URL keeps as they are; '&' and '\'' are written as character references and
// every other byte is percent-encoded, as the CommonMark reference renderer does.
constexpr std::array<bool, 256> URL_SAFE = [] {
    std::array<bool, 256> safe{};
    for (const char c : std::string_view("-_.+!*(),%#@?=;:/$~"))
        safe[static_cast<unsigned char>(c)] = true;
    for (unsigned char c = '0'; c <= '9'; ++c)
        safe[c] = true;
    for (unsigned char c = 'a'; c <= 'z'; ++c) {
        safe[c] = true;
        safe[c - 'a' + 'A'] = true;
    }
    return safe;
}();

constexpr std::array<bool, 256> HTML_SPECIAL = [] {
    std::array<bool, 256> special{};
    for (const char c : std::string_view("&<>\""))
        special[static_cast<unsigned char>(c)] = true;
    return special;
}();

enum class Escaping { Html, Url };

// The renderer's output string. It stands at its full capacity while md4c runs and is cut to
// the written length at the end, so that an append is a bounds test and a copy rather than a
// call into the standard library for each of the many small pieces.
class HtmlOutput final {
public:
    // `html` keeps its memory from an earlier use unless it is shared; `expected_size` is room
    // enough for most texts.
    HtmlOutput(QByteArray &html, std::size_t expected_size)
        : html(html)
    {
        html.resize(0); // nothing to copy into a larger block
        if (std::size_t(html.capacity()) < expected_size)
            html.reserve(qsizetype(expected_size));
        resize(std::size_t(html.capacity()));
    }

    HtmlOutput &operator+=(std::string_view text)
    {
        if (text.size() > capacity - length)
            grow(text.size());
        std::char_traits<char>::copy(data + length, text.data(), text.size());
        length += text.size();
        return *this;
    }

    HtmlOutput &operator+=(char c)
    {
        if (length == capacity)
            grow(1);
        data[length++] = c;
        return *this;
    }

    // Appends `text` when it holds no byte that HTML escapes; false, with nothing appended,
    // when it does.
    bool append_unless_html_special(std::string_view text);

    std::size_t size() const { return length; }
    bool empty() const { return length == 0; }
    char back() const { return data[length - 1]; }
    void pop_back() { --length; }
    void finish() { html.resize(qsizetype(length)); }

private:
    // Defined outside the class, so not implicitly inline, which keeps them out of line: inlined
    // into every append, they made each of md4c's callbacks slower, though they hardly ever run.
    void grow(std::size_t needed);
    void resize(std::size_t size);

    QByteArray &html;
    char *data = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
};

void HtmlOutput::grow(std::size_t needed)
{
    resize(std::max(2 * capacity, length + needed));
}

void HtmlOutput::resize(std::size_t size)
{
    html.resize(qsizetype(size)); // a QByteArray grows without filling
    data = html.data();
    capacity = size;
}

std::string_view html_escape(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

constexpr std::size_t BLOCK_SIZE = 16;
using Block = std::array<unsigned char, BLOCK_SIZE>;

// Whether a byte of the block is '&', '<', '>' or '"' ('"' and '&' differ only in bit 2, '<'
// and '>' only in bit 1). A loop over a block of fixed size, which compilers turn into a few
// vector instructions.
bool has_html_special(const Block &bytes)
{
    Block special;
    for (std::size_t i = 0; i < BLOCK_SIZE; ++i)
        special[i] = (bytes[i] | 0x04) == '&' || (bytes[i] | 0x02) == '>';
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, special.data(), sizeof low);
    std::memcpy(&high, special.data() + sizeof low, sizeof high);
    return (low | high) != 0;
}

bool has_html_special(std::uint64_t first, std::uint64_t second)
{
    Block bytes;
    std::memcpy(bytes.data(), &first, sizeof first);
    std::memcpy(bytes.data() + sizeof first, &second, sizeof second);
    return has_html_special(bytes);
}

// Copies the bytes of one Unit at `at` and gives them back as one.
template <typename Unit>
Unit copy_unit(char *to, const char *from, std::size_t at)
{
    Unit unit;
    std::memcpy(&unit, from + at, sizeof unit);
    std::memcpy(to + at, &unit, sizeof unit);
    return unit;
}

// Copies `size` bytes and tells whether none of them is special to HTML. Every piece of text
// goes through here, most are short and few hold a special byte: the bytes are tested as they
// are copied, with no early exit, in blocks whose last one overlaps the one before; a shorter
// text goes as two overlapping words, or as halves or single bytes padded with zero, which is
// not special. Measured, this is faster than a test followed by memcpy, and several times
// faster than a loop over the bytes.
bool copy_unless_html_special(char *to, const char *from, std::size_t size)
{
    constexpr std::size_t WORD_SIZE = sizeof(std::uint64_t);
    constexpr std::size_t HALF_SIZE = sizeof(std::uint32_t);
    if (size >= BLOCK_SIZE) {
        bool special = has_html_special(copy_unit<Block>(to, from, size - BLOCK_SIZE));
        for (std::size_t at = 0; at + BLOCK_SIZE < size; at += BLOCK_SIZE)
            special |= has_html_special(copy_unit<Block>(to, from, at));
        return !special;
    }
    if (size >= WORD_SIZE)
        return !has_html_special(copy_unit<std::uint64_t>(to, from, 0),
                                 copy_unit<std::uint64_t>(to, from, size - WORD_SIZE));
    std::uint64_t word = 0;
    if (size >= HALF_SIZE) {
        word = copy_unit<std::uint32_t>(to, from, 0)
               | std::uint64_t(copy_unit<std::uint32_t>(to, from, size - HALF_SIZE)) << 32;
    } else if (size > 0) {
        word = copy_unit<std::uint8_t>(to, from, 0)
               | std::uint64_t(copy_unit<std::uint8_t>(to, from, size / 2)) << 8
               | std::uint64_t(copy_unit<std::uint8_t>(to, from, size - 1)) << 16;
    }
    return !has_html_special(word, 0);
}

inline bool HtmlOutput::append_unless_html_special(std::string_view text)
{
    if (text.size() > capacity - length)
        grow(text.size());
    if (!copy_unless_html_special(data + length, text.data(), text.size()))
        return false;
    length += text.size();
    return true;
}

void append_html_escaped_bytewise(HtmlOutput &out, std::string_view text)
{
    std::size_t plain_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!HTML_SPECIAL[static_cast<unsigned char>(text[i])])
            continue;
        out += text.substr(plain_start, i - plain_start);
        out += html_escape(text[i]);
        plain_start = i + 1;
    }
    out += text.substr(plain_start);
}

// The path of every piece of text: inline, and the rare text with a special byte escaped out
// of line.
inline void append_html_escaped(HtmlOutput &out, std::string_view text)
{
    if (!out.append_unless_html_special(text))
        append_html_escaped_bytewise(out, text);
}

void append_url_escaped(HtmlOutput &out, std::string_view text)
{
    constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
    std::size_t safe_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (URL_SAFE[byte])
            continue;
        out += text.substr(safe_start, i - safe_start);
        safe_start = i + 1;
        if (byte == '&') {
            out += "&amp;";
        } else if (byte == '\'') {
            out += "&#x27;";
        } else {
            out += '%';
            out += HEX_DIGITS[byte >> 4];
            out += HEX_DIGITS[byte & 0xF];
        }
    }
    out += text.substr(safe_start);
}

void append_escaped(HtmlOutput &out, std::string_view text, Escaping escaping)
{
    if (escaping == Escaping::Url)
        append_url_escaped(out, text);
    else
        append_html_escaped(out, text);
}

// Zero, surrogates and values beyond U+10FFFF become the replacement character.
std::string utf8_of(char32_t code_point)
{
    if (code_point == 0 || (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
        code_point = REPLACEMENT_CODE_POINT;
    std::string utf8;
    if (code_point < 0x80) {
        utf8 += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code_point >> 6));
        utf8 += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (code_point >> 12));
        utf8 += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (code_point >> 18));
        utf8 += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return utf8;
}

// The code point of a numeric reference given without "&#" and ";": "x1F", "X1F" or "31".
char32_t numeric_code_point(std::string_view reference)
{
    const bool hexadecimal = reference.starts_with('x') || reference.starts_with('X');
    const std::string_view digits = reference.substr(hexadecimal ? 1 : 0);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              hexadecimal ? 16 : 10);
    return error == std::errc() && end == digits.data() + digits.size() ? value
                                                                        : REPLACEMENT_CODE_POINT;
}

// The characters of a reference as md4c hands it over: "&name;", "&#digits;" or "&#xdigits;";
// a name HTML does not define stays as written.
std::string entity_text(std::string_view entity)
{
    const std::string_view reference = entity.substr(1, entity.size() - 2);
    if (reference.starts_with('#'))
        return utf8_of(numeric_code_point(reference.substr(1)));
    const std::string_view characters = html_entity_text(reference);
    return std::string(characters.empty() ? entity : characters);
}

// An attribute's text with its references translated.
std::string attribute_text(const MD_ATTRIBUTE &attribute)
{
    std::string text;
    for (std::size_t i = 0; attribute.size > 0 && attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET begin = attribute.substr_offsets[i];
        const std::string_view part(attribute.text + begin, attribute.substr_offsets[i + 1] - begin);
        if (attribute.substr_types[i] == MD_TEXT_ENTITY)
            text += entity_text(part);
        else
            text += part;
    }
    return text;
}

// md4c reports a NUL in code and raw HTML twice, and one in a code span not at all. CommonMark
// replaces NUL with U+FFFD before parsing, as its reference parser does on reading; md4c then
// never reports a NUL of its own.
std::string with_nul_replaced(std::string_view markdown)
{
    std::string replaced;
    replaced.reserve(markdown.size() + 2 * std::count(markdown.begin(), markdown.end(), '\0'));
    for (const char c : markdown) {
        if (c == '\0')
            replaced += REPLACEMENT_CHARACTER;
        else
            replaced += c;
    }
    return replaced;
}

// Exceptions must not cross md4c's C frames: a failed allocation aborts the parse instead.
template <typename Step>
int guarded(Step step) noexcept
{
    try {
        step();
        return 0;
    } catch (const std::bad_alloc &) {
        return PARSE_ABORTED;
    }
}

// Writes the HTML of md4c's callbacks. The form is that of the CommonMark reference renderer,
// except that every soft line break is written as a hard one.
class HtmlRenderer final {
public:
    static bool render(MdParseFunction parse, std::string_view markdown, HtmlBody &body);

private:
    HtmlRenderer(HtmlBody &body, std::string_view markdown);

    // The front matter's table, the first top-level block, on the lines it stands on.
    void write_front_matter(const FrontMatter &front_matter);
    void enter_block(MD_BLOCKTYPE type, const void *detail);
    void leave_block(MD_BLOCKTYPE type, const void *detail);
    void enter_span(MD_SPANTYPE type, const void *detail);
    void leave_span(MD_SPANTYPE type, const void *detail);
    void text(MD_TEXTTYPE type, std::string_view text);

    void open_ordered_list(const MD_BLOCK_OL_DETAIL &list);
    void open_list_item(const MD_BLOCK_LI_DETAIL &item);
    void write_checkbox();
    // Called before everything an item holds.
    void flush_checkbox()
    {
        if (checkbox != Checkbox::None)
            write_checkbox();
    }
    void open_code_block(const MD_BLOCK_CODE_DETAIL &code);
    void open_cell(std::string_view tag, MD_ALIGN align);
    void write_heading_tag(std::string_view opening, const MD_BLOCK_H_DETAIL &heading);
    void open_link(const MD_SPAN_A_DETAIL &link);
    void open_image(const MD_SPAN_IMG_DETAIL &image);
    void close_image(const MD_SPAN_IMG_DETAIL &image);
    void write_attribute(const MD_ATTRIBUTE &attribute, Escaping escaping);
    void write_url(const MD_ATTRIBUTE &url, UrlUse use);
    void write_entity(std::string_view entity, Escaping escaping);
    void write_plain_text(std::string_view text);
    void write_autolinked_text(std::string_view text, bool line_start);
    static bool begins_html_block(std::string_view html);
    void open_paragraph(bool raw_html_block);
    void note_raw_anchor(std::string_view html);
    void write_code_text(std::string_view text);
    void trim_line_end();
    void start_line();
    // Called before everything that is not raw HTML, and so kept to one test when none waits.
    void flush_raw_html()
    {
        if (!raw_html.empty())
            write_raw_html();
    }
    void write_raw_html();
    void end_top_level_block();
    bool note_text(const char *text, std::size_t size);
    void note_code_block(const MD_BLOCK_CODE_DETAIL &code);
    void note_leaf_end(MD_BLOCKTYPE type, const void *detail);
    void note_table_row();

    HtmlOutput html;
    QList<BodyBlock> &blocks;
    // The document is at depth 1 and its own blocks at depth 2.
    int block_depth = 0;
    bool block_has_raw_html = false;
    // Raw HTML arrives in pieces split at line ends; the filter sees a whole run at once.
    std::string raw_html;
    std::string filtered_html;
    // Inside an image only the text of its description is written, into the alt attribute.
    int image_depth = 0;
    // The paragraph being written: its <p> not yet written, written, or none for raw HTML.
    enum class Paragraph { None, Pending, Open, RawHtml } paragraph = Paragraph::None;
    // The checkbox of a task-list item not yet written.
    enum class Checkbox { None, Unchecked, Checked } checkbox = Checkbox::None;
    // In a table's cell, "\|" in a code span stands for '|'.
    bool in_table_cell = false;
    // Text is autolinked outside links, those of the document's raw HTML too.
    int link_depth = 0;
    // The links written and not yet closed: md4c may leave a link that began in an image's
    // description after the image, which wrote no link.
    int open_links = 0;
    bool in_raw_anchor = false;
    // The next text begins a line of its leaf block, as www. links may.
    bool at_line_start = false;
    // md4c leaves tabs where CommonMark strips white space: after the '#' of a heading and at
    // the end of a line. These mark the heading's start and the last piece of plain text.
    std::size_t heading_content_start = std::string::npos;
    std::size_t plain_text_start = std::string::npos;
    std::size_t plain_text_end = std::string::npos;
    // Where the text of each top-level block lies in what md4c reads; md4c hands over pointers
    // into it for all text but the line breaks and indents it makes up itself.
    std::string_view markdown;
    std::vector<BlockText> block_texts;
    // In a table: its lines, and the line of the row being written (the header's is 0, the
    // delimiter row's 1); -1 outside one.
    int table_lines = 0;
    int table_row_line = -1;
};

bool HtmlRenderer::render(MdParseFunction parse, std::string_view markdown, HtmlBody &body)
{
    std::string replaced;
    if (markdown.find('\0') != std::string_view::npos) {
        replaced = with_nul_replaced(markdown);
        markdown = replaced;
    }
    if (markdown.size() > std::numeric_limits<MD_SIZE>::max())
        return false;
    const std::string_view writer_text = markdown; // its lines are the writer's, NUL or not
    // md4c reads the front matter's lines as blank ones, which keeps every offset in place.
    const std::optional<FrontMatter> front_matter = find_front_matter(markdown);
    std::string without_front_matter;
    if (front_matter) {
        without_front_matter = markdown;
        std::replace_if(without_front_matter.begin(), without_front_matter.begin() + front_matter->end,
                        [](char c) { return c != '\r' && c != '\n'; }, ' ');
        markdown = without_front_matter;
    }
    const std::optional<TablesEnded> tables_ended = end_tables_as_github_does(parse, markdown);
    if (tables_ended)
        markdown = tables_ended->text;
    if (markdown.size() > std::numeric_limits<MD_SIZE>::max())
        return false;
    HtmlRenderer renderer(body, markdown);
    if (front_matter)
        renderer.write_front_matter(*front_matter);
    MD_PARSER parser{};
    parser.flags = MARKDOWN_FLAGS;
    parser.enter_block = [](MD_BLOCKTYPE type, void *detail, void *self) {
        return guarded([&] { static_cast<HtmlRenderer *>(self)->enter_block(type, detail); });
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void *detail, void *self) {
        return guarded([&] { static_cast<HtmlRenderer *>(self)->leave_block(type, detail); });
    };
    parser.enter_span = [](MD_SPANTYPE type, void *detail, void *self) {
        return guarded([&] { static_cast<HtmlRenderer *>(self)->enter_span(type, detail); });
    };
    parser.leave_span = [](MD_SPANTYPE type, void *detail, void *self) {
        return guarded([&] { static_cast<HtmlRenderer *>(self)->leave_span(type, detail); });
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self) {
        return guarded([&] { static_cast<HtmlRenderer *>(self)->text(type, {text, size}); });
    };
    const bool parsed =
        parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &renderer) == 0;
    renderer.html.finish();
    if (parsed) {
        place_blocks_in_lines(writer_text, tables_ended ? tables_ended->inserted : std::vector<InsertedLine>(),
                              renderer.block_texts, body.blocks);
    }
    return parsed;
}

// A buffer used before keeps its memory: warm pages cost far less than the page faults of a
// fresh one of several megabytes.
HtmlRenderer::HtmlRenderer(HtmlBody &body, std::string_view markdown)
    : html(body.html, 2 * markdown.size())
    , blocks(body.blocks)
    , markdown(markdown)
{
    blocks.clear();
}

void HtmlRenderer::write_front_matter(const FrontMatter &front_matter)
{
    std::string table;
    append_front_matter_table(table, front_matter);
    html += table;
    blocks.append({qsizetype(html.size()), false});
    BlockText &text = block_texts.emplace_back();
    text.first = 0;
    text.last = front_matter.end - 1;
}

void HtmlRenderer::enter_block(MD_BLOCKTYPE type, const void *detail)
{
    flush_raw_html();
    trim_line_end();
    if (type != MD_BLOCK_P)
        flush_checkbox();
    start_line();
    if (++block_depth == 2)
        block_texts.emplace_back();
    switch (type) {
    case MD_BLOCK_DOC:
    case MD_BLOCK_HTML:
        break;
    case MD_BLOCK_QUOTE:
        html += "<blockquote>\n";
        break;
    case MD_BLOCK_UL:
        html += "<ul>\n";
        break;
    case MD_BLOCK_OL:
        open_ordered_list(*static_cast<const MD_BLOCK_OL_DETAIL *>(detail));
        break;
    case MD_BLOCK_LI:
        open_list_item(*static_cast<const MD_BLOCK_LI_DETAIL *>(detail));
        at_line_start = true; // a tight item's text stands in no paragraph
        break;
    case MD_BLOCK_HR:
        html += "<hr />\n";
        break;
    case MD_BLOCK_H:
        write_heading_tag("<h", *static_cast<const MD_BLOCK_H_DETAIL *>(detail));
        heading_content_start = html.size();
        at_line_start = true;
        break;
    case MD_BLOCK_CODE:
        note_code_block(*static_cast<const MD_BLOCK_CODE_DETAIL *>(detail));
        open_code_block(*static_cast<const MD_BLOCK_CODE_DETAIL *>(detail));
        break;
    case MD_BLOCK_P:
        paragraph = Paragraph::Pending;
        at_line_start = true;
        break;
    case MD_BLOCK_TABLE:
        table_lines = int(static_cast<const MD_BLOCK_TABLE_DETAIL *>(detail)->head_row_count
                          + 1 + static_cast<const MD_BLOCK_TABLE_DETAIL *>(detail)->body_row_count);
        html += "<table>\n";
        break;
    case MD_BLOCK_THEAD:
        html += "<thead>\n";
        break;
    case MD_BLOCK_TBODY:
        html += "<tbody>\n";
        break;
    case MD_BLOCK_TR:
        note_table_row();
        html += "<tr>\n";
        break;
    case MD_BLOCK_TH:
        open_cell("<th", static_cast<const MD_BLOCK_TD_DETAIL *>(detail)->align);
        in_table_cell = true;
        at_line_start = true;
        break;
    case MD_BLOCK_TD:
        open_cell("<td", static_cast<const MD_BLOCK_TD_DETAIL *>(detail)->align);
        in_table_cell = true;
        at_line_start = true;
        break;
    }
}

void HtmlRenderer::leave_block(MD_BLOCKTYPE type, const void *detail)
{
    open_paragraph(false);
    flush_raw_html();
    flush_checkbox();
    trim_line_end();
    switch (type) {
    case MD_BLOCK_DOC:
    case MD_BLOCK_HR:
        break;
    case MD_BLOCK_HTML:
        start_line();
        break;
    case MD_BLOCK_QUOTE:
        start_line();
        html += "</blockquote>\n";
        break;
    case MD_BLOCK_UL:
        html += "</ul>\n";
        break;
    case MD_BLOCK_OL:
        html += "</ol>\n";
        break;
    case MD_BLOCK_LI:
        html += "</li>\n";
        break;
    case MD_BLOCK_H:
        write_heading_tag("</h", *static_cast<const MD_BLOCK_H_DETAIL *>(detail));
        html += '\n';
        heading_content_start = std::string::npos;
        break;
    case MD_BLOCK_CODE:
        html += "</code></pre>\n";
        break;
    case MD_BLOCK_P:
        html += paragraph == Paragraph::RawHtml ? "\n" : "</p>\n";
        paragraph = Paragraph::None;
        break;
    case MD_BLOCK_TABLE:
        html += "</table>\n";
        break;
    case MD_BLOCK_THEAD:
        html += "</thead>\n";
        break;
    case MD_BLOCK_TBODY:
        html += "</tbody>\n";
        break;
    case MD_BLOCK_TR:
        html += "</tr>\n";
        break;
    case MD_BLOCK_TH:
        html += "</th>\n";
        in_table_cell = false;
        break;
    case MD_BLOCK_TD:
        html += "</td>\n";
        in_table_cell = false;
        break;
    }
    in_raw_anchor = false; // a leaf's raw HTML reaches no other block
    note_leaf_end(type, detail);
    if (--block_depth == 1)
        end_top_level_block();
}

void HtmlRenderer::enter_span(MD_SPANTYPE type, const void *detail)
{
    flush_raw_html();
    open_paragraph(false);
    flush_checkbox();
    at_line_start = false;
    if (type == MD_SPAN_A)
        ++link_depth;
    if (image_depth > 0) {
        if (type == MD_SPAN_IMG)
            ++image_depth;
        return;
    }
    switch (type) {
    case MD_SPAN_EM:
        html += "<em>";
        break;
    case MD_SPAN_STRONG:
        html += "<strong>";
        break;
    case MD_SPAN_A:
        open_link(*static_cast<const MD_SPAN_A_DETAIL *>(detail));
        ++open_links;
        break;
    case MD_SPAN_IMG:
        open_image(*static_cast<const MD_SPAN_IMG_DETAIL *>(detail));
        break;
    case MD_SPAN_CODE:
        html += "<code>";
        break;
    case MD_SPAN_DEL:
        html += "<del>";
        break;
    default: // underline, LaTeX and wiki links are not part of GitHub's dialect
        break;
    }
}

void HtmlRenderer::leave_span(MD_SPANTYPE type, const void *detail)
{
    flush_raw_html();
    if (type == MD_SPAN_A)
        --link_depth;
    if (image_depth > 0) {
        if (type == MD_SPAN_IMG && --image_depth == 0)
            close_image(*static_cast<const MD_SPAN_IMG_DETAIL *>(detail));
        return;
    }
    switch (type) {
    case MD_SPAN_EM:
        html += "</em>";
        break;
    case MD_SPAN_STRONG:
        html += "</strong>";
        break;
    case MD_SPAN_A:
        if (open_links > 0) {
            html += "</a>";
            --open_links;
        }
        break;
    case MD_SPAN_CODE:
        html += "</code>";
        break;
    case MD_SPAN_DEL:
        html += "</del>";
        break;
    default:
        break;
    }
}

void HtmlRenderer::text(MD_TEXTTYPE type, std::string_view text)
{
    note_text(text.data(), text.size());
    open_paragraph(type == MD_TEXT_HTML && begins_html_block(text));
    flush_checkbox();
    const bool line_start = std::exchange(at_line_start, false);
    if (type == MD_TEXT_HTML && image_depth == 0) {
        raw_html += text;
        block_has_raw_html = true;
        note_raw_anchor(text);
        return;
    }
    flush_raw_html();
    switch (type) {
    case MD_TEXT_BR:
    case MD_TEXT_SOFTBR:
        trim_line_end();
        html += image_depth > 0 ? " " : paragraph == Paragraph::RawHtml ? "\n" : "<br />\n";
        at_line_start = true;
        break;
    case MD_TEXT_ENTITY:
        write_entity(text, Escaping::Html);
        break;
    case MD_TEXT_NORMAL:
        if (link_depth > 0 || image_depth > 0 || in_raw_anchor || !may_hold_autolink(text))
            write_plain_text(text);
        else
            write_autolinked_text(text, line_start);
        break;
    case MD_TEXT_CODE:
        write_code_text(text);
        break;
    default: // raw HTML inside an image's description
        append_html_escaped(html, text);
        break;
    }
}

// GitHub reads a table's rows before their inlines, and so a "\|" in a cell as its '|',
// also in code; md4c leaves the backslash in code.
void HtmlRenderer::write_code_text(std::string_view text)
{
    if (!in_table_cell) {
        append_html_escaped(html, text);
        return;
    }
    for (std::size_t bar = text.find("\\|"); bar != std::string_view::npos; bar = text.find("\\|")) {
        append_html_escaped(html, text.substr(0, bar));
        text.remove_prefix(bar + 1);
    }
    append_html_escaped(html, text);
}

void HtmlRenderer::open_ordered_list(const MD_BLOCK_OL_DETAIL &list)
{
    if (list.start == 1) {
        html += "<ol>\n";
        return;
    }
    html += "<ol start=\"";
    html += std::to_string(list.start);
    html += "\">\n";
}

void HtmlRenderer::open_list_item(const MD_BLOCK_LI_DETAIL &item)
{
    if (!item.is_task) {
        html += "<li>";
        return;
    }
    html += "<li class=\"task-list-item\">";
    checkbox = item.task_mark == 'x' || item.task_mark == 'X' ? Checkbox::Checked : Checkbox::Unchecked;
}

// The box goes where the item's text begins, inside its first paragraph when it has one, as
// GitHub puts it, and a space parts it from the text.
void HtmlRenderer::write_checkbox()
{
    html += "<input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled";
    if (checkbox == Checkbox::Checked)
        html += " checked";
    html += "> ";
    checkbox = Checkbox::None;
}

void HtmlRenderer::open_code_block(const MD_BLOCK_CODE_DETAIL &code)
{
    html += "<pre><code";
    if (code.lang.size > 0) {
        html += " class=\"language-";
        write_attribute(code.lang, Escaping::Html);
        html += '"';
    }
    html += '>';
}

void HtmlRenderer::open_cell(std::string_view tag, MD_ALIGN align)
{
    html += tag;
    switch (align) {
    case MD_ALIGN_LEFT:
        html += " align=\"left\"";
        break;
    case MD_ALIGN_CENTER:
        html += " align=\"center\"";
        break;
    case MD_ALIGN_RIGHT:
        html += " align=\"right\"";
        break;
    case MD_ALIGN_DEFAULT:
        break;
    }
    html += '>';
}

void HtmlRenderer::write_heading_tag(std::string_view opening, const MD_BLOCK_H_DETAIL &heading)
{
    html += opening;
    html += static_cast<char>('0' + heading.level);
    html += '>';
}

void HtmlRenderer::open_link(const MD_SPAN_A_DETAIL &link)
{
    html += "<a href=\"";
    write_url(link.href, UrlUse::Link);
    html += '"';
    if (link.title.size > 0) {
        html += " title=\"";
        write_attribute(link.title, Escaping::Html);
        html += '"';
    }
    html += '>';
}

void HtmlRenderer::open_image(const MD_SPAN_IMG_DETAIL &image)
{
    html += "<img src=\"";
    write_url(image.src, UrlUse::Image);
    html += "\" alt=\"";
    image_depth = 1;
}

void HtmlRenderer::close_image(const MD_SPAN_IMG_DETAIL &image)
{
    html += '"';
    if (image.title.size > 0) {
        html += " title=\"";
        write_attribute(image.title, Escaping::Html);
        html += '"';
    }
    html += " />";
}

void HtmlRenderer::write_attribute(const MD_ATTRIBUTE &attribute, Escaping escaping)
{
    if (attribute.size == 0)
        return;
    for (std::size_t i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET begin = attribute.substr_offsets[i];
        const std::string_view part(attribute.text + begin, attribute.substr_offsets[i + 1] - begin);
        if (attribute.substr_types[i] == MD_TEXT_ENTITY)
            write_entity(part, escaping);
        else
            append_escaped(html, part, escaping);
    }
}

// A script or data URL that is not allowed leaves the attribute empty, as the CommonMark
// reference renderer does in its safe mode.
void HtmlRenderer::write_url(const MD_ATTRIBUTE &url, UrlUse use)
{
    const std::string text = attribute_text(url);
    if (is_allowed_url(text, use))
        append_url_escaped(html, text);
}

void HtmlRenderer::write_entity(std::string_view entity, Escaping escaping)
{
    append_escaped(html, entity_text(entity), escaping);
}

void HtmlRenderer::write_plain_text(std::string_view text)
{
    if (html.size() == heading_content_start)
        text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    plain_text_start = html.size();
    append_html_escaped(html, text);
    plain_text_end = html.size();
}

// md4c 0.4.8 reads a line that begins with <h2> to <h6> and goes on after the tag as a
// paragraph's, where CommonMark begins an HTML block: such a paragraph is written as one, without
// <p> and with its line breaks as they are.
bool HtmlRenderer::begins_html_block(std::string_view html)
{
    html.remove_prefix(html.starts_with("</") ? 2 : 1);
    if (html.size() < 2 || (html[0] != 'h' && html[0] != 'H') || html[1] < '2' || html[1] > '6')
        return false;
    const std::string_view rest = html.substr(2);
    return rest.empty() || rest[0] == ' ' || rest[0] == '\t' || rest[0] == '>' || rest.starts_with("/>");
}

// A paragraph's <p> waits for its first content, which may show that it is raw HTML.
void HtmlRenderer::open_paragraph(bool raw_html_block)
{
    if (paragraph != Paragraph::Pending)
        return;
    paragraph = raw_html_block ? Paragraph::RawHtml : Paragraph::Open;
    if (!raw_html_block)
        html += "<p>";
}

// GitHub's autolinks in a piece of plain text. What precedes it in the text md4c read decides
// whether a www. link may begin it.
void HtmlRenderer::write_autolinked_text(std::string_view text, bool line_start)
{
    char before = '\n';
    if (!line_start && text.data() > markdown.data() && text.data() <= markdown.data() + markdown.size())
        before = text.data()[-1];
    if (html.size() == heading_content_start)
        text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    std::size_t written = 0;
    for (std::optional<Autolink> link = next_autolink(text, 0, before); link;
         link = next_autolink(text, written, before)) {
        append_html_escaped(html, text.substr(written, link->begin - written));
        const std::string_view shown = text.substr(link->begin, link->end - link->begin);
        html += "<a href=\"";
        append_url_escaped(html, link->scheme);
        append_url_escaped(html, shown);
        html += "\">";
        append_html_escaped(html, shown);
        html += "</a>";
        written = link->end;
    }
    plain_text_start = html.size();
    append_html_escaped(html, text.substr(written));
    plain_text_end = html.size();
}

// Whether the document's raw HTML leaves an <a> element open in the leaf block.
void HtmlRenderer::note_raw_anchor(std::string_view html)
{
    const auto tag_is_a = [](std::string_view rest) {
        return rest.size() >= 2 && (rest[0] == 'a' || rest[0] == 'A')
               && (rest[1] == '>' || rest[1] == '/' || rest[1] == ' ' || rest[1] == '\t' || rest[1] == '\n');
    };
    if (html.starts_with("</") && tag_is_a(html.substr(2)))
        in_raw_anchor = false;
    else if (html.starts_with('<') && tag_is_a(html.substr(1)))
        in_raw_anchor = true;
}

// Only white space of the text itself is trimmed, never that of code or of a character reference.
void HtmlRenderer::trim_line_end()
{
    if (html.size() != plain_text_end)
        return;
    while (html.size() > plain_text_start && (html.back() == ' ' || html.back() == '\t'))
        html.pop_back();
    plain_text_end = std::string::npos;
}

// Block tags begin on a line of their own.
void HtmlRenderer::start_line()
{
    if (!html.empty() && html.back() != '\n')
        html += '\n';
}

void HtmlRenderer::write_raw_html()
{
    filtered_html.clear();
    append_filtered_raw_html(filtered_html, raw_html);
    html += filtered_html;
    raw_html.clear();
}

// Every block ends with a line break, which nothing written after it takes back.
void HtmlRenderer::end_top_level_block()
{
    blocks.append({qsizetype(html.size()), block_has_raw_html});
    block_has_raw_html = false;
}

// Whether the text lies in what md4c reads; if so, it counts for the lines of the block.
bool HtmlRenderer::note_text(const char *text, std::size_t size)
{
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    const auto begin = reinterpret_cast<std::uintptr_t>(markdown.data());
    if (size == 0 || block_texts.empty() || at < begin || at - begin >= markdown.size())
        return false;
    BlockText &block = block_texts.back();
    const std::size_t offset = at - begin;
    if (block.first == BlockText::NONE) {
        block.first = offset;
        block.lines_before_first = std::max(table_row_line, 0);
    }
    block.last = std::max(block.last == BlockText::NONE ? 0 : block.last, offset + size - 1);
    if (table_row_line >= 0)
        block.lines_after_last = table_lines - 1 - table_row_line;
    return true;
}

// The info string, when there is one, stands on the opening fence's line.
void HtmlRenderer::note_code_block(const MD_BLOCK_CODE_DETAIL &code)
{
    if (code.fence_char == 0 || block_texts.empty())
        return;
    const bool first_text = block_texts.back().first == BlockText::NONE;
    if (!note_text(code.info.text, code.info.size) && first_text)
        block_texts.back().opens_with_fence = true;
}

void HtmlRenderer::note_table_row()
{
    table_row_line = table_row_line < 0 ? 0 : table_row_line == 0 ? 2 : table_row_line + 1;
}

// The last leaf block of a top-level block decides how it ends.
void HtmlRenderer::note_leaf_end(MD_BLOCKTYPE type, const void *detail)
{
    if (block_texts.empty() || block_depth < 2)
        return;
    BlockText &block = block_texts.back();
    switch (type) {
    case MD_BLOCK_P:
    case MD_BLOCK_HTML:
    case MD_BLOCK_HR:
        block.closing = BlockText::Closing::AtText;
        break;
    case MD_BLOCK_CODE:
        block.fence = static_cast<const MD_BLOCK_CODE_DETAIL *>(detail)->fence_char;
        block.closing = block.fence != 0 ? BlockText::Closing::Fence : BlockText::Closing::AtText;
        break;
    case MD_BLOCK_H:
        block.closing = BlockText::Closing::Heading;
        break;
    case MD_BLOCK_TABLE:
        block.closing = BlockText::Closing::TableRows;
        table_row_line = -1;
        break;
    default: // containers and the parts of a table
        break;
    }
}

} // namespace

bool render_html(MdParseFunction parse, std::string_view markdown, HtmlBody &body)
{
    return HtmlRenderer::render(parse, markdown, body);
}

std::optional<QByteArray> render_html(MdParseFunction parse, std::string_view markdown)
{
    HtmlBody body;
    if (!render_html(parse, markdown, body))
        return std::nullopt;
    return body.html;
}
