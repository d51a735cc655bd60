// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/raw_html_filter.h"

#include "rendering/html_entities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// Elements whose '<' is written as "&lt;": GitHub's tag filter, then base (it would move every
// link of the page elsewhere), noscript (with scripts on, a browser reads its content as plain
// text, so that an attribute value could end it and begin a tag this filter never saw), meta
// (a refresh reloads the page without end, or takes the exported page elsewhere as it opens),
// link (a style sheet or other resource from anywhere), object and embed (content of any kind
// from anywhere).
constexpr std::array<std::string_view, 15> FILTERED_TAGS = {
    "title", "textarea", "style", "xmp", "iframe", "noembed", "noframes", "script", "plaintext",
    "base", "noscript", "meta", "link", "object", "embed",
};

constexpr char32_t REPLACEMENT_CODE_POINT = 0xFFFD;

bool is_ascii_alpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The white space of HTML's tokenizer (a CR is read as a line feed).
bool is_tag_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string lower_case(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        c = ascii_lower(c);
    return lower;
}

// The code point of the digits of a numeric reference, as a browser reads any number of them.
char32_t code_point_of(std::string_view digits, int base)
{
    std::uint32_t value = 0;
    for (const char c : digits) {
        const std::uint32_t digit = is_ascii_digit(c) ? c - '0' : ascii_lower(c) - 'a' + 10;
        value = value * base + digit;
        if (value > 0x10FFFF)
            return REPLACEMENT_CODE_POINT;
    }
    return value;
}

// The length of the run of digits of `base` at the start of `text`.
std::size_t digit_run(std::string_view text, int base)
{
    std::size_t length = 0;
    while (length < text.size()
           && (is_ascii_digit(text[length])
               || (base == 16 && ascii_lower(text[length]) >= 'a' && ascii_lower(text[length]) <= 'f')))
        ++length;
    return length;
}

// An attribute value as a browser's URL parser sees its scheme, enough to tell a scheme from
// another: character references translated (a numeric one needs no ';'; a named one without
// ';' never stands for an ASCII letter, a colon or white space), ASCII letters in lower case,
// tabs and line breaks (which URL parsing drops) left out, and every other character outside
// ASCII written as one byte 0x80.
std::string scheme_view(std::string_view value)
{
    std::string view;
    const auto append = [&view](char32_t c) {
        if (c == '\t' || c == '\n' || c == '\r')
            return;
        view += c < 0x80 ? ascii_lower(static_cast<char>(c)) : '\x80';
    };
    for (std::size_t at = 0; at < value.size();) {
        if (value[at] != '&') {
            const auto byte = static_cast<unsigned char>(value[at]);
            if (byte < 0x80 || byte >= 0xC0) // one mark for each character, not each byte
                append(byte < 0x80 ? byte : 0x80);
            ++at;
            continue;
        }
        const std::string_view rest = value.substr(at + 1);
        if (rest.starts_with('#')) {
            const bool hexadecimal = rest.size() > 1 && ascii_lower(rest[1]) == 'x';
            const std::size_t digits_at = hexadecimal ? 2 : 1;
            const int base = hexadecimal ? 16 : 10;
            const std::size_t digits = digit_run(rest.substr(digits_at), base);
            if (digits > 0) {
                append(code_point_of(rest.substr(digits_at, digits), base));
                at += 1 + digits_at + digits;
                if (at < value.size() && value[at] == ';')
                    ++at;
                continue;
            }
        } else {
            std::size_t name_length = 0;
            while (name_length < rest.size()
                   && (is_ascii_alpha(rest[name_length]) || is_ascii_digit(rest[name_length])))
                ++name_length;
            if (name_length < rest.size() && rest[name_length] == ';') {
                const std::string_view characters = html_entity_text(rest.substr(0, name_length));
                if (!characters.empty()) {
                    for (const char c : characters)
                        append(static_cast<unsigned char>(c) < 0x80 ? c : 0x80);
                    at += 1 + name_length + 1;
                    continue;
                }
            }
        }
        append('&');
        ++at;
    }
    return view;
}

// The scheme of a URL in scheme_view form, after the leading spaces and controls that URL
// parsing strips; empty when the URL has none.
std::string_view scheme_of(std::string_view url)
{
    const std::size_t start = url.find_first_not_of(std::string_view("\0\x01\x02\x03\x04\x05\x06\x07"
                                                                     "\x08\x0B\x0C\x0E\x0F\x10\x11\x12"
                                                                     "\x13\x14\x15\x16\x17\x18\x19\x1A"
                                                                     "\x1B\x1C\x1D\x1E\x1F ", 30));
    if (start == std::string_view::npos || !is_ascii_alpha(url[start]))
        return {};
    std::size_t end = start + 1;
    while (end < url.size() && (is_ascii_alpha(url[end]) || is_ascii_digit(url[end]) || url[end] == '+'
                                || url[end] == '-' || url[end] == '.'))
        ++end;
    return end < url.size() && url[end] == ':' ? url.substr(start, end - start) : std::string_view();
}

bool runs_script(std::string_view scheme)
{
    return scheme == "javascript" || scheme == "vbscript";
}

// A tag read as HTML's tokenizer reads it.
struct Tag {
    std::size_t end = std::string_view::npos; // one past its '>'; npos when it never closes
    std::string name;                          // in lower case
    // The attributes, each from the first character of its name to the last of its value.
    struct Attribute {
        std::size_t begin;
        std::size_t end;
        std::string_view name;
        std::string_view value;
    };
    std::vector<Attribute> attributes;
};

// Reads the start or end tag whose name begins at `at` (after "<" or "</").
Tag read_tag(std::string_view html, std::size_t at)
{
    Tag tag;
    std::size_t name_end = at;
    while (name_end < html.size() && !is_tag_space(html[name_end]) && html[name_end] != '/'
           && html[name_end] != '>')
        ++name_end;
    tag.name = lower_case(html.substr(at, name_end - at));
    std::size_t i = name_end;
    while (i < html.size()) {
        const char c = html[i];
        if (is_tag_space(c) || c == '/') {
            ++i;
            continue;
        }
        if (c == '>') {
            tag.end = i + 1;
            return tag;
        }
        // An attribute name runs to white space, '/', '>' or '='; its first character may be '='.
        const std::size_t name_begin = i++;
        while (i < html.size() && !is_tag_space(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
            ++i;
        Tag::Attribute attribute{name_begin, i, html.substr(name_begin, i - name_begin), {}};
        std::size_t after_name = i;
        while (after_name < html.size() && is_tag_space(html[after_name]))
            ++after_name;
        if (after_name < html.size() && html[after_name] == '=') {
            std::size_t value_begin = after_name + 1;
            while (value_begin < html.size() && is_tag_space(html[value_begin]))
                ++value_begin;
            if (value_begin < html.size() && (html[value_begin] == '"' || html[value_begin] == '\'')) {
                const std::size_t close = html.find(html[value_begin], value_begin + 1);
                if (close == std::string_view::npos)
                    return tag; // the value, and so the tag, never closes
                attribute.value = html.substr(value_begin + 1, close - value_begin - 1);
                i = close + 1;
            } else if (value_begin < html.size() && html[value_begin] != '>') {
                std::size_t value_end = value_begin;
                while (value_end < html.size() && !is_tag_space(html[value_end]) && html[value_end] != '>')
                    ++value_end;
                attribute.value = html.substr(value_begin, value_end - value_begin);
                i = value_end;
            } else {
                i = value_begin; // "name=" with no value before the tag's end
            }
            attribute.end = i;
        }
        tag.attributes.push_back(attribute);
    }
    return tag;
}

bool is_filtered(std::string_view tag_name)
{
    for (const std::string_view filtered : FILTERED_TAGS) {
        if (tag_name == filtered)
            return true;
    }
    return false;
}

// A style declaration's text as CSS reads it, enough to find its functions: comments left out,
// escapes translated (a letter may be written as "\\75" or "\\u").
std::string css_view(std::string_view style)
{
    std::string view;
    for (std::size_t at = 0; at < style.size();) {
        if (style.substr(at).starts_with("/*")) {
            const std::size_t end = style.find("*/", at + 2);
            at = end == std::string_view::npos ? style.size() : end + 2;
        } else if (style[at] == '\\' && at + 1 < style.size()) {
            const std::size_t digits = std::min<std::size_t>(digit_run(style.substr(at + 1), 16), 6);
            if (digits == 0) {
                view += style[at + 1];
                at += 2;
                continue;
            }
            const char32_t c = code_point_of(style.substr(at + 1, digits), 16);
            view += c < 0x80 ? ascii_lower(static_cast<char>(c)) : '\x80';
            at += 1 + digits;
            if (at < style.size() && is_tag_space(style[at]))
                ++at;
        } else {
            view += style[at++];
        }
    }
    return view;
}

// Whether a style attribute would fetch something: url() and image-set() name what to fetch.
// The preview lets nothing from outside in; this keeps the exported page the same.
bool fetches(std::string_view style)
{
    const std::string view = css_view(scheme_view(style));
    return view.find("url(") != std::string::npos || view.find("image-set(") != std::string::npos;
}

bool is_allowed_attribute(std::string_view tag_name, const Tag::Attribute &attribute)
{
    const std::string name = lower_case(attribute.name);
    if (name.starts_with("on") || (name == "style" && fetches(attribute.value)))
        return false;
    const std::string value = scheme_view(attribute.value);
    // Also inside lists of URLs (srcset, an SVG animation's values, a refresh's content).
    if (value.find("javascript:") != std::string::npos || value.find("vbscript:") != std::string::npos)
        return false;
    const bool image_source = tag_name == "img" && (name == "src" || name == "srcset");
    return scheme_of(value) != "data" || image_source;
}

// One past the end of the comment that begins at `at` with "<!--", as a browser ends it: at
// "<!-->" or "<!--->", else at the first "-->" or "--!>"; npos when it does not end.
std::size_t comment_end(std::string_view html, std::size_t at)
{
    const std::size_t body = at + 4;
    if (html.substr(body).starts_with('>'))
        return body + 1;
    if (html.substr(body).starts_with("->"))
        return body + 2;
    const std::size_t dashes = html.find("-->", body);
    const std::size_t bang = html.find("--!>", body);
    if (dashes == std::string_view::npos && bang == std::string_view::npos)
        return std::string_view::npos;
    return dashes < bang ? dashes + 3 : bang + 4;
}

// Writes a start tag with the attributes that are not allowed left out; the rest stands as
// written, which a browser reads as the same tag without them.
void append_start_tag(std::string &out, std::string_view text, const Tag &tag, std::size_t at)
{
    std::size_t kept_from = at;
    for (const Tag::Attribute &attribute : tag.attributes) {
        if (is_allowed_attribute(tag.name, attribute))
            continue;
        out += text.substr(kept_from, attribute.begin - kept_from);
        kept_from = attribute.end;
    }
    out += text.substr(kept_from, tag.end - kept_from);
}

// GitHub's tag filter as GitHub applies it, to the text: a '<' followed by a filtered name and
// white space, '>' or "/>" anywhere, also inside a tag (a browser reads "&lt;" in an attribute
// value as the '<' it was).
void append_tag_filtered(std::string &out, std::string_view html)
{
    std::size_t kept_from = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        const std::string_view rest = html.substr(at + (html.substr(at + 1).starts_with('/') ? 2 : 1));
        const bool filtered = std::any_of(FILTERED_TAGS.begin(), FILTERED_TAGS.end(), [&](std::string_view tag) {
            if (rest.size() <= tag.size() || lower_case(rest.substr(0, tag.size())) != tag)
                return false;
            const std::string_view after = rest.substr(tag.size());
            return is_tag_space(after[0]) || after[0] == '\v' || after.starts_with('>') || after.starts_with("/>");
        });
        if (!filtered)
            continue;
        out += html.substr(kept_from, at - kept_from);
        out += "&lt;";
        kept_from = at + 1;
    }
    out += html.substr(kept_from);
}

// Reads the run as a browser does, writing what is allowed to `out`.
void append_script_free(std::string &out, std::string_view html)
{
    constexpr std::size_t NOWHERE = std::string_view::npos;
    std::size_t kept_from = 0;
    const auto keep_until = [&](std::size_t end) {
        out += html.substr(kept_from, end - kept_from);
        kept_from = end;
    };
    for (std::size_t at = html.find('<'); at != NOWHERE; at = html.find('<', at + 1)) {
        const std::string_view rest = html.substr(at + 1);
        if (rest.starts_with("!--")) {
            const std::size_t end = comment_end(html, at);
            if (end == NOWHERE) {
                // Closed where this code ends it: the rest of the run stays hidden (at the end
                // of the document, as the writer meant), and what follows the run does not.
                keep_until(html.size());
                out += "-->";
                return;
            }
            keep_until(end);
            at = end - 1;
            continue;
        }
        const bool end_tag = rest.starts_with('/');
        const std::size_t name_at = at + (end_tag ? 2 : 1);
        if (name_at < html.size() && is_ascii_alpha(html[name_at])) {
            const Tag tag = read_tag(html, name_at);
            if (tag.end == NOWHERE) {
                keep_until(at);
                return; // left open: hidden, as a browser hides it at the end of a page
            }
            if (!is_filtered(tag.name)) {
                keep_until(at);
                if (end_tag) // a browser ignores the attributes of an end tag
                    keep_until(tag.end);
                else
                    append_start_tag(out, html, tag, at);
                kept_from = tag.end;
                at = tag.end - 1;
                continue;
            }
        } else if (!end_tag && (rest.starts_with('!') || rest.starts_with('?'))) {
            // A declaration, processing instruction or CDATA section: to a browser a comment
            // that ends at the first '>', which shows nothing.
            const std::size_t end = html.find('>', at);
            keep_until(end == NOWHERE ? at : end + 1);
            if (end == NOWHERE)
                return; // left open: hidden to the end, as a browser hides it at a page's end
            at = end;
            continue;
        } else if (!end_tag && !rest.empty()) {
            continue; // '<' before anything else is text to a browser as well
        }
        // A filtered tag, or an end tag without a name.
        keep_until(at);
        out += "&lt;";
        kept_from = at + 1;
    }
    keep_until(html.size());
}

} // namespace

bool is_allowed_url(std::string_view url, UrlUse use)
{
    const std::string view = scheme_view(url);
    const std::string_view scheme = scheme_of(view);
    return !runs_script(scheme) && (scheme != "data" || use == UrlUse::Image);
}

void append_filtered_raw_html(std::string &out, std::string_view html)
{
    std::string script_free;
    append_script_free(script_free, html);
    append_tag_filtered(out, script_free);
}
