// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/html_renderer.h"

#include "rendering/autolinks.h"
#include "rendering/block_lines.h"
#include "rendering/block_text_notes.h"
#include "rendering/front_matter.h"
#include "rendering/html_entities.h"
#include "rendering/html_output.h"
#include "rendering/raw_html_filter.h"
#include "rendering/table_ends.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace {

// md4c's own autolinks differ from GitHub's; the renderer finds GitHub's in the text.
constexpr unsigned MARKDOWN_FLAGS = MD_DIALECT_GITHUB & ~unsigned(MD_FLAG_PERMISSIVEAUTOLINKS);
constexpr int PARSE_ABORTED = 1;
constexpr char32_t REPLACEMENT_CODE_POINT = 0xFFFD;
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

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
    // The text md4c reads.
    std::string_view markdown;
    BlockTextNotes notes;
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
                              renderer.notes.blocks(), body.blocks);
    }
    return parsed;
}

// A buffer used before keeps its memory: warm pages cost far less than the page faults of a
// fresh one of several megabytes.
HtmlRenderer::HtmlRenderer(HtmlBody &body, std::string_view markdown)
    : html(body.html, 2 * markdown.size())
    , blocks(body.blocks)
    , markdown(markdown)
    , notes(markdown)
{
    blocks.clear();
    body.change.reset();
}

void HtmlRenderer::write_front_matter(const FrontMatter &front_matter)
{
    std::string table;
    append_front_matter_table(table, front_matter);
    html += table;
    blocks.append({qsizetype(html.size()), false});
    notes.note_front_matter(front_matter.end);
}

void HtmlRenderer::enter_block(MD_BLOCKTYPE type, const void *detail)
{
    flush_raw_html();
    trim_line_end();
    if (type != MD_BLOCK_P)
        flush_checkbox();
    start_line();
    if (++block_depth == 2)
        notes.begin_block();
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
        notes.note_code_block(*static_cast<const MD_BLOCK_CODE_DETAIL *>(detail));
        open_code_block(*static_cast<const MD_BLOCK_CODE_DETAIL *>(detail));
        break;
    case MD_BLOCK_P:
        paragraph = Paragraph::Pending;
        at_line_start = true;
        break;
    case MD_BLOCK_TABLE:
        notes.note_table(*static_cast<const MD_BLOCK_TABLE_DETAIL *>(detail));
        html += "<table>\n";
        break;
    case MD_BLOCK_THEAD:
        html += "<thead>\n";
        break;
    case MD_BLOCK_TBODY:
        html += "<tbody>\n";
        break;
    case MD_BLOCK_TR:
        notes.note_table_row();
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
    notes.note_block_end(type, detail, block_depth);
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
    notes.note_text(text.data(), text.size());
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
