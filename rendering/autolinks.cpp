// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/autolinks.h"

#include <QChar>

#include <algorithm>
#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t NOWHERE = std::string_view::npos;

bool is_ascii_alpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_alnum(char c)
{
    return is_ascii_alpha(c) || (c >= '0' && c <= '9');
}

// ASCII white space, which alone ends a URL.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The code point of the UTF-8 sequence at `at`, or U+FFFD when it is not a valid one.
char32_t code_point_at(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return lead;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size())
        return 0xFFFD;
    char32_t code_point = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0xFFFD;
        code_point = code_point << 6 | (byte(at + i) & 0x3F);
    }
    return code_point;
}

// A character that may stand in a host name: neither white space nor punctuation (ASCII's
// symbols count as punctuation).
bool is_host_character(std::string_view text, std::size_t at)
{
    const char c = text[at];
    if (static_cast<unsigned char>(c) < 0x80)
        return is_ascii_alnum(c);
    const char32_t code_point = code_point_at(text, at);
    return code_point != 0xFFFD && !QChar::isSpace(code_point) && !QChar::isPunct(code_point);
}

// The length of the host name at `begin` (its first character already taken as one), up to the
// first character that cannot be in one; 0 when it is no valid domain: an underscore in either of
// its last two labels, or no dot when a dot is needed. A character outside ASCII ends it. The
// link's trailing punctuation, cut off before, is no part of it.
std::size_t domain_length(std::string_view text, std::size_t begin, bool needs_dot)
{
    std::size_t at = begin + 1;
    int dots = 0;
    int underscores_before_last = 0;
    int underscores_in_last = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '_') {
            ++underscores_in_last;
        } else if (c == '.') {
            underscores_before_last = underscores_in_last;
            underscores_in_last = 0;
            ++dots;
        } else if (!is_ascii_alnum(c) && c != '-') {
            break;
        }
    }
    if (underscores_before_last > 0 || underscores_in_last > 0 || (needs_dot && dots == 0))
        return 0;
    return at - begin;
}

// Where a link that could run to `end` ends: before the first '<', then without the trailing
// punctuation ?!.,:*_~'" , a trailing character reference ("&amp;"), or a ')' that closes
// no '(' of the link.
std::size_t trimmed_end(std::string_view text, std::size_t begin, std::size_t end)
{
    const std::size_t angle = text.substr(begin, end - begin).find('<');
    if (angle != NOWHERE)
        end = begin + angle;
    while (end > begin) {
        const char last = text[end - 1];
        if (std::string_view("?!.,:*_~'\"").find(last) != NOWHERE) {
            --end;
        } else if (last == ';') {
            std::size_t name = end - 1;
            while (name > begin && is_ascii_alpha(text[name - 1]))
                --name;
            end = name < end - 1 && name > begin && text[name - 1] == '&' ? name - 1 : end - 1;
        } else if (last == ')') {
            std::size_t opening = 0;
            std::size_t closing = 0;
            for (std::size_t i = begin; i < end; ++i) {
                opening += text[i] == '(';
                closing += text[i] == ')';
            }
            if (closing <= opening)
                break;
            --end;
        } else {
            break;
        }
    }
    return end;
}

std::size_t to_space(std::string_view text, std::size_t at)
{
    while (at < text.size() && !is_space(text[at]))
        ++at;
    return at;
}

bool may_precede_www(char c)
{
    return is_space(c) || c == '*' || c == '_' || c == '~' || c == '(';
}

// A URL with its scheme may also stand in quotes.
bool may_precede_url(char c)
{
    return may_precede_www(c) || c == '"' || c == '\'';
}

// A URL whose "://" begins at `colon`, its scheme of letters after `from`.
std::optional<Autolink> url_at(std::string_view text, std::size_t from, std::size_t colon, char before)
{
    if (!text.substr(colon).starts_with("://") || colon + 3 >= text.size() || !is_host_character(text, colon + 3))
        return std::nullopt;
    std::size_t begin = colon;
    while (begin > from && is_ascii_alpha(text[begin - 1]))
        --begin;
    std::string scheme;
    for (std::size_t i = begin; i < colon; ++i)
        scheme += ascii_lower(text[i]);
    if ((scheme != "http" && scheme != "https" && scheme != "ftp")
        || !may_precede_url(begin > 0 ? text[begin - 1] : before))
        return std::nullopt;
    const std::size_t end = trimmed_end(text, colon, to_space(text, colon + 3));
    if (end <= colon + 3 || domain_length(text.substr(0, end), colon + 3, false) == 0)
        return std::nullopt;
    return Autolink{begin, end, {}};
}

// A www. link that begins at `begin`.
std::optional<Autolink> www_at(std::string_view text, std::size_t begin, char before)
{
    if (text.substr(begin, 4) != "www.")
        return std::nullopt;
    const std::size_t dot = begin + 3;
    if (!may_precede_www(begin > 0 ? text[begin - 1] : before))
        return std::nullopt;
    const std::size_t end = trimmed_end(text, begin, to_space(text, begin));
    if (end <= dot + 1 || domain_length(text.substr(0, end), begin, true) == 0)
        return std::nullopt;
    return Autolink{begin, end, "http://"};
}

// Whether `protocol` followed by ':' ends at `colon`, after `from` and not after a letter or digit.
bool protocol_before(std::string_view text, std::size_t from, std::size_t colon, std::string_view protocol)
{
    if (colon < from + protocol.size() || text.substr(colon - protocol.size(), protocol.size()) != protocol)
        return false;
    const std::size_t begin = colon - protocol.size();
    return begin == from || !is_ascii_alnum(text[begin - 1]);
}

// A mail address whose '@' is at `at`, after `from`: letters, digits and ".+-_" before it; letters,
// digits, '-' and '_' in dotted labels after it, ending in a letter. After xmpp: it may go on with
// '/' and a resource of letters, digits, '@' and '.'.
std::optional<Autolink> address_at(std::string_view text, std::size_t from, std::size_t at)
{
    std::size_t begin = at;
    while (begin > from && (is_ascii_alnum(text[begin - 1]) || std::string_view(".+-_").find(text[begin - 1]) != NOWHERE))
        --begin;
    if (begin == at)
        return std::nullopt;
    std::string_view scheme = "mailto:";
    bool xmpp = false;
    if (begin > from && text[begin - 1] == ':') {
        if (protocol_before(text, from, begin - 1, "mailto")) {
            begin -= 7;
            scheme = {};
        } else if (protocol_before(text, from, begin - 1, "xmpp")) {
            begin -= 5;
            scheme = {};
            xmpp = true;
        }
    }
    std::size_t end = at + 1;
    int dots = 0;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c == '.' && end + 1 < text.size() && is_ascii_alnum(text[end + 1]))
            ++dots;
        else if (c == '@')
            return std::nullopt;
        else if (!is_ascii_alnum(c) && c != '-' && c != '_')
            break;
    }
    if (end < at + 2 || dots == 0 || !is_ascii_alpha(text[end - 1]))
        return std::nullopt;
    if (xmpp && end + 1 < text.size() && text[end] == '/') {
        std::size_t resource = end + 1;
        while (resource < text.size() && (is_ascii_alnum(text[resource]) || text[resource] == '@' || text[resource] == '.'))
            ++resource;
        if (resource > end + 1)
            end = resource;
    }
    end = trimmed_end(text, at, end);
    return Autolink{begin, end, scheme};
}

// Where an autolink may be found: at ':' (a scheme's "://"), '@' (an address), or "www.".
bool is_trigger(std::string_view text, std::size_t at)
{
    const char c = text[at];
    return c == ':' || c == '@' || (c == 'w' && at + 3 < text.size() && text[at + 3] == '.');
}

// The first trigger at or after `at`. Every piece of plain text is searched, and few hold one:
// with SSE2, 16 bytes are tested at once.
std::size_t next_trigger(std::string_view text, std::size_t at)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i at_sign = _mm_set1_epi8('@');
    const __m128i w = _mm_set1_epi8('w');
    const __m128i dot = _mm_set1_epi8('.');
    for (; at + 16 + 3 <= text.size(); at += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + at));
        const __m128i ahead = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + at + 3));
        const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(here, colon), _mm_cmpeq_epi8(here, at_sign)),
                                           _mm_and_si128(_mm_cmpeq_epi8(here, w), _mm_cmpeq_epi8(ahead, dot)));
        if (const int mask = _mm_movemask_epi8(found); mask != 0)
            return at + std::countr_zero(unsigned(mask));
    }
#endif
    for (; at < text.size(); ++at) {
        if (is_trigger(text, at))
            return at;
    }
    return NOWHERE;
}

// The first address whose '@' is at or after `at_sign` and that ends before `limit`.
std::optional<Autolink> next_address(std::string_view text, std::size_t from, std::size_t at_sign,
                                     std::size_t limit)
{
    const std::string_view searched = text.substr(0, limit);
    for (std::size_t at = at_sign; at != NOWHERE; at = searched.find('@', at + 1)) {
        const std::optional<Autolink> link = address_at(searched, from, at);
        if (link && link->end > link->begin)
            return link;
    }
    return std::nullopt;
}

} // namespace

bool may_hold_autolink(std::string_view text)
{
    return next_trigger(text, 0) != NOWHERE;
}

std::optional<Autolink> next_autolink(std::string_view text, std::size_t from, char before)
{
    std::size_t first_at_sign = NOWHERE;
    std::optional<Autolink> url;
    for (std::size_t at = next_trigger(text, from); at != NOWHERE; at = next_trigger(text, at + 1)) {
        if (text[at] == '@')
            first_at_sign = std::min(first_at_sign, at);
        else if ((url = text[at] == ':' ? url_at(text, from, at, before) : www_at(text, at, before)))
            break;
    }
    if (first_at_sign != NOWHERE) {
        if (std::optional<Autolink> address = next_address(text, from, first_at_sign, url ? url->begin : text.size()))
            return address;
    }
    return url;
}
